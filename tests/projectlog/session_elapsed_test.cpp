// The elapsed time of a session from its two ends, and the note that keeps
// the start's instant between Begin and End.
#include "projectlog/session_elapsed.h"
#include "projectlog/start_time_file.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ProjectLog;

// 25 October 2026 00:50 UTC is 02:50 CEST; 01:10 UTC is 02:10 CET.
constexpr int64_t AutumnStart = 1792889400;
// 29 March 2026 00:50 UTC is 01:50 CET; 01:10 UTC is 03:10 CEST.
constexpr int64_t SpringStart = 1774745400;

TEST(SessionElapsedTest, CountsRealTimeWhenBothInstantsAreKnown) {
    struct Case {
        const char* What;
        SessionMoment Start, Finish;
        bool SetBack;
        const char* Elapsed;
    };
    const std::optional<int64_t> none;
    const Case cases[] = {
        {"autumn change, wall clock back an hour",
         {"OCT 25, 2026", "02:50:00", AutumnStart},
         {"OCT 25, 2026", "02:10:00", AutumnStart + 1200},
         false,
         "00:20:00"},
        {"spring change, wall clock ahead an hour",
         {"MAR 29, 2026", "01:50:00", SpringStart},
         {"MAR 29, 2026", "03:10:00", SpringStart + 1200},
         false,
         "00:20:00"},
        {"days on end",
         {"MAR 7, 1988", "09:00:00", 100},
         {"MAR 12, 1988", "10:00:00", 100 + 5 * 86400 + 3600},
         false,
         "121:00:00"},
        {"no time at all",
         {"MAR 7, 1988", "09:00:00", 50},
         {"MAR 7, 1988", "09:00:00", 50},
         false,
         "00:00:00"},
        {"clock set back 30 seconds",
         {"MAR 7, 1988", "10:00:30", 1000},
         {"MAR 7, 1988", "10:00:00", 970},
         true,
         ""},
        // The instants rule even where the wall clock looks fine.
        {"set back a day, the wall clock a day on",
         {"MAR 7, 1988", "10:00:00", 90000},
         {"MAR 8, 1988", "11:00:00", 1000},
         true,
         ""},
        {"no note, across midnight",
         {"MAR 7, 1988", "23:59:30", none},
         {"MAR 8, 1988", "00:00:10", 5},
         false,
         "00:00:40"},
        {"no note, autumn change: the wall clock's hour",
         {"OCT 25, 2026", "01:50:00", none},
         {"OCT 25, 2026", "02:10:00", AutumnStart + 1200},
         false,
         "00:20:00"},
        {"no note, set back on the start's own date",
         {"MAR 7, 1988", "10:00:30", none},
         {"MAR 7, 1988", "10:00:00", 970},
         true,
         ""},
        {"no finish instant, set back on the start's own date",
         {"MAR 7, 1988", "10:00:30", 1000},
         {"MAR 7, 1988", "10:00:00", none},
         true,
         ""},
        // Without both dates there is no telling a day passed: it wraps as ever.
        {"no note, a start date that cannot be read",
         {"MAR 77, 1988", "10:00:00", none},
         {"MAR 8, 1988", "09:00:00", none},
         false,
         "23:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const ElapsedReading r = ElapsedBetween(c.Start, c.Finish);
        EXPECT_EQ(r.ClockSetBack, c.SetBack);
        EXPECT_EQ(r.Elapsed, c.Elapsed);
    }
}

TEST(SessionElapsedTest, TheNoteKeepsTheStartInstantAndStillReadsOldNotes) {
    const std::string line = "ALPHA.LOG 09:15:00\r\n";
    const std::string note = SessionNoteText(line, "Alpha.log", AutumnStart);
    struct Case {
        const char* What;
        std::string Note;
        bool Found;
        const char* Host;
        std::optional<int64_t> Utc;
        const char* Drive = ""; // DOS directory, blank, host root; "" for none noted
    };
    const Case cases[] = {
        {"this version's", note, true, "Alpha.log", AutumnStart},
        {"with its drive",
         SessionNoteText(line, "Alpha.log", 7, {'C', "C:\\WORK", "/home/u/my work"}), true,
         "Alpha.log", 7, "C:\\WORK /home/u/my work"},
        {"a host name that looks like a drive", SessionNoteText(line, "x\ndrive C /", 7), true,
         "x\ndrive C /", 7},
        {"an older version's", line + "Alpha.log\n", true, "Alpha.log", std::nullopt},
        {"a host name with blanks", SessionNoteText(line, "my log.txt", 7), true, "my log.txt", 7},
        {"an instant that is no number", line + "Alpha.log\nutc 12x\n", true, "Alpha.log\nutc 12x",
         std::nullopt},
        {"another session's", "ALPHA.LOG 09:15:01\r\nAlpha.log\nutc 5\n", false, "", std::nullopt},
        {"none", "", false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const SessionNoteFields f = ParseSessionNote(c.Note, line);
        EXPECT_EQ(f.Found, c.Found);
        EXPECT_EQ(f.Host, c.Host);
        EXPECT_EQ(f.StartUtc, c.Utc);
        EXPECT_EQ(f.Drive ? f.Drive->Directory + " " + f.Drive->Root : "", c.Drive);
    }
}

// A zone an hour ahead of UTC, two in summer: summer begins at 02:00 on day
// 100 (02:00 to 03:00 is skipped) and ends at 03:00 on day 200 (02:00 to
// 03:00 comes twice).
int TestZone(int64_t local, int64_t (&instants)[2]) {
    const int64_t spring = 100 * 86400 + 2 * 3600, autumn = 200 * 86400 + 3 * 3600;
    if (local >= spring && local < spring + 3600) { // skipped: read as summer's
        instants[0] = local - 3600;
        return 1;
    }
    if (local >= autumn - 3600 && local < autumn) { // repeated: summer's, then winter's
        instants[0] = local - 7200;
        instants[1] = local - 3600;
        return 2;
    }
    const bool summer = local >= spring && local < autumn;
    instants[0] = local - (summer ? 7200 : 3600);
    return 1;
}

TEST(SessionElapsedTest, RealSecondsBetweenTwoTimesOnTheClock) {
    constexpr int64_t Day = 86400, Hour = 3600, Minute = 60;
    struct Case {
        const char* What;
        int64_t From, To;
        int64_t Seconds;
    };
    const Case cases[] = {
        {"a plain day", 10 * Day + 9 * Hour, 10 * Day + 17 * Hour, 8 * Hour},
        {"across the spring change", 100 * Day + Hour + 50 * Minute,
         100 * Day + 3 * Hour + 10 * Minute, 20 * Minute},
        {"across the autumn change: the later 02:10", 200 * Day + 2 * Hour + 50 * Minute,
         200 * Day + 2 * Hour + 10 * Minute, 20 * Minute},
        {"inside the repeated hour, the first time round", 200 * Day + 2 * Hour + 10 * Minute,
         200 * Day + 2 * Hour + 40 * Minute, 30 * Minute},
        {"from before the repeated hour to after it", 200 * Day + Hour + 30 * Minute,
         200 * Day + 3 * Hour + 30 * Minute, 3 * Hour},
        {"no finish after the start", 10 * Day + 9 * Hour, 10 * Day + 8 * Hour, -Hour},
    };
    for (const Case& c : cases) EXPECT_EQ(RealSeconds(c.From, c.To, TestZone), c.Seconds) << c.What;
    EXPECT_EQ(RealSeconds(200 * Day + 2 * Hour + 50 * Minute, 200 * Day + 2 * Hour, nullptr),
              -50 * Minute)
        << "with no zone, the clock's difference";
}

} // namespace
