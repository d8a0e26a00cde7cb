/*
 * Tests DOS directory handling on top of host directories: changing directory, the current
 * directory of each drive, choosing the drive at start-up, and FindFirst/FindNext searches. The
 * DirectoryTest fixture sets up a small tree for each test, and Search gathers a whole search into
 * a list that can be compared at once. Current directories are state kept by DosFiles, so the
 * steps of a test build on one another. Restart runs StartUp again after the working directory or
 * the drive variables have changed.
 */
#include "platform/dos/dos_files.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::TempDrive;

struct Found {
    std::string Name;
    int Attr;
    bool operator==(const Found&) const = default;
};

// Lets a failed comparison print entries readably, such as DATA/16.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.Name << '/' << f.Attr;
}

std::vector<Found> Search(std::string_view pattern, uint8_t attr = DosFiles::AttrDirectory) {
    std::vector<Found> found;
    DosFiles::SearchRecord record;
    // Any nonzero status ends the loop and is not reported, so a search that fails outright looks
    // like an empty one. Tests that care about the status use FirstStatus.
    for (int status = DosFiles::FindFirst(pattern, attr, record); status == 0;
         status = DosFiles::FindNext(record))
        found.push_back({record.Name, record.Attr});
    return found;
}

int FirstStatus(std::string_view pattern, DosFiles::SearchRecord& record) {
    return DosFiles::FindFirst(pattern, DosFiles::AttrDirectory, record);
}

class DirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Drive.MakeDir("DATA/SUB");
        // The name is too long for DOS, so it is seen under the short name LO5SBR~1 in the tests
        // below.
        Drive.MakeDir("long directory name");
        Drive.WriteFile("DATA/FILE.TXT", "x");
    }
    void Restart() {
        DosFiles::StartFailure why;
        ASSERT_TRUE(DosFiles::StartUp(why)) << why.Directory;
    }
    TempDrive Drive;
};

TEST_F(DirectoryTest, ChangesFollowDosPathsAndFailuresChangeNothing) {
    struct Step {
        const char* Path;
        uint8_t Code;
        const char* Current;
    };
    // The steps run in order, each starting where the one before ended. A failed step repeats the
    // previous directory as its expected value. In the long path, two of the four ".." reach the
    // root and the other two stay there.
    const Step steps[] = {
        {"DATA", DosFiles::ResultOk, "C:\\DATA"},
        {"sub", DosFiles::ResultOk, "C:\\DATA\\SUB"},
        {"..\\..", DosFiles::ResultOk, "C:\\"},
        {"..", DosFiles::ResultOk, "C:\\"}, // the parent of a root is the root
        {"\\data\\sub\\..\\..\\..\\..\\DATA\\.\\SUB\\", DosFiles::ResultOk, "C:\\DATA\\SUB"},
        {"C:\\NOPE", DosFiles::ResultPathNotFound, "C:\\DATA\\SUB"},
        {"\\DATA\\FILE.TXT", DosFiles::ResultPathNotFound, "C:\\DATA\\SUB"},
        {"Q:\\", DosFiles::ResultInvalidDrive, "C:\\DATA\\SUB"},
        {"Q:", DosFiles::ResultInvalidDrive, "C:\\DATA\\SUB"},
        {"", DosFiles::ResultPathNotFound, "C:\\DATA\\SUB"},
        {"\\LO5SBR~1", DosFiles::ResultOk, "C:\\LO5SBR~1"},
        {"C:\\", DosFiles::ResultOk, "C:\\"},
        {"DATA/SUB", DosFiles::ResultOk, "C:\\DATA\\SUB"},
    };
    for (const Step& s : steps) {
        DosFiles::ChangeDirectory(s.Path);
        EXPECT_EQ(DosFiles::TakeResultCode(), s.Code) << '"' << s.Path << '"';
        EXPECT_EQ(DosFiles::CurrentDirectory(0), s.Current) << '"' << s.Path << '"';
    }
}

TEST_F(DirectoryTest, EachDriveKeepsItsOwnCurrentDirectory) {
    // The host directory is created in lower case below but found and reported as WORK.
    const std::string d = Drive.MapDrive('D');
    std::filesystem::create_directory(d + "/work");
    DosFiles::ChangeDirectory("DATA");
    DosFiles::ChangeDirectory("D:\\WORK");
    EXPECT_EQ(DosFiles::CurrentDirectory(0), "D:\\WORK");
    // Drives are numbered from 1 for A, so 3 is C, 4 is D and 17 is Q, while 0 means the current
    // drive.
    EXPECT_EQ(DosFiles::CurrentDirectory(3), "C:\\DATA");
    DosFiles::ChangeDirectory("C:");
    EXPECT_EQ(DosFiles::CurrentDirectory(0), "C:\\DATA");
    EXPECT_EQ(DosFiles::CurrentDirectory(4), "D:\\WORK");
    DosFiles::ChangeDirectory("D:..");
    EXPECT_EQ(DosFiles::CurrentDirectory(0), "D:\\") << "a drive given makes it current";
    EXPECT_EQ(DosFiles::CurrentDirectory(3), "C:\\DATA");
    EXPECT_EQ(DosFiles::CurrentDirectory(17), "Q:\\") << "a drive that does not exist";
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

TEST_F(DirectoryTest, StartUpTakesTheWorkingDirectoryOnTheDriveWithTheLongestRoot) {
    std::filesystem::current_path(Drive.HostPath("long directory name"));
    Restart();
    EXPECT_EQ(DosFiles::CurrentDirectory(0), "C:\\LO5SBR~1");

    std::filesystem::current_path(Drive.HostPath("DATA/SUB"));
    // The working directory now lies under both roots, C's and E's. E's root is the longer match,
    // so the path becomes E:\SUB and C starts at its root.
    setenv("QUORVANT_DRIVE_E", Drive.HostPath("DATA").c_str(), 1);
    Restart();
    EXPECT_EQ(DosFiles::CurrentDirectory(0), "E:\\SUB");
    EXPECT_EQ(DosFiles::CurrentDirectory(3), "C:\\");

    // One level above C's root no drive contains the working directory, so StartUp fails and
    // reports that directory.
    std::filesystem::current_path(Drive.Root() + "/..");
    DosFiles::StartFailure why;
    EXPECT_FALSE(DosFiles::StartUp(why));
    EXPECT_EQ(why.Outcome, DosFiles::StartOutcome::OnNoDrive);
    EXPECT_EQ(why.Directory, std::filesystem::current_path().string());
}

TEST_F(DirectoryTest, WithNoDriveSetCIsTheHostRoot) {
    unsetenv("QUORVANT_DRIVE_C");
    Restart();
    const std::string here = DosFiles::CurrentDirectory(0);
    // With C at the host root the current directory is a longer path below it, so only its
    // beginning and its last part are checked.
    EXPECT_EQ(here.substr(0, 3), "C:\\");
    EXPECT_EQ(here.substr(here.size() - 2), "\\C") << here;
    DosFiles::ChangeDirectory("\\");
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
    DosFiles::SearchRecord record;
    EXPECT_EQ(DosFiles::FindFirst("C:\\TMP", DosFiles::AttrDirectory, record), 0);
    EXPECT_EQ(record.Attr, DosFiles::AttrDirectory);
}

TEST_F(DirectoryTest, SearchListsDotsFirstThenEntriesInDosOrder) {
    // A plain comparison of characters would put A-B.TXT before A.TXT, since '-' sorts below '.'.
    // The expected order compares the part before the dot first, so A comes before A-B.
    for (const char* name : {"B.TXT", "A.Z", "A-B.TXT", "A.TXT", "AB"}) Drive.WriteFile(name, "");
    Drive.WriteFile("DATA/SUB/LOCKED.TXT", "");
    // A file without write permission shows as read-only: 32 + 1 = 33. The link to it below
    // reports the same value.
    chmod(Drive.HostPath("DATA/SUB/LOCKED.TXT").c_str(), 0444);
    Drive.WriteFile("DATA/SUB/.hidden", "");
    Drive.MakeDir("DATA/SUB/INNER");
    // The pipe, the dangling link and the name starting with a dot must not appear in any list
    // below.
    mkfifo(Drive.HostPath("DATA/SUB/PIPE").c_str(), 0600);
    ASSERT_EQ(symlink("LOCKED.TXT", Drive.HostPath("DATA/SUB/LINK.TXT").c_str()), 0);
    ASSERT_EQ(symlink("missing", Drive.HostPath("DATA/SUB/DANGLING").c_str()), 0);

    EXPECT_EQ(Search("C:\\*.*"), (std::vector<Found>{{"A.TXT", 32},
                                                     {"A.Z", 32},
                                                     {"A-B.TXT", 32},
                                                     {"AB", 32},
                                                     {"B.TXT", 32},
                                                     {"DATA", 16},
                                                     {"LO5SBR~1", 16}}));
    EXPECT_EQ(Search("C:\\DATA\\SUB\\*.*"),
              (std::vector<Found>{
                  {".", 16}, {"..", 16}, {"INNER", 16}, {"LINK.TXT", 33}, {"LOCKED.TXT", 33}}));
    EXPECT_EQ(Search("\\DATA\\SUB\\*.*", 0),
              (std::vector<Found>{{"LINK.TXT", 33}, {"LOCKED.TXT", 33}}))
        << "no directories without attribute 16";
    // "*" with no extension matches only names that have none, unlike "*.*", which matches them
    // all.
    EXPECT_EQ(Search("C:\\*"), (std::vector<Found>{{"AB", 32}, {"DATA", 16}, {"LO5SBR~1", 16}}));
    EXPECT_EQ(Search("data\\sub\\l*.t?t"),
              (std::vector<Found>{{"LINK.TXT", 33}, {"LOCKED.TXT", 33}}));
}

TEST_F(DirectoryTest, SingleNameSearchesAndFailures) {
    struct Case {
        const char* Pattern;
        int Status;
        const char* Name;
    };
    // A missing name in an existing directory means no more files, while a missing directory or
    // drive has its own status. A null Name means there is no record to check.
    const Case cases[] = {
        {"C:\\DATA", 0, "DATA"},
        {"data\\file.txt", 0, "FILE.TXT"},
        {"C:\\DATA\\SUB\\..", 0, ".."},
        {"C:\\..", DosFiles::SearchNoMoreFiles, nullptr}, // a root has no ".."
        {"C:\\", DosFiles::SearchNoMoreFiles, nullptr},
        {"C:\\NOTHERE.TXT", DosFiles::SearchNoMoreFiles, nullptr},
        {"C:\\*.XYZ", DosFiles::SearchNoMoreFiles, nullptr},
        {"C:\\NOPE\\*.*", DosFiles::ResultPathNotFound, nullptr},
        {"Q:\\*.*", DosFiles::ResultInvalidDrive, nullptr},
    };
    for (const Case& c : cases) {
        DosFiles::SearchRecord record;
        EXPECT_EQ(FirstStatus(c.Pattern, record), c.Status) << c.Pattern;
        if (c.Name) {
            EXPECT_EQ(record.Name, c.Name) << c.Pattern;
        }
        if (c.Status == 0) {
            // A pattern without wildcards matches one entry, so the next call must already report
            // the end.
            EXPECT_NE(DosFiles::FindNext(record), 0) << c.Pattern;
        }
    }
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk)
        << "a search leaves no failure pending";
}

TEST_F(DirectoryTest, ARestartedSearchSeesTheSameEntriesAndAnotherSearchDoesNotDisturbIt) {
    for (int i = 0; i < 50; ++i) Drive.WriteFile("F" + std::to_string(i) + ".LOG", "");
    DosFiles::SearchRecord outer, inner;
    ASSERT_EQ(DosFiles::FindFirst("*.LOG", 0, outer), 0);
    const std::string first = outer.Name;
    ASSERT_EQ(DosFiles::FindNext(outer), 0);
    const std::string second = outer.Name;
    // The inner search starts while the outer one is under way, using a record of its own; the
    // outer one must then go on to its third file.
    ASSERT_EQ(DosFiles::FindFirst("DATA\\*.*", DosFiles::AttrDirectory, inner), 0);
    ASSERT_EQ(DosFiles::FindNext(outer), 0);
    EXPECT_NE(outer.Name, second);
    // Starting again with a used record begins at the first entry, not where the old search stood.
    ASSERT_EQ(DosFiles::FindFirst("*.LOG", 0, outer), 0);
    EXPECT_EQ(outer.Name, first);
    EXPECT_EQ(Search("*.LOG", 0).size(), 50u);
}

} // namespace
