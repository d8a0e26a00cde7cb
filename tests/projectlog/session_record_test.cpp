#include "projectlog/log_format.h"
#include "projectlog/report.h"
#include "projectlog/session_record.h"

#include <gtest/gtest.h>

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

TEST(ReportTest, SessionsFoldIntoTheirGroups) {
    const auto session = [](const char* module, const char* date, bool open) {
        SessionRecord r;
        r.Module = module;
        r.StartDay = Day(date);
        r.Open = open;
        return r;
    };
    struct Case {
        GroupBy By;
        std::vector<std::pair<std::string, int64_t>> Want; // sorted keys and their seconds
    };
    const Case cases[] = {
        {GroupBy::Module, {{"CODE", 70}, {"DESIGN", 300}}},
        {GroupBy::Day, {{"1988-03-07", 100}, {"1988-03-13", 200}, {"1988-03-14", 70}}},
        {GroupBy::Week, {{"1988-W10", 300}, {"1988-W11", 70}}},
        {GroupBy::Month, {{"1988-03", 370}}},
        {GroupBy::Project, {{"ALPHA", 370}}},
    };
    for (const Case& c : cases) {
        ReportTotals totals;
        totals.By = c.By;
        AddSession(totals, session("DESIGN", "MAR 7, 1988", false), "ALPHA", 100);
        AddSession(totals, session("DESIGN", "MAR 13, 1988", false), "ALPHA", 200);
        AddSession(totals, session("CODE", "MAR 14, 1988", true), "ALPHA", 70);
        std::vector<std::pair<std::string, int64_t>> got;
        for (const GroupTotal& g : SortedGroups(totals)) got.emplace_back(g.Key, g.Seconds);
        EXPECT_EQ(got, c.Want);
        EXPECT_EQ(totals.Seconds, 370);
        EXPECT_EQ(totals.Sessions, 3);
    }
    EXPECT_EQ(DurationText(0), "00:00:00");
    EXPECT_EQ(DurationText(90020), "25:00:20");
    EXPECT_EQ(DurationText(1000 * 3600 + 61), "1000:01:01");
}

} // namespace
