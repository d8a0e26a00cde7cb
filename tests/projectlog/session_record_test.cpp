#include "projectlog/log_format.h"
#include "projectlog/session_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace ProjectLog;

int64_t Day(const char* date) {
    int64_t day = 0;
    EXPECT_TRUE(DateTextDays(date, day)) << date;
    return day;
}

TEST(SessionRecordTest, LinesAsTheProgramAndPeopleWriteThem) {
    const std::string closed = SessionOpening("DESIGN", "MAR 7, 1988", "09:15:00") +
                               SessionClosing("10:45:30", "01:30:30");
    struct Case {
        const char* What;
        std::string Line;
        bool Found;
        const char* Module;
        const char* Date;
        int32_t Start;
        bool Open;
        int64_t Elapsed;
    };
    const Case cases[] = {
        {"completed", closed.substr(0, closed.size() - 2), true, "DESIGN", "MAR 7, 1988", 33300,
         false, 5430},
        {"open", SessionOpening("CODE", "DEC 31, 1999", "23:59:30"), true, "CODE", "DEC 31, 1999",
         86370, true, 0},
        {"a day and more",
         SessionOpening("M", "MAR 7, 1988", "09:00:00") + RightAligned("10:00:20", 14) +
             RightAligned("25:00:20", 17),
         true, "M", "MAR 7, 1988", 32400, false, 90020},
        {"blanks in the module", SessionOpening("MY MODULE", "JAN 1, 2000", "00:00:00"), true,
         "MY MODULE", "JAN 1, 2000", 0, true, 0},
        {"hand-edited spacing", "DESIGN         MAR 7, 1988  09:15:00  10:45:30  01:30:30", true,
         "DESIGN", "MAR 7, 1988", 33300, false, 5430},
        {"the headings", HeadingsLine(), false, "", "", 0, false, 0},
        {"the total", "  Time used so far :001:30:30", false, "", "", 0, false, 0},
        {"empty", "", false, "", "", 0, false, 0},
        {"no date", "DESIGN         09:15:00", false, "", "", 0, false, 0},
        {"bad month", "DESIGN         XYZ 7, 1988      09:15:00", false, "", "", 0, false, 0},
        {"day 30 of February", "DESIGN         FEB 30, 1988      09:15:00", false, "", "", 0, false,
         0},
        {"start out of range", "DESIGN         MAR 7, 1988      25:15:00", false, "", "", 0, false,
         0},
        {"finish without elapsed", "DESIGN         MAR 7, 1988      09:15:00      10:45:30", false,
         "", "", 0, false, 0},
        {"elapsed minutes past 59", "DESIGN         MAR 7, 1988  09:15:00  10:45:30  01:60:30",
         false, "", "", 0, false, 0},
        {"cut inside the date", "NOVE           DEC 31,", false, "", "", 0, false, 0},
        {"words after the elapsed", closed.substr(0, closed.size() - 2) + " X", false, "", "", 0,
         false, 0},
    };
    for (const Case& c : cases) {
        SessionRecord r;
        ASSERT_EQ(ReadSessionRecord(c.Line, r), c.Found) << c.What;
        if (!c.Found) continue;
        EXPECT_EQ(r.Module, c.Module) << c.What;
        EXPECT_EQ(r.StartDay, Day(c.Date)) << c.What;
        EXPECT_EQ(r.Start, c.Start) << c.What;
        EXPECT_EQ(r.Open, c.Open) << c.What;
        EXPECT_EQ(r.Elapsed, c.Elapsed) << c.What;
    }
}

bool SameRecord(const SessionRecord& a, const SessionRecord& b) {
    return a.Module == b.Module && a.Key == b.Key && a.StartDay == b.StartDay &&
           a.Start == b.Start && a.Open == b.Open && a.Finish == b.Finish &&
           a.Elapsed == b.Elapsed && a.StartText == b.StartText && a.FinishText == b.FinishText;
}

// The shortcut for the columns End writes reads just what the words read: for
// such lines, for each of them with one byte or one time changed to one at
// the edge of what its place may hold, and with a blank more in a run; read in
// turn, as a log's lines are, and each alone.
TEST(SessionRecordTest, TheColumnsReadWhatTheWordsRead) {
    struct Times {
        const char *Start, *Finish, *Elapsed;
    };
    const Times times[] = {{"00:00:00", "00:00:00", "00:00:00"},
                           {"23:59:59", "23:59:58", "23:59:59"},
                           {"09:15:00", "10:45:30", "01:30:30"},
                           {"12:00:00", "11:00:00", "99:00:00"}};
    std::vector<std::string> written;
    for (const char* module : {"DESIGN", "A", "FOURTEEN_CHARS", "FIFTEEN_CHARS15", "\x80\xff\x01"})
        for (const char* date : {"MAR 7, 1988", "DEC 31, 1999", "FEB 29, 2000", "JAN 10, 2021"})
            for (const Times& t : times) {
                const std::string line =
                    SessionOpening(module, date, t.Start) + SessionClosing(t.Finish, t.Elapsed);
                written.push_back(line.substr(0, line.size() - 2));
            }
    const std::string edgeBytes("/0:;9 \t\x1a\x80\xa0\xb0\xb9\xba\xff"
                                "A,\0",
                                17); // a NUL too
    const char* edgeTimes[] = {"24:00:00",    "23:60:00", "00:00:60",       "2/:00:00",
                               "0::00:00",    "00;00:00", "\xb0\xb0:00:00", "99:59:59",
                               "1\xb9:00:00", "00:5:00 ", "100:00:0",       " 9:00:00"};
    std::vector<std::string> lines;
    for (const std::string& line : written) {
        lines.push_back(line);
        for (size_t i = 0; i < line.size(); ++i) {
            for (const char b : edgeBytes) {
                std::string changed = line;
                changed[i] = b;
                lines.push_back(changed);
            }
            if (line[i] == ' ') lines.push_back(line.substr(0, i) + " " + line.substr(i));
        }
        // A date of zero bytes, as no date read before it holds.
        lines.push_back(line.substr(0, 15) + std::string(line.size() - 60, '\0') +
                        line.substr(line.size() - 45));
        for (const size_t at : {line.size() - 8, line.size() - 25, line.size() - 39})
            for (const char* edge : edgeTimes)
                lines.push_back(line.substr(0, at) + edge + line.substr(at + 8));
    }
    DateMemo memo;
    for (const std::string& line : lines) {
        SessionRecord inTurn, alone, byWords;
        const bool found = ReadSessionRecordByWords(line, byWords);
        ASSERT_EQ(ReadSessionRecord(line, inTurn, memo), found) << '"' << line << '"';
        ASSERT_EQ(ReadSessionRecord(line, alone), found) << '"' << line << '"';
        if (!found) continue;
        EXPECT_TRUE(SameRecord(inTurn, byWords)) << '"' << line << '"';
        EXPECT_TRUE(SameRecord(alone, byWords)) << '"' << line << '"';
        EXPECT_EQ(byWords.Key, KeyOfModule(byWords.Module)) << '"' << line << '"';
        const size_t kept = line.substr(0, 15).find_last_not_of(' ') + 1;
        EXPECT_EQ(inTurn.Module, line.substr(0, kept)) << '"' << line << '"';
        EXPECT_EQ(inTurn.StartText, SecondsToTime(inTurn.Start)) << '"' << line << '"';
        EXPECT_EQ(inTurn.FinishText, SecondsToTime(inTurn.Finish)) << '"' << line << '"';
    }
}

// Each day of a month read in turn, as a log's lines are, with the days no
// month has and a day's leading zero among them: read from the month of the
// date before, each gives the day DateTextDays gives, or is no session line.
// Each module its own key, read from a line as made from its text: at the
// edges of the key's two words, with blanks and NULs inside.
TEST(SessionRecordTest, EachModuleItsOwnKey) {
    using namespace std::string_literals;
    const std::string modules[] = {"A",         "A\0"s,
                                   "AB",        "A B",
                                   "ABCDEFG",   "ABCDEFGH",
                                   "ABCDEFGHI", "ABCDEFGH\0"s,
                                   "ABCDEFG H", "ABCDEFGHIJKLMN",
                                   " A",        "ABCDEFGHIJKLMNO",
                                   "\xff",      std::string(15, '\xff')};
    std::set<std::pair<uint64_t, uint64_t>> keys;
    for (const std::string& module : modules) {
        const ModuleKey key = KeyOfModule(module);
        EXPECT_TRUE(keys.insert({key.Low, key.High}).second) << '"' << module << '"';
        const std::string line = SessionOpening(module, "MAR 7, 1988", "09:15:00") +
                                 SessionClosing("10:45:30", "01:30:30");
        SessionRecord read;
        ASSERT_TRUE(ReadSessionRecord(std::string_view(line).substr(0, line.size() - 2), read))
            << '"' << line << '"';
        EXPECT_EQ(read.Module, module);
        EXPECT_EQ(read.Key, key) << '"' << module << '"';
    }
}

TEST(SessionRecordTest, TheDaysOfAMonthReadInTurn) {
    DateMemo memo;
    for (const int year : {1899, 1900, 1988, 1999, 2000, 2001, 2100})
        for (const char* month :
             {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
            for (int day = 0; day <= 32; ++day) {
                for (const bool zero : {false, true}) {
                    if (zero && day > 9) continue;
                    const std::string date = std::string(month) + " " + (zero ? "0" : "") +
                                             std::to_string(day) + ", " + std::to_string(year);
                    const std::string line = SessionOpening("DESIGN", date, "09:15:00") +
                                             SessionClosing("10:45:30", "01:30:30");
                    const std::string_view read(line.data(), line.size() - 2);
                    int64_t expected = 0;
                    const bool valid = DateTextDays(date, expected);
                    SessionRecord r;
                    ASSERT_EQ(ReadSessionRecord(read, r, memo), valid) << date;
                    if (valid) {
                        EXPECT_EQ(r.StartDay, expected) << date;
                    }
                }
            }
}

TEST(SessionRecordTest, IsoDatesAndWeeks) {
    struct Case {
        const char* Date;
        const char* Iso;
        const char* Week;
    };
    const Case cases[] = {
        {"JAN 1, 1970", "1970-01-01", "1970-W01"},  {"MAR 7, 1988", "1988-03-07", "1988-W10"},
        {"JAN 1, 2021", "2021-01-01", "2020-W53"},  {"DEC 29, 2014", "2014-12-29", "2015-W01"},
        {"DEC 31, 1969", "1969-12-31", "1970-W01"}, {"FEB 29, 2000", "2000-02-29", "2000-W09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoDate(Day(c.Date)), c.Iso);
        EXPECT_EQ(IsoWeek(Day(c.Date)), c.Week) << c.Date;
    }
    EXPECT_EQ(IsoDateTime(Day("DEC 31, 1999"), 86370 + 40), "2000-01-01T00:00:10");
}

TEST(SessionRecordTest, FinishAsTheLineWritesIt) {
    struct Case {
        const char* What;
        const char* Times; // start, finish, elapsed
        bool Agrees;
        int64_t Finish; // seconds from the start day's midnight
    };
    const Case cases[] = {
        {"as End wrote it", "09:15:00  10:45:30  01:30:30", true, 38730},
        {"past midnight", "23:59:30  00:00:10  00:00:40", true, 86410},
        {"over a day", "09:00:00  10:00:00  25:00:00", true, 122400},
        {"finish edited", "09:15:00  11:00:00  01:30:30", false, 39600},
        {"elapsed edited", "09:15:00  10:45:30  02:00:00", false, 38730},
        {"finish edited past midnight", "23:00:00  00:30:00  00:45:00", false, 88200},
        {"finish edited over a day", "09:00:00  10:30:00  25:00:00", false, 124200},
        {"finish before the start, short elapsed", "10:00:00  09:00:00  00:30:00", false, 118800},
        {"elapsed nearer the day before", "22:00:00  23:30:00  02:30:00", false, 84600},
        // End counts real time: the clock's times differ from it by the hour it moved.
        {"across the autumn change", "02:50:00  02:10:00  00:20:00", true, 7800},
        {"across the spring change", "01:50:00  03:10:00  00:20:00", true, 11400},
        {"past midnight, across a change", "23:30:00  00:30:00  02:00:00", true, 88200},
        {"two hours out is a hand edit", "02:00:00  05:00:00  01:00:00", false, 18000},
        {"an hour out by day is a hand edit", "09:00:00  11:00:00  01:00:00", false, 39600},
    };
    for (const Case& c : cases) {
        SessionRecord r;
        ASSERT_TRUE(ReadSessionRecord(std::string("DESIGN         MAR 7, 1988  ") + c.Times, r))
            << c.What;
        EXPECT_EQ(ElapsedAgrees(r), c.Agrees) << c.What;
        EXPECT_EQ(FinishSeconds(r), c.Finish) << c.What;
        EXPECT_EQ(SpanSeconds(r), c.Agrees ? r.Elapsed : c.Finish - r.Start) << c.What;
    }
    SessionRecord open;
    ASSERT_TRUE(ReadSessionRecord("DESIGN         MAR 7, 1988      09:15:00", open));
    EXPECT_TRUE(ElapsedAgrees(open));
}

} // namespace
