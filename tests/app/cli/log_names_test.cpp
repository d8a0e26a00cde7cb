// The words begin and end take: which LOGs are host paths and which DOS names,
// and what each resolves to; what the prompt could not take; the times they take.
#include "app/cli/subcommand.h"
#include "platform/dos/dos_files.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Cli;
using TestSupport::TempDrive;

TEST(LogNameTest, HostPathsAndDosNames) {
    TempDrive drive;
    drive.MakeDir("cli/sub");
    drive.MakeDir("Long Directory");
    for (const char* file : {"cli/project_alpha.log", "ALPHA.LOG", "cli/beta.log"})
        drive.WriteFile(file, "log");
    std::filesystem::create_directory(drive.Root() + "/../outside");
    drive.WriteFile("../outside/x.log", "x");
    DosFiles::StartFailure whyNot;
    ASSERT_TRUE(DosFiles::EnterHostDirectory(drive.HostPath("cli/sub"), whyNot))
        << whyNot.Directory;

    struct Case {
        const char* What;
        std::string Word;
        const char* Path; // empty: refused
        bool FromHost;
        const char* Problem = ""; // how the refusal begins
    };
    // Nine directories of eight letters: 89 characters in DOS form.
    std::string deep = "dddddddd";
    for (int i = 1; i < 9; ++i) deep += "/dddddddd";
    const Case cases[] = {
        {"a host name with an alias", "../project_alpha.log", "C:\\CLI\\PRI865~1.LOG", true},
        {"an absolute host path", drive.Root() + "/cli/project_alpha.log", "C:\\CLI\\PRI865~1.LOG",
         true},
        {"a host path up to the root", "../../ALPHA.LOG", "C:\\ALPHA.LOG", true},
        {"a DOS name with '\\'", "..\\BETA.LOG", "C:\\CLI\\BETA.LOG", false},
        {"a DOS name with a drive", "c:beta.log", "C:\\CLI\\SUB\\BETA.LOG", false},
        {"spelled otherwise than on the host, in a host directory", "../BETA.LOG",
         "C:\\CLI\\BETA.LOG", true},
        {"in a directory spelled as on no host", "../../CLI/BETA.LOG", "C:\\CLI\\BETA.LOG", false},
        {"'/' for '\\' in a DOS name", "/CLI/BETA.LOG", "C:\\CLI\\BETA.LOG", false},
        {"a new name in a host directory with an alias", "../../Long Directory/new.log",
         "C:\\LOUV2C~1\\NEW.LOG", true},
        {"a new name cut to 8.3, as typed", "new_project.log", "C:\\CLI\\SUB\\NEW_PROJ.LOG", true},
        {"outside every drive", "../../../outside/x.log", "", true, "Cannot use \"../../../"},
        {"a host directory", "..", "", true, "Cannot use \"..\": it is a directory, not a log"},
        {"a pattern", "../*.log", "", false, "Cannot use \"C:\\CLI\\*.LOG\": it is a pattern"},
        {"a host path too long in DOS form", "../../" + deep + "/x.log", "", true,
         "Cannot use a name so long: \"C:\\DDDDDDDD\\"},
    };
    drive.MakeDir(deep);
    drive.WriteFile(deep + "/x.log", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const LogName log = ResolveLogName(c.Word);
        EXPECT_EQ(log.Path, c.Path);
        EXPECT_EQ(log.Problem.substr(0, std::string_view(c.Problem).size()), c.Problem);
        EXPECT_EQ(log.Problem.empty(), *c.Path != '\0') << log.Problem;
        EXPECT_EQ(log.FromHost, c.FromHost);
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    }
}

TEST(LogNameTest, AFileOnNoDriveIsRefusedToWritersAndLeftToReaders) {
    TempDrive drive;
    std::filesystem::create_directory(drive.Root() + "/../outside");
    drive.WriteFile("../outside/x.log", "x");
    const LogName file = ResolveLogName("../outside/x.log");
    EXPECT_EQ(file.Path, "");
    EXPECT_EQ(file.Problem, "Cannot use \"../outside/x.log\": it lies on no drive; map one with "
                            "QUORVANT_DRIVE_<letter>");
    EXPECT_EQ(std::filesystem::canonical(file.OffDrive),
              std::filesystem::canonical(drive.Root() + "/../outside/x.log"));
    EXPECT_EQ(ResolveLogName("../outside/none.log").OffDrive, "") << "no file to read";
    EXPECT_EQ(ResolveLogName("../outside").OffDrive, "") << "no file to read";
}

TEST(CliWordsTest, OnlyPrintableAsciiCanBeTyped) {
    struct Case {
        std::string Text;
        const char* Shown; // the character named; nullptr: taken
    };
    const Case cases[] = {
        {"DESIGN work 2", nullptr},
        {" !~", nullptr},
        {"", nullptr},
        {"caf\xc3\xa9", "\xc3\xa9"},
        {"\xe2\x82\xac 5", "\xe2\x82\xac"},
        {"a\x1b[2Jb", "\\x1b"},
        {"tab\there", "\\x09"},
        {"del\x7f", "\\x7f"},
        {"bad\xff", "\\xff"},
        {"c1\xc2\x9b", "\\xc2\\x9b"},
    };
    for (const Case& c : cases) {
        const std::string refusal = NotTypable(c.Text, "MODULE");
        if (c.Shown == nullptr) {
            EXPECT_EQ(refusal, "") << c.Text;
            continue;
        }
        EXPECT_NE(refusal.find(std::string("holds \"") + c.Shown + "\""), std::string::npos)
            << refusal;
        EXPECT_EQ(refusal.rfind("MODULE \"", 0), 0u) << refusal;
        for (const char ch : refusal)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << refusal;
    }
}

TEST(ClockTimeTest, TimesOfDay) {
    struct Case {
        const char* Text;
        const char* Time; // nullptr: no time
    };
    const Case cases[] = {
        {"09:15", "09:15:00"}, {"9:15", "09:15:00"}, {"23:59:59", "23:59:59"},
        {"0:00", "00:00:00"},  {"24:00", nullptr},   {"12:60", nullptr},
        {"12:30:60", nullptr}, {"12:3", nullptr},    {"12:30:5", nullptr},
        {"123:00", nullptr},   {"12:30:", nullptr},  {"12", nullptr},
        {"", nullptr},         {" 9:15", nullptr},   {"9:15 ", nullptr},
        {"+9:15", nullptr},    {"09-15", nullptr},   {"09:15:00:00", nullptr},
    };
    for (const Case& c : cases) {
        std::string time = "unchanged";
        EXPECT_EQ(ParseClockTime(c.Text, time), c.Time != nullptr) << c.Text;
        EXPECT_EQ(time, c.Time ? c.Time : "unchanged") << c.Text;
    }
}

TEST(ClockTimeTest, InstantsOfTodayOrOfADate) {
    int64_t today = 0;
    ASSERT_TRUE(ParseIsoDate("1988-03-08", today));
    struct Case {
        const char* Text;
        const char* Date; // as the log writes it; nullptr: no instant
        const char* Time;
        int DaysFromToday;
    };
    const Case cases[] = {
        {"9:15", "MAR 8, 1988", "09:15:00", 0},
        {"23:59:59", "MAR 8, 1988", "23:59:59", 0},
        {"1988-03-07 17:30", "MAR 7, 1988", "17:30:00", -1},
        {"1988-03-08 9:05:07", "MAR 8, 1988", "09:05:07", 0},
        {"1987-12-31 23:59:59", "DEC 31, 1987", "23:59:59", -68},
        {"1988-02-29 12:00", "FEB 29, 1988", "12:00:00", -8},
        {"1988-03-09 00:00", "MAR 9, 1988", "00:00:00", 1},
        {"1987-02-29 12:00", nullptr, nullptr, 0},
        {"1988-13-01 12:00", nullptr, nullptr, 0},
        {"1988-3-7 12:00", nullptr, nullptr, 0},
        {"1988-03-07", nullptr, nullptr, 0},
        {"1988-03-07 ", nullptr, nullptr, 0},
        {"1988-03-07  12:00", nullptr, nullptr, 0},
        {"1988-03-07T12:00", nullptr, nullptr, 0},
        {"1988-03-07 25:00", nullptr, nullptr, 0},
        {"12:00 1988-03-07", nullptr, nullptr, 0},
        {"24:00", nullptr, nullptr, 0},
        {"", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        Instant at;
        at.Time = "unchanged";
        ASSERT_EQ(ParseInstant(c.Text, today, at), c.Date != nullptr) << c.Text;
        if (c.Date == nullptr) {
            EXPECT_EQ(at.Time, "unchanged") << c.Text;
            continue;
        }
        EXPECT_EQ(at.Date, c.Date) << c.Text;
        EXPECT_EQ(at.Time, c.Time) << c.Text;
        EXPECT_EQ(at.Day, today + c.DaysFromToday) << c.Text;
        EXPECT_EQ(at.Dated, std::string_view(c.Text).find(' ') != std::string_view::npos) << c.Text;
    }
}

TEST(ClockTimeTest, AnEndGivenMayLieNeitherAfterNowNorBeforeTheStart) {
    int64_t today = 0;
    ASSERT_TRUE(ParseIsoDate("1988-03-08", today));
    Instant now;
    ASSERT_TRUE(ParseInstant("10:45:30", today, now));
    struct Case {
        const char* What;
        const char* At;
        const char* StartDate;
        const char* Start;
        const char* Refusal; // "" when it may
    };
    const Case cases[] = {
        {"between start and now", "10:00:00", "MAR 8, 1988", "09:15:00", ""},
        {"right at the start", "09:15:00", "MAR 8, 1988", "09:15:00", ""},
        {"right now", "10:45:30", "MAR 8, 1988", "09:15:00", ""},
        {"right now, dated", "1988-03-08 10:45:30", "MAR 8, 1988", "09:15:00", ""},
        {"before the start", "09:14:59", "MAR 8, 1988", "09:15:00",
         "--at 09:14:59 is before the session began, 1988-03-08 09:15:00"},
        {"after now", "10:45:31", "MAR 8, 1988", "09:15:00",
         "--at 10:45:31 is later than now, 10:45:30"},
        {"a day to come", "1988-03-09 08:00", "MAR 7, 1988", "09:15:00",
         "--at 1988-03-09 08:00:00 is later than now, 1988-03-08 10:45:30"},
        {"begun the day before: earlier in the day than the start", "08:00:00", "MAR 7, 1988",
         "09:15:00", ""},
        {"the day before, later than the start", "1988-03-07 17:30", "MAR 7, 1988", "09:15:00", ""},
        {"the day before, before the start", "1988-03-07 09:00", "MAR 7, 1988", "09:15:00",
         "--at 1988-03-07 09:00:00 is before the session began, 1988-03-07 09:15:00"},
        {"a day before the start's", "1988-03-06 23:00", "MAR 7, 1988", "09:15:00",
         "--at 1988-03-06 23:00:00 is before the session began, 1988-03-07 09:15:00"},
        {"begun the year before", "00:00:00", "DEC 31, 1987", "23:59:59", ""},
        {"begun on a day to come", "10:00:00", "MAR 9, 1988", "09:15:00",
         "--at 10:00:00 is before the session began, 1988-03-09 09:15:00"},
        {"a date spoilt counts as the day of the end", "09:00:00", "MAR 88", "09:15:00",
         "--at 09:00:00 is before the session began, 09:15:00"},
        {"a date spoilt, the day before", "1988-03-07 09:30", "MAR 88", "09:15:00", ""},
    };
    for (const Case& c : cases) {
        Instant at;
        ASSERT_TRUE(ParseInstant(c.At, today, at)) << c.What;
        EXPECT_EQ(EndAtRefusal(at, now, c.StartDate, c.Start), c.Refusal) << c.What;
    }
    // By the instants where Begin noted the start's: a finish earlier on the
    // clock may be later in time, and the other way round.
    struct UtcCase {
        const char* What;
        const char* At;
        EndInstants Utc;
        const char* Refusal;
    };
    const UtcCase utcCases[] = {
        {"earlier on the clock, after the start in time", "09:00:00", {1000, 1600, 5000}, ""},
        {"later on the clock, before the start in time",
         "09:30:00",
         {1000, 900, 5000},
         "--at 09:30:00 is before the session began, 1988-03-08 09:15:00"},
        {"earlier on the clock, after now in time",
         "10:00:00",
         {1000, 5001, 5000},
         "--at 10:00:00 is later than now, 10:45:30"},
        {"the clock set back before the start", "09:30:00", {1000, 1900, 900}, ""},
    };
    for (const UtcCase& c : utcCases) {
        Instant at;
        ASSERT_TRUE(ParseInstant(c.At, today, at)) << c.What;
        EXPECT_EQ(EndAtRefusal(at, now, "MAR 8, 1988", "09:15:00", c.Utc), c.Refusal) << c.What;
    }
    EXPECT_EQ(AtRefusal(now, now), "");
    Instant later;
    ASSERT_TRUE(ParseInstant("10:45:31", today, later));
    EXPECT_EQ(AtRefusal(later, now), "--at 10:45:31 is later than now, 10:45:30");
}

} // namespace
