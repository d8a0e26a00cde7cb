// Local date and time of day, read afresh at every call.
#pragma once

namespace SystemClock {

void GetDate(int& year, int& month, int& day);
void GetTime(int& hour, int& minute, int& second);

} // namespace SystemClock
