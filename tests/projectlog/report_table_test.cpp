#include "projectlog/log_format.h"
#include "projectlog/report.h"
#include "projectlog/report_calendar.h"
#include "projectlog/report_table.h"
#include "projectlog/report_text.h"
#include "projectlog/session_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace ProjectLog;

int64_t Day(const char* iso) {
    int64_t day = 0;
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(std::sscanf(iso, "%d-%d-%d", &y, &m, &d), 3) << iso;
    day = DateToDay(y, m, d);
    return day;
}

// A session line as End session writes it; an open one without finish and elapsed.
std::string Line(const char* module, const char* date, const char* start,
                 const char* finish = nullptr, const char* elapsed = nullptr) {
    char text[128];
    if (finish == nullptr)
        std::snprintf(text, sizeof text, "%-15s%10s%14s", module, date, start);
    else
        std::snprintf(text, sizeof text, "%-15s%10s%14s%14s%17s", module, date, start, finish,
                      elapsed);
    return text;
}

struct FixtureLog {
    std::string Title;
    std::vector<std::string> Lines;
};

// Two projects over the week of Monday 21 December 2026: a session across
// midnight on the 22nd, none at all on the 24th, an open one on the 26th
// (counted as nothing), and one across the week's last midnight.
const std::vector<FixtureLog>& Fixture() {
    static const std::vector<FixtureLog> logs{
        {"ALPHA",
         {Line("CODE", "DEC 21, 2026", "09:00:00", "11:30:00", "02:30:00"),
          Line("DESIGN", "DEC 22, 2026", "14:00:00", "15:00:00", "01:00:00"),
          Line("CODE", "DEC 22, 2026", "23:00:00", "01:00:00", "02:00:00"),
          Line("CODE", "DEC 25, 2026", "10:00:00", "12:00:00", "02:00:00"),
          Line("DESIGN", "DEC 26, 2026", "09:00:00")}},
        {"BETA",
         {Line("CODE", "DEC 21, 2026", "13:00:00", "14:15:00", "01:15:00"),
          Line("TEST", "DEC 23, 2026", "08:00:00", "11:00:00", "03:00:00"),
          Line("CODE", "DEC 27, 2026", "23:30:00", "00:30:00", "01:00:00")}},
    };
    return logs;
}

ReportRows FoldFixture(TableSpec spec) {
    ReportTable table = StartTable(std::move(spec));
    for (const FixtureLog& log : Fixture()) {
        StartLog(table);
        for (const std::string& line : log.Lines) {
            SessionRecord s;
            EXPECT_TRUE(ReadSessionRecord(line, s)) << line;
            AddSession(table, s, log.Title, s.Open ? 0 : s.Elapsed);
        }
    }
    return RowsOf(table);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(ReportTableTest, TheFixtureAsTablesAndGrids) {
    const int64_t monday = Day("2026-12-21"), sunday = Day("2026-12-27");
    using G = GroupBy;
    struct Case {
        const char* What;
        TableSpec Spec;
        TimeStyle Style;
        size_t Width; // 0: a table, else a grid that wide
        const char* Want;
    };
    const Case cases[] = {
        {"by module, as ever: a session whole on its module",
         {{G::Module}, Across::None},
         TimeStyle::Seconds,
         0,
         "Module      Time    Sessions\n"
         "CODE    08:45:00           5\n"
         "DESIGN  01:00:00  2 (1 open)\n"
         "TEST    03:00:00           1\n"
         "Total   12:45:00           8\n"},
        {"by project and module: a subtotal for each project",
         {{G::Project, G::Module}, Across::None},
         TimeStyle::Seconds,
         0,
         "Project  Module      Time    Sessions\n"
         "ALPHA    CODE    06:30:00           3\n"
         "ALPHA    DESIGN  01:00:00  2 (1 open)\n"
         "ALPHA    Total   07:30:00  5 (1 open)\n"
         "BETA     CODE    02:15:00           2\n"
         "BETA     TEST    03:00:00           1\n"
         "BETA     Total   05:15:00           3\n"
         "Total            12:45:00           8\n"},
        {"by day: cut at midnight, a session counted on each day it gave time to",
         {{G::Day}, Across::None},
         TimeStyle::Seconds,
         0,
         "Day             Time    Sessions\n"
         "2026-12-21  03:45:00           2\n"
         "2026-12-22  02:00:00           2\n"
         "2026-12-23  04:00:00           2\n"
         "2026-12-25  02:00:00           1\n"
         "2026-12-26  00:00:00  1 (1 open)\n"
         "2026-12-27  00:30:00           1\n"
         "2026-12-28  00:30:00           1\n"
         "Total       12:45:00           8\n"},
        {"by project and day within the week: the piece after Sunday left out",
         {{G::Project, G::Day}, Across::None, monday, sunday},
         TimeStyle::Decimal,
         0,
         "Project  Day          Time    Sessions\n"
         "ALPHA    2026-12-21   2.50           1\n"
         "ALPHA    2026-12-22   2.00           2\n"
         "ALPHA    2026-12-23   1.00           1\n"
         "ALPHA    2026-12-25   2.00           1\n"
         "ALPHA    2026-12-26   0.00  1 (1 open)\n"
         "ALPHA    Total        7.50  5 (1 open)\n"
         "BETA     2026-12-21   1.25           1\n"
         "BETA     2026-12-23   3.00           1\n"
         "BETA     2026-12-27   0.50           1\n"
         "BETA     Total        4.75           3\n"
         "Total                12.25           8\n"},
        {"a week of days by project and module: the empty Thursday a blank column",
         {{G::Project, G::Module}, Across::Day, monday, sunday},
         TimeStyle::Minutes,
         80,
         "                   Mon    Tue    Wed    Thu    Fri    Sat    Sun\n"
         "Project  Module  12-21  12-22  12-23  12-24  12-25  12-26  12-27  Total\n"
         "ALPHA    CODE    02:30  01:00  01:00         02:00                06:30\n"
         "ALPHA    DESIGN         01:00                                     01:00\n"
         "ALPHA    Total   02:30  02:00  01:00         02:00                07:30\n"
         "BETA     CODE    01:15                                     00:30  01:45\n"
         "BETA     TEST                  03:00                              03:00\n"
         "BETA     Total   01:15         03:00                       00:30  04:45\n"
         "Total            03:45  02:00  04:00         02:00         00:30  12:15\n"},
        {"wider than the width: the columns go on in a second block",
         {{G::Project}, Across::Day, monday, sunday},
         TimeStyle::Decimal,
         40,
         "           Mon    Tue    Wed    Thu\n"
         "Project  12-21  12-22  12-23  12-24\n"
         "ALPHA     2.50   2.00   1.00\n"
         "BETA      1.25          3.00\n"
         "Total     3.75   2.00   4.00\n"
         "\n"
         "           Fri    Sat    Sun\n"
         "Project  12-25  12-26  12-27  Total\n"
         "ALPHA     2.00                 7.50\n"
         "BETA                    0.50   4.75\n"
         "Total     2.00          0.50  12.25\n"},
        {"weeks with no days given: from the first week with time to the last",
         {{G::Module}, Across::Week},
         TimeStyle::Minutes,
         80,
         "Module  2026-W52  2026-W53  Total\n"
         "CODE       08:15     00:30  08:45\n"
         "DESIGN     01:00            01:00\n"
         "TEST       03:00            03:00\n"
         "Total      12:15     00:30  12:45\n"},
        {"months without groupings, as the calendar folds: the total row alone",
         {{}, Across::Month, Day("2026-11-15"), Day("2027-01-10")},
         TimeStyle::Seconds,
         80,
         "2026-11   2026-12  2027-01     Total\n"
         "         12:45:00           12:45:00\n"},
    };
    for (const Case& c : cases) {
        const ReportRows rows = FoldFixture(c.Spec);
        const std::vector<std::string> lines =
            c.Width == 0 ? TableLines(rows, c.Style) : GridLines(rows, c.Style, c.Width);
        EXPECT_EQ(Joined(lines), c.Want) << c.What;
        if (c.Width == 0) continue;
        for (const std::string& line : lines)
            EXPECT_TRUE(line.size() <= c.Width && (line.empty() || line.back() != ' '))
                << c.What << ": \"" << line << "\"";
    }
}

TEST(ReportTableTest, CsvRecordsHoldTheSameRows) {
    TableSpec spec{
        {GroupBy::Project, GroupBy::Module}, Across::Day, Day("2026-12-21"), Day("2026-12-23")};
    EXPECT_EQ(Joined(CsvRecords(FoldFixture(spec), TimeStyle::Decimal)),
              "Project,Module,2026-12-21,2026-12-22,2026-12-23,Total\n"
              "ALPHA,CODE,2.50,1.00,1.00,4.50\n"
              "ALPHA,DESIGN,,1.00,,1.00\n"
              "ALPHA,Total,2.50,2.00,1.00,5.50\n"
              "BETA,CODE,1.25,,,1.25\n"
              "BETA,TEST,,,3.00,3.00\n"
              "BETA,Total,1.25,,3.00,4.25\n"
              "Total,,3.75,2.00,4.00,9.75\n");
    spec = {{GroupBy::Month}, Across::None};
    EXPECT_EQ(Joined(CsvRecords(FoldFixture(spec), TimeStyle::Seconds)),
              "Month,Total\n2026-12,12:45:00\nTotal,12:45:00\n");
    EXPECT_EQ(CsvField("A,B"), "\"A,B\"");
    EXPECT_EQ(CsvField("SAY \"HI\""), "\"SAY \"\"HI\"\"\"");
    EXPECT_EQ(CsvField("PLAIN"), "PLAIN");
}

// The calendar of December 2026 from the fixture's days: shades 0 to 4
// (here digits, '.' a day outside the month), a column a week, Monday on top.
TEST(ReportTableTest, TheFixtureAsACalendar) {
    const int64_t from = Day("2026-12-01"), to = Day("2026-12-31");
    const ReportRows rows = FoldFixture({{}, Across::Day, from, to});
    const Calendar month = CalendarOf(from, to, rows.Rows.back().Cells, 80);
    ASSERT_EQ(month.Blocks.size(), 1u);
    std::string drawn = month.Blocks[0].Months + "\n";
    for (const std::vector<int8_t>& weekday : month.Blocks[0].Shades) {
        for (const int8_t shade : weekday)
            drawn += shade < 0 ? '.' : static_cast<char>('0' + shade);
        drawn += "\n";
    }
    // The busiest day, the 23rd, has 4 hours: a shade a full hour.
    EXPECT_EQ(drawn, "Dec\n"
                     ".0041\n" // Mondays: the 21st 3:45, the 28th the half hour after midnight
                     "00020\n"
                     "00040\n"
                     "00000\n"
                     "0002.\n"
                     "0000.\n" // the 26th's open session counts nothing
                     "0001.\n");
    EXPECT_EQ(month.CellWidth, 2u);
    EXPECT_EQ(month.UpTo, (std::array<int64_t, 5>{0, 3600, 7200, 10800, 14400}));
    EXPECT_EQ(month.Seconds, 12 * 3600 + 45 * 60);
    EXPECT_EQ(month.DaysWorked, 6);

    // A year at one character a week, the months named where they begin; in
    // blocks of the weeks that fit when narrower.
    const int64_t jan1 = Day("2026-01-01"), dec31 = Day("2026-12-31");
    const Calendar year = CalendarOf(jan1, dec31, std::vector<int64_t>(365, 0), 80);
    ASSERT_EQ(year.Blocks.size(), 1u);
    EXPECT_EQ(year.CellWidth, 1u);
    EXPECT_EQ(year.Blocks[0].Months, "Jan Feb Mar  Apr May  Jun Jul Aug  Sep Oct Nov  Dec");
    EXPECT_EQ(year.Blocks[0].Shades[0].size(), 53u);
    const Calendar narrow = CalendarOf(jan1, dec31, std::vector<int64_t>(365, 0), 30);
    ASSERT_EQ(narrow.Blocks.size(), 3u);
    // The block begins on 29 June, the week of 1 July: July's name, not June's.
    EXPECT_EQ(narrow.Blocks[1].Months, "Jul Aug  Sep Oct Nov  Dec");
    EXPECT_EQ(narrow.Blocks[2].Shades[6].size(), 53u - 2 * 26);
}

TEST(ReportTableTest, ASessionIsCutAtEachMidnightWithinTheDays) {
    struct Case {
        int64_t Start, Seconds, From, To;
        std::vector<std::pair<int64_t, int64_t>> Pieces; // day after the start day, seconds
    };
    constexpr int64_t H = 3600;
    const Case cases[] = {
        {9 * H, 2 * H, INT64_MIN, INT64_MAX, {{0, 2 * H}}},
        {23 * H, 2 * H, INT64_MIN, INT64_MAX, {{0, H}, {1, H}}}, // 23:00 to 01:00
        {23 * H, 26 * H, INT64_MIN, INT64_MAX, {{0, H}, {1, 24 * H}, {2, H}}},
        {22 * H, 2 * H, INT64_MIN, INT64_MAX, {{0, 2 * H}}}, // ends at midnight
        {23 * H, 2 * H, 1, INT64_MAX, {{1, H}}},             // begun before the days
        {23 * H, 2 * H, INT64_MIN, 0, {{0, H}}},             // ended after them
        {23 * H, 26 * H, 1, 1, {{1, 24 * H}}},
        {23 * H, H, 1, INT64_MAX, {}}, // wholly before
        {9 * H, 0, INT64_MIN, INT64_MAX, {}},
    };
    const int64_t start = 20000;
    for (const Case& c : cases) {
        std::vector<std::pair<int64_t, int64_t>> got;
        CutAtMidnight(start, c.Start, c.Seconds, c.From == INT64_MIN ? c.From : start + c.From,
                      c.To == INT64_MAX ? c.To : start + c.To,
                      [&](int64_t day, int64_t piece) { got.emplace_back(day - start, piece); });
        EXPECT_EQ(got, c.Pieces) << c.Start << " + " << c.Seconds;
    }
}

// A session across the edge of the days counts its part within them, also
// for rows by module, and once in each row and subtotal it gives time to.
TEST(ReportTableTest, PiecesCountTheirSessionOnceARow) {
    const std::string late = Line("CODE", "DEC 31, 2026", "22:00:00", "02:00:00", "04:00:00");
    SessionRecord s;
    ASSERT_TRUE(ReadSessionRecord(late, s));
    struct Case {
        TableSpec Spec;
        std::vector<std::pair<std::vector<std::string>, int64_t>> Want; // keys, sessions
        int64_t Seconds;
    };
    const int64_t jan1 = Day("2027-01-01");
    const Case cases[] = {
        {{{GroupBy::Module}, Across::None, jan1, INT64_MAX}, {{{"CODE"}, 1}, {{}, 1}}, 7200},
        {{{GroupBy::Module}, Across::None}, {{{"CODE"}, 1}, {{}, 1}}, 14400},
        {{{GroupBy::Project, GroupBy::Day}, Across::None},
         {{{"ALPHA", "2026-12-31"}, 1}, {{"ALPHA", "2027-01-01"}, 1}, {{"ALPHA"}, 1}, {{}, 1}},
         14400},
        {{{GroupBy::Module}, Across::Day}, {{{"CODE"}, 1}, {{}, 1}}, 14400},
    };
    for (const Case& c : cases) {
        ReportTable table = StartTable(c.Spec);
        AddSession(table, s, "ALPHA", s.Elapsed);
        const ReportRows rows = RowsOf(table);
        std::vector<std::pair<std::vector<std::string>, int64_t>> got;
        for (const ReportRow& row : rows.Rows) got.emplace_back(row.Keys, row.Sessions);
        EXPECT_EQ(got, c.Want);
        EXPECT_EQ(rows.Rows.back().Seconds, c.Seconds);
    }
}

TEST(ReportTableTest, SessionsFoldIntoTheirGroups) {
    const auto session = [](const char* module, const char* date, bool open) {
        SessionRecord r;
        r.Module = module;
        r.Key = KeyOfModule(module);
        EXPECT_TRUE(DateTextDays(date, r.StartDay));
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
        {GroupBy::Project, {{"ALPHA", 300}, {"BETA", 70}}},
    };
    for (const Case& c : cases) {
        ReportTable table = StartTable({{c.By}});
        StartLog(table);
        AddSession(table, session("DESIGN", "MAR 7, 1988", false), "ALPHA", 100);
        AddSession(table, session("DESIGN", "MAR 13, 1988", false), "ALPHA", 200);
        StartLog(table);
        AddSession(table, session("CODE", "MAR 14, 1988", true), "BETA", 70);
        const ReportRows rows = RowsOf(table);
        std::vector<std::pair<std::string, int64_t>> got;
        for (const ReportRow& row : rows.Rows)
            if (row.Kind == RowKind::Group) got.emplace_back(row.Keys[0], row.Seconds);
        EXPECT_EQ(got, c.Want);
        EXPECT_EQ(rows.Rows.back().Seconds, 370);
        EXPECT_EQ(rows.Rows.back().Sessions, 3);
        EXPECT_EQ(rows.Rows.back().OpenSessions, 1);
    }
}

// Rows are kept in a table that grows as they come: many modules and days,
// met in turn, each still go to their one row.
TEST(ReportTableTest, RowsAreFoundAgainAmongMany) {
    std::vector<std::string> modules;
    for (int i = 0; i < 300; ++i) modules.push_back("M" + std::to_string(i * 7919 % 1000));
    for (const std::vector<GroupBy>& by :
         std::vector<std::vector<GroupBy>>{{GroupBy::Module},
                                           {GroupBy::Day},
                                           {GroupBy::Month, GroupBy::Module},
                                           {GroupBy::Project, GroupBy::Week}}) {
        ReportTable table = StartTable({by});
        std::map<std::vector<std::string>, int64_t> want;
        const std::string projects[] = {"ALPHA", "BETA"};
        for (int i = 0; i < 5000; ++i) {
            SessionRecord s;
            s.Module = modules[static_cast<size_t>(i * 37 % 300)];
            s.Key = KeyOfModule(s.Module);
            s.StartDay = 6000 + (i % 5) * 4096 + i % 3;
            const std::string& project = projects[i / 100 % 2];
            if (i % 100 == 0) StartLog(table);
            AddSession(table, s, project, i);
            std::vector<std::string> keys;
            for (const GroupBy g : by) {
                const Across periods = PeriodsOf(g);
                keys.push_back(g == GroupBy::Module ? std::string(s.Module)
                               : g == GroupBy::Project
                                   ? project
                                   : PeriodLabel(periods, PeriodIndex(periods, s.StartDay)));
            }
            want[keys] += i;
        }
        std::map<std::vector<std::string>, int64_t> got;
        for (const ReportRow& row : RowsOf(table).Rows)
            if (row.Kind == RowKind::Group) got[row.Keys] += row.Seconds;
        EXPECT_EQ(got, want);
        EXPECT_EQ(table.Rows.size(), want.size()) << "a row made twice";
    }
}

// Every piece lands in its row's cell of its period, against pieces cut and
// summed the plain way: with more rows than the cells first had room for,
// made while columns are held, and days met forwards, backwards and apart.
TEST(ReportTableTest, EachPieceLandsInItsRowsCell) {
    constexpr int64_t D = ReportTable::DaySeconds;
    std::vector<std::string> modules;
    for (int i = 0; i < 40; ++i) modules.push_back("M" + std::to_string(i * 7919 % 100));
    const std::string projects[] = {"ALPHA", "BETA", "GAMMA"};
    struct Session {
        SessionRecord Record;
        std::string Project;
        int64_t Seconds;
    };
    std::vector<Session> sessions;
    for (int i = 0; i < 3000; ++i) {
        Session s;
        s.Record.Module = modules[static_cast<size_t>(i * 13 % 40)];
        s.Record.Key = KeyOfModule(s.Record.Module);
        // A run forwards, one backwards, then days far apart.
        s.Record.StartDay = i < 1000 ? 7000 + i / 3 : i < 2000 ? 8000 - i / 5 : 6000 + i * 37 % 900;
        s.Record.Start = static_cast<int32_t>(i % 7 == 0 ? D - 1800 : 8 * 3600 + i % 5 * 3600);
        s.Project = projects[i / 50 % 3];
        s.Seconds = i % 7 == 0 ? 3600 + i % 3 * D : 60 * (i % 90);
        sessions.push_back(s);
    }
    using G = GroupBy;
    struct Case {
        std::vector<GroupBy> By;
        Across Columns;
        int64_t From = INT64_MIN, To = INT64_MAX;
    };
    const Case cases[] = {
        {{G::Module}, Across::Day},
        {{G::Project, G::Module}, Across::Week},
        {{}, Across::Month},
        {{G::Module}, Across::Day, 7100, 7500},
        {{G::Project}, Across::Week, 6500, 6500},
        {{G::Day}, Across::None},
        {{G::Week, G::Module}, Across::None},
        {{G::Month}, Across::None, 7100, 7500},
        {{G::Week}, Across::Day}, // both dates, as only the table takes them
        {{G::Module}, Across::None, 7200, INT64_MAX},
        {{G::Module}, Across::Day, 7200, 7100}, // no day counted
    };
    for (const Case& c : cases) {
        ReportTable table = StartTable({c.By, c.Columns, c.From, c.To});
        std::map<std::vector<std::string>, std::map<int64_t, int64_t>>
            want; // keys: period: seconds
        for (const Session& s : sessions) {
            AddSession(table, s.Record, s.Project, s.Seconds);
            int64_t day = s.Record.StartDay, into = s.Record.Start, left = s.Seconds;
            for (; left > 0; ++day, into = 0) {
                const int64_t piece = std::min(left, D - into);
                left -= piece;
                if (day < c.From || day > c.To) continue;
                std::vector<std::string> keys;
                for (const GroupBy g : c.By)
                    keys.push_back(g == G::Module ? std::string(s.Record.Module)
                                   : g == G::Project
                                       ? s.Project
                                       : PeriodLabel(PeriodsOf(g), PeriodIndex(PeriodsOf(g), day)));
                want[keys][c.Columns == Across::None ? 0 : PeriodIndex(c.Columns, day)] += piece;
            }
        }
        const ReportRows rows = RowsOf(table);
        std::map<std::vector<std::string>, std::map<int64_t, int64_t>> got;
        for (const ReportRow& row : rows.Rows) {
            if (row.Kind != RowKind::Group && !(c.By.empty() && row.Kind == RowKind::Total))
                continue;
            std::map<int64_t, int64_t>& cells = got[row.Keys];
            int64_t inCells = 0;
            for (size_t i = 0; i < row.Cells.size(); ++i) {
                inCells += row.Cells[i];
                if (row.Cells[i] != 0) cells[rows.Periods[i]] += row.Cells[i];
            }
            if (c.Columns == Across::None)
                cells[0] = row.Seconds;
            else
                EXPECT_EQ(inCells, row.Seconds) << "a row's time is its cells'";
        }
        // Pieces of no seconds make a row but no cell of time.
        for (auto& [keys, cells] : want)
            std::erase_if(cells, [](auto& p) { return p.second == 0; });
        for (auto& [keys, cells] : got) std::erase_if(cells, [](auto& p) { return p.second == 0; });
        std::erase_if(want, [](auto& row) { return row.second.empty(); });
        std::erase_if(got, [](auto& row) { return row.second.empty(); });
        EXPECT_EQ(got, want) << c.By.size() << " groupings, columns " << static_cast<int>(c.Columns)
                             << ", days " << c.From << " to " << c.To;
    }
}

TEST(ReportTableTest, PeriodsAndTimesAsTheyAreWritten) {
    struct Period {
        Across By;
        const char* Day;
        const char* Label;
        const char* Start;
    };
    const Period periods[] = {
        {Across::Day, "2026-12-21", "2026-12-21", "2026-12-21"},
        {Across::Week, "2026-12-27", "2026-W52", "2026-12-21"},
        {Across::Week, "2027-01-01", "2026-W53", "2026-12-28"},
        {Across::Week, "1969-12-31", "1970-W01", "1969-12-29"},
        {Across::Month, "2026-12-31", "2026-12", "2026-12-01"},
        {Across::Month, "1969-02-10", "1969-02", "1969-02-01"},
    };
    for (const Period& p : periods) {
        const int64_t index = PeriodIndex(p.By, Day(p.Day));
        EXPECT_EQ(PeriodLabel(p.By, index), p.Label) << p.Day;
        EXPECT_EQ(IsoDate(PeriodStart(p.By, index)), p.Start) << p.Day;
        EXPECT_EQ(PeriodIndex(p.By, PeriodStart(p.By, index) - 1), index - 1) << p.Day;
    }
    struct Time {
        int64_t Seconds;
        TimeStyle Style;
        const char* Text;
    };
    const Time times[] = {
        {27000, TimeStyle::Decimal, "7.50"},      {17, TimeStyle::Decimal, "0.00"},
        {18, TimeStyle::Decimal, "0.01"},         {360000, TimeStyle::Decimal, "100.00"},
        {29, TimeStyle::Minutes, "00:00"},        {30, TimeStyle::Minutes, "00:01"},
        {86399, TimeStyle::Minutes, "24:00"},     {3600 * 123, TimeStyle::Minutes, "123:00"},
        {90020, TimeStyle::Seconds, "25:00:20"},  {0, TimeStyle::Seconds, "00:00:00"},
        {35969, TimeStyle::Minutes, "09:59"},     {35970, TimeStyle::Minutes, "10:00"},
        {-5, TimeStyle::Minutes, "00:00"},        {-5, TimeStyle::Decimal, "0.00"},
        {3600090, TimeStyle::Minutes, "1000:02"}, {3600090, TimeStyle::Decimal, "1000.03"},
    };
    for (const Time& t : times) EXPECT_EQ(TimeText(t.Seconds, t.Style), t.Text) << t.Seconds;
}

} // namespace
