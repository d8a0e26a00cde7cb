#include "projectlog/session_record.h"

#include "projectlog/log_format.h"

#include <array>
#include <cstdio>

namespace ProjectLog {
namespace {

constexpr size_t ModuleColumns = 15;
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

bool ReadSessionRecord(std::string_view line, SessionRecord& record) {
    if (line.size() <= ModuleColumns) return false;
    std::string_view module = line.substr(0, ModuleColumns);
    while (!module.empty() && module.back() == ' ') module.remove_suffix(1);
    if (module.empty()) return false;
    std::array<std::string_view, 6> words;
    size_t count = 0;
    for (size_t i = ModuleColumns; i < line.size();) {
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
    const size_t dateLength = static_cast<size_t>(words[2].data() + words[2].size() - dateBegin);
    // Lines after lines share their date: the last one read is kept.
    static std::string lastDate;
    static int64_t lastDay = 0;
    const std::string_view date(dateBegin, dateLength);
    int64_t day = lastDay;
    if (date != lastDate) {
        if (!DateTextDays(date, day)) return false;
        lastDate.assign(date);
        lastDay = day;
    }
    if (!IsTimeText(words[3])) return false;
    record.Module = module;
    record.StartDay = day;
    record.Start = TimeOfDay(words[3]);
    record.Open = count == 4;
    record.Finish = 0;
    record.Elapsed = 0;
    if (record.Open) return true;
    if (!IsTimeText(words[4]) || !ReadDuration(words[5], record.Elapsed)) return false;
    record.Finish = TimeOfDay(words[4]);
    return true;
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
