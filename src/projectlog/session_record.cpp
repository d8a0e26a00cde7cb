#include "projectlog/session_record.h"

#include "projectlog/log_format.h"

#include <array>
#include <cstdio>
#include <cstdlib>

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

namespace {

struct Fields {
    std::string_view Date, Start, Finish, Elapsed;
    bool Open = false;
};

// The columns the program itself writes: the date from column 16, the times
// right-aligned in their fields. A line of that shape needs no search for its words.
bool SplitWritten(std::string_view line, Fields& f) {
    constexpr size_t d = ModuleColumns;
    const size_t length = line.size() > d + 6 && line[d + 6] == ','   ? 12
                          : line.size() > d + 5 && line[d + 5] == ',' ? 11
                                                                      : 0;
    if (length == 0 || line.size() < d + length || line[d - 1] != ' ' || line[d + 3] != ' ' ||
        line[d + length - 5] != ' ')
        return false;
    const size_t a = d + length;
    const auto blanks = [&](size_t from, size_t n) {
        return line.size() >= from + n &&
               line.substr(from, n).find_first_not_of(' ') == std::string_view::npos;
    };
    if (line.size() < a + 14 || !blanks(a, 6)) return false;
    f.Date = line.substr(d, length);
    f.Start = line.substr(a + 6, 8);
    f.Open = line.size() == a + 14;
    if (f.Open) return true;
    if (line.size() < a + 29 || !blanks(a + 14, 6)) return false;
    f.Finish = line.substr(a + 20, 8);
    std::string_view rest = line.substr(a + 28);
    const size_t first = rest.find_first_not_of(' ');
    if (first == 0 || first == std::string_view::npos) return false;
    f.Elapsed = rest.substr(first);
    return f.Elapsed.find(' ') == std::string_view::npos;
}

// Any other spacing, as a hand-edited line may have it: words split at blanks.
bool SplitWords(std::string_view line, Fields& f) {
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
    f.Date = std::string_view(dateBegin,
                              static_cast<size_t>(words[2].data() + words[2].size() - dateBegin));
    f.Start = words[3];
    f.Open = count == 4;
    if (!f.Open) {
        f.Finish = words[4];
        f.Elapsed = words[5];
    }
    return true;
}

} // namespace

namespace {

// The record of split fields, when every one of them holds what it should.
bool FromFields(const Fields& f, std::string_view module, SessionRecord& record) {
    // Lines after lines share their date: the last one read is kept.
    static std::string lastDate;
    static int64_t lastDay = 0;
    int64_t day = lastDay;
    if (f.Date != lastDate) {
        if (!DateTextDays(f.Date, day)) return false;
        lastDate.assign(f.Date);
        lastDay = day;
    }
    int64_t elapsed = 0;
    if (!IsTimeText(f.Start)) return false;
    if (!f.Open && (!IsTimeText(f.Finish) || !ReadDuration(f.Elapsed, elapsed))) return false;
    record.Module = module;
    record.StartDay = day;
    record.Start = TimeOfDay(f.Start);
    record.Open = f.Open;
    record.Finish = f.Open ? 0 : TimeOfDay(f.Finish);
    record.Elapsed = elapsed;
    return true;
}

bool ReadRecord(std::string_view line, SessionRecord& record, bool shortcut) {
    if (line.size() <= ModuleColumns) return false;
    std::string_view module = line.substr(0, ModuleColumns);
    while (!module.empty() && module.back() == ' ') module.remove_suffix(1);
    if (module.empty()) return false;
    Fields f;
    // The shortcut only ever settles a line it can read whole; any doubt goes to the words.
    if (shortcut && SplitWritten(line, f) && FromFields(f, module, record)) return true;
    f = Fields{};
    return SplitWords(line, f) && FromFields(f, module, record);
}

} // namespace

bool ReadSessionRecord(std::string_view line, SessionRecord& record) {
    return ReadRecord(line, record, true);
}

bool ReadSessionRecordByWords(std::string_view line, SessionRecord& record) {
    return ReadRecord(line, record, false);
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
