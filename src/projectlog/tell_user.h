// How the project commands tell the user of an outcome they cannot leave to
// the file-error reporter.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

constexpr std::string_view AlreadyStartedText = "One project already has been started !";
constexpr std::string_view DamagedStartTimeText = "ST_TIME.TMP was damaged and has been removed !";
constexpr std::string_view TotalAtLimitText = "Time used so far stays at 999:59:59 !";

// Beeps and shows the file-error message for code under command; nothing for 0.
void ReportFailure(uint8_t code, std::string_view fileName, uint8_t command);
// Beeps and shows the message, as the program's other refusals do.
void Tell(std::string_view message);
// The message for a log whose line 2 holds no running total.
std::string NoTotalText(std::string_view fileName);
// The message for a log whose last line is not an open session line.
std::string NoOpenLineText(std::string_view fileName);

} // namespace ProjectLog
