// Sessions that share time: one range against a log's lines, and every such
// pair among a log's lines, in time order or not.
#include "projectlog/log_format.h"
#include "projectlog/overlaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ProjectLog;

int64_t At(const char* date, const char* time) {
    int64_t day = 0;
    EXPECT_TRUE(DateTextDays(date, day)) << date;
    return MomentOf(day, TimeToSeconds(time));
}

std::string Line(const char* date, const char* start, const char* finish, const char* elapsed) {
    const std::string line =
        SessionOpening("DESIGN", date, start) + SessionClosing(finish, elapsed);
    return line.substr(0, line.size() - LineEnd.size());
}

TEST(OverlapsTest, ARangeAgainstALine) {
    // The line: 09:15 to 12:30 on 7 March, and one from 23:00 to 01:00 the next day.
    const std::string day = Line("MAR 7, 1988", "09:15:00", "12:30:00", "03:15:00");
    const std::string night = Line("MAR 7, 1988", "23:00:00", "01:00:00", "02:00:00");
    struct Case {
        const char* What;
        const std::string* Line;
        const char *FromDate, *From, *ToDate, *To;
        bool Overlaps;
    };
    const Case cases[] = {
        {"inside", &day, "MAR 7, 1988", "10:00:00", "MAR 7, 1988", "10:30:00", true},
        {"around", &day, "MAR 7, 1988", "09:00:00", "MAR 7, 1988", "13:00:00", true},
        {"across its start", &day, "MAR 7, 1988", "09:00:00", "MAR 7, 1988", "09:16:00", true},
        {"ending as it begins", &day, "MAR 7, 1988", "08:00:00", "MAR 7, 1988", "09:15:00", false},
        {"beginning as it ends", &day, "MAR 7, 1988", "12:30:00", "MAR 7, 1988", "13:00:00", false},
        {"the same hours of another day", &day, "MAR 8, 1988", "10:00:00", "MAR 8, 1988",
         "10:30:00", false},
        {"no length, inside", &day, "MAR 7, 1988", "10:00:00", "MAR 7, 1988", "10:00:00", true},
        {"no length, at its end", &day, "MAR 7, 1988", "12:30:00", "MAR 7, 1988", "12:30:00",
         false},
        {"after midnight, inside", &night, "MAR 8, 1988", "00:30:00", "MAR 8, 1988", "00:45:00",
         true},
        {"the first morning's hours", &night, "MAR 7, 1988", "00:30:00", "MAR 7, 1988", "00:45:00",
         false},
        {"beginning as it ends the next day", &night, "MAR 8, 1988", "01:00:00", "MAR 8, 1988",
         "02:00:00", false},
    };
    for (const Case& c : cases) {
        SessionRecord record;
        DateMemo memo;
        const TimeSpan span{At(c.FromDate, c.From), At(c.ToDate, c.To)};
        EXPECT_EQ(LineOverlaps(*c.Line, span, record, memo), c.Overlaps) << c.What;
    }
}

TEST(OverlapsTest, OnlyCompletedSessionLinesCount) {
    const TimeSpan morning{At("MAR 7, 1988", "00:00:00"), At("MAR 8, 1988", "00:00:00")};
    const std::string open = SessionOpening("CODE", "MAR 7, 1988", "10:00:00");
    for (const std::string& line :
         {open, HeadingsLine(), FreshTotalLine(), std::string("a note")}) {
        SessionRecord record;
        DateMemo memo;
        EXPECT_FALSE(LineOverlaps(line, morning, record, memo)) << line;
    }
}

TEST(OverlapsTest, EveryLineThatSharesTimeWithAnother) {
    const int64_t h = 3600;
    struct Case {
        const char* What;
        std::vector<SpanEntry> Entries; // From, Length, Line
        std::vector<LineOverlap> Want;
    };
    const Case cases[] = {
        {"in order, touching", {{9 * h, h, 4}, {10 * h, h, 5}, {11 * h, 0, 6}}, {}},
        {"one inside the one before", {{9 * h, 3 * h, 4}, {10 * h, h, 5}}, {{5, 4}}},
        {"one added afterwards, inside an early one",
         {{9 * h, 3 * h, 4}, {14 * h, h, 5}, {15 * h, h, 6}, {10 * h, h / 2, 7}},
         {{7, 4}}},
        {"one added afterwards before all, touching", {{9 * h, h, 4}, {8 * h, h, 5}}, {}},
        {"a day typed a year ahead early on",
         {{400 * 24 * h, h, 4}, {9 * h, h, 5}, {11 * h, h, 6}, {400 * 24 * h, h / 2, 7}},
         {{7, 4}}},
        {"no length at the start of another", {{9 * h, h, 4}, {9 * h, 0, 5}}, {}},
        {"no length inside another", {{9 * h, h, 4}, {9 * h + 60, 0, 5}}, {{5, 4}}},
        {"two the same", {{9 * h, h, 4}, {9 * h, h, 5}}, {{5, 4}}},
        {"three sharing time",
         {{9 * h, 4 * h, 4}, {10 * h, h, 5}, {12 * h, 2 * h, 6}},
         {{5, 4}, {6, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<SpanEntry> entries = c.Entries;
        const std::vector<LineOverlap> got = OverlapsAmong(entries);
        ASSERT_EQ(got.size(), c.Want.size()) << c.What;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Line, c.Want[i].Line) << c.What;
            EXPECT_EQ(got[i].Other, c.Want[i].Other) << c.What;
        }
    }
}

} // namespace
