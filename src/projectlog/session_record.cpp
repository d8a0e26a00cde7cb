#include "projectlog/session_record.h"

#include "projectlog/log_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ProjectLog {
namespace {

constexpr int64_t SecondsPerDay = 86400;

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

int Two(std::string_view t, size_t at) {
    return (t[at] - '0') * 10 + (t[at + 1] - '0');
}

// hh:mm:ss with at least two hour digits, minutes and seconds below 60.
bool ReadDuration(std::string_view text, int64_t& seconds) {
    if (text.size() < 8 || text.size() > 14) return false;
    const size_t colon = text.size() - 6;
    if (text[colon] != ':' || text[colon + 3] != ':') return false;
    int64_t hours = 0;
    for (size_t i = 0; i < colon; ++i) {
        if (!Digit(text[i])) return false;
        hours = hours * 10 + (text[i] - '0');
    }
    for (size_t i : {colon + 1, colon + 2, colon + 4, colon + 5})
        if (!Digit(text[i])) return false;
    const int m = Two(text, colon + 1), s = Two(text, colon + 4);
    if (m > 59 || s > 59) return false;
    seconds = hours * 3600 + m * 60 + s;
    return true;
}

int32_t TimeOfDay(std::string_view t) {
    return Two(t, 0) * 3600 + Two(t, 3) * 60 + Two(t, 6);
}

} // namespace

namespace {

// "MMM D, YYYY" or "MMM DD, YYYY" of the month and year in memo: the day
// counted from the first of the month. A date of a new day went to
// DateTextDays, a good share of an export and of a report: counted so, a
// report runs faster (docs/BENCHMARKS.md, report rows).
bool DayInMemoMonth(const char* date, size_t length, const DateMemo& memo, int64_t& day) {
    if (!memo.Known || std::memcmp(date, memo.Text, 4) != 0 ||
        std::memcmp(date + length - 4, memo.Year, 4) != 0 || date[length - 6] != ',' ||
        date[length - 5] != ' ')
        return false;
    const auto tens = static_cast<unsigned>(length == 12 ? date[4] - '0' : 0);
    const auto units = static_cast<unsigned>(date[length - 7] - '0');
    const unsigned dayOfMonth = tens * 10 + units;
    if (tens > 9 || units > 9 || dayOfMonth < 1 || dayOfMonth > unsigned(memo.MonthDays))
        return false;
    day = memo.MonthStart + dayOfMonth - 1;
    return true;
}

// The day number of a date in another month, that month kept in memo.
bool RememberMonth(const char* date, size_t length, DateMemo& memo, int64_t& day) {
    if (!DateTextDays(std::string_view(date, length), day)) return false;
    int year = 0, month = 0, dayOfMonth = 0;
    DayToDate(day, year, month, dayOfMonth);
    memo.MonthStart = day - dayOfMonth + 1;
    memo.MonthDays = static_cast<int>(DateToDay(year, month + 1, 1) - memo.MonthStart);
    std::memcpy(memo.Year, date + length - 4, sizeof memo.Year);
    memo.Known = true;
    return true;
}

} // namespace

bool ReadSessionWords(std::string_view line, SessionRecord& record) {
    std::array<std::string_view, 6> words;
    size_t count = 0;
    for (size_t i = Columns::ModuleColumns; i < line.size();) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        if (count == words.size()) return false;
        const size_t from = i;
        while (i < line.size() && line[i] != ' ') ++i;
        words[count++] = line.substr(from, i - from);
    }
    if (count != 4 && count != 6) return false;
    // Month, day and year stand as the date text wrote them: one blank apart.
    const char* dateBegin = words[0].data();
    const std::string_view date(dateBegin,
                                static_cast<size_t>(words[2].data() + words[2].size() - dateBegin));
    const bool open = count == 4;
    int64_t day = 0, elapsed = 0;
    if (!DateTextDays(date, day) || !IsTimeText(words[3])) return false;
    if (!open && (!IsTimeText(words[4]) || !ReadDuration(words[5], elapsed))) return false;
    record.StartDay = day;
    record.Start = TimeOfDay(words[3]);
    record.Open = open;
    record.Finish = open ? 0 : TimeOfDay(words[4]);
    record.StartText = words[3];
    record.FinishText = open ? std::string_view() : words[4];
    record.Elapsed = elapsed;
    return true;
}

ModuleKey KeyOfModule(std::string_view module) {
    unsigned char bytes[16] = {};
    std::memset(bytes, ' ', 15);
    std::memcpy(bytes, module.data(), std::min<size_t>(module.size(), 15));
    ModuleKey key;
    std::memcpy(&key.Low, bytes, 8);
    std::memcpy(&key.High, bytes + 8, 8);
    return key;
}

bool ReadSessionRecord(std::string_view line, SessionRecord& record) {
    DateMemo memo;
    return ReadSessionRecord(line, record, memo);
}

bool ReadSessionRecordByWords(std::string_view line, SessionRecord& record) {
    return Columns::ReadModule(line, record) && ReadSessionWords(line, record);
}

bool DayOfNewDate(const char* date, size_t length, DateMemo& memo, int64_t& day) {
    return DayInMemoMonth(date, length, memo, day) || RememberMonth(date, length, memo, day);
}

int64_t NearestFinish(const SessionRecord& s) {
    const int64_t end = s.Start + s.Elapsed;
    int64_t best = -1;
    for (int64_t day = end / SecondsPerDay - 1; day <= end / SecondsPerDay + 1; ++day) {
        const int64_t at = day * SecondsPerDay + s.Finish;
        if (at >= s.Start && (best < 0 || std::llabs(at - end) < std::llabs(best - end))) best = at;
    }
    return best;
}

void DayToDate(int64_t day, int& year, int& month, int& dayOfMonth) {
    // The civil calendar from a day count since 1970-01-01.
    const int64_t z = day + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    dayOfMonth = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t DateToDay(int year, int month, int dayOfMonth) {
    // The inverse of DayToDate, with March as the first month of the year.
    const int64_t y = month <= 2 ? int64_t{year} - 1 : year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + dayOfMonth - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string IsoDate(int64_t day) {
    int y = 0, m = 0, d = 0;
    DayToDate(day, y, m, d);
    if (y < 0 || y > 9999) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
        return text;
    }
    // Written by hand: reports make one for every day they meet.
    const char text[10] = {static_cast<char>('0' + y / 1000),
                           static_cast<char>('0' + y / 100 % 10),
                           static_cast<char>('0' + y / 10 % 10),
                           static_cast<char>('0' + y % 10),
                           '-',
                           static_cast<char>('0' + m / 10),
                           static_cast<char>('0' + m % 10),
                           '-',
                           static_cast<char>('0' + d / 10),
                           static_cast<char>('0' + d % 10)};
    return std::string(text, sizeof text);
}

std::string IsoDateTime(int64_t day, int64_t seconds) {
    day += seconds / SecondsPerDay;
    seconds %= SecondsPerDay;
    char time[16];
    std::snprintf(time, sizeof time, "T%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return IsoDate(day) + time;
}

std::string IsoWeek(int64_t day) {
    const int64_t weekday = ((day + 3) % 7 + 7) % 7; // Monday 0; 1 January 1970 was a Thursday
    const int64_t thursday = day - weekday + 3;
    int y = 0, m = 0, d = 0;
    DayToDate(thursday, y, m, d);
    int64_t jan1 = 0;
    char text[16];
    std::snprintf(text, sizeof text, "JAN 1, %04d", y);
    DateTextDays(text, jan1);
    std::snprintf(text, sizeof text, "%04d-W%02d", y, static_cast<int>((thursday - jan1) / 7 + 1));
    return text;
}

} // namespace ProjectLog
