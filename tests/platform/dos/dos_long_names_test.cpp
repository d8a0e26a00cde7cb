/*
 * Checks that a DOS name counts by its full form, drive and directories included, and is refused
 * above 80 characters instead of being cut. The fixture enters a directory 74 characters deep and
 * puts a file ALPHA there, the one a cut name would hit. Operations report through the pending
 * result code, which TakeResultCode hands over, while searches return their status directly. Tests
 * therefore take the code after each operation and check that searches and existence tests leave
 * none pending.
 */
#include "platform/dos/dos_files.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using TestSupport::TempDrive;
using namespace DosFiles;

// The same eight directories twice: as a host path below the drive's root, and as the DOS path.
// The two must be changed together.
const std::string DeepHost =
    "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
const std::string Deep =
    "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH";
// C:\AAAAAAAA is 11 characters without the terminator, and each of the seven further directories
// adds a backslash and eight letters: 11 + 63 = 74.
static_assert(sizeof("C:\\AAAAAAAA") - 1 + 7 * 9 == 74);

// The current directory is 74 characters deep: C:\...\HHHHHHHH\ALPHA (80) fits,
// ALPHA.LOG (84) does not, and would be ALPHA if it were cut.
class LongNameTest : public ::testing::Test {
  protected:
    // A wrong depth or a failed change of directory stops the test here, since the lengths in the
    // cases hold only from this directory.
    void SetUp() override {
        ASSERT_EQ(Deep.size(), 74u);
        Drive.MakeDir(DeepHost);
        Drive.WriteFile(DeepHost + "/ALPHA", "neighbour\r\n");
        ChangeDirectory(Deep);
        ASSERT_EQ(TakeResultCode(), ResultOk);
    }
    TempDrive Drive;
};

TEST_F(LongNameTest, AFileWhoseFullNameDoesNotFitIsNeverTouched) {
    // Turns an action on an open text file into one that takes a name. The result code is read
    // after Close, so the failure has to outlast the later calls on the file.
    const auto text = [](std::function<void(TextFile&)> act) {
        return [act](std::string_view name) {
            TextFile file;
            Assign(file, name);
            act(file);
            Close(file);
        };
    };
    struct Case {
        const char* What;
        std::function<void(std::string_view)> Act;
    };
    const Case cases[] = {
        {"read", text([](TextFile& f) { Reset(f); })},
        {"create", text([](TextFile& f) { Rewrite(f); })},
        {"append", text([](TextFile& f) {
             // Writing after the refused Append shows that the text does not land in ALPHA either.
             Append(f);
             Write(f, "more");
         })},
        {"open as records",
         [](std::string_view name) {
             RecordFile file;
             Assign(file, name);
             Reset(file, 1);
             Close(file);
         }},
        {"create whole", [](std::string_view name) { CreateWhole(name, "new"); }},
        {"erase", [](std::string_view name) { Erase(name); }},
        {"rename to it", [](std::string_view name) { Rename("ALPHA", name); }},
        {"rename from it", [](std::string_view name) { Rename(name, "BETA"); }},
    };
    // Each operation meets the long name in four forms: relative, absolute, in small letters, and
    // through the parent. The last is 84 characters once .. is resolved, just as ALPHA.LOG is.
    for (const Case& c : cases)
        for (const std::string& name :
             {std::string("ALPHA.LOG"), Deep + "\\ALPHA.LOG", std::string("alphabet.lst"),
              std::string("..\\HHHHHHHH\\ALPHA.LOG")}) {
            c.Act(name);
            EXPECT_EQ(TakeResultCode(), ResultNameTooLong) << c.What << " " << name;
        }
    EXPECT_FALSE(FileExists("ALPHA.LOG"));
    EXPECT_EQ(TakeResultCode(), ResultOk) << "the existence test leaves nothing pending";
    EXPECT_EQ(Drive.ReadFile(DeepHost + "/ALPHA"), "neighbour\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Drive.HostPath(DeepHost)),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing was created beside ALPHA";
}

TEST_F(LongNameTest, TheFullFormCountsNotTheTextAsGiven) {
    struct Case {
        const char* Name;
        uint8_t Code;
    };
    // Going up one level takes 9 characters off, so ..\ALPHA.LOG is 65 + 1 + 9 = 75. The long row
    // of .. has more steps than there are directories to leave; it resolves to a short name and is
    // reported as not there.
    const Case cases[] = {
        {"ALPHA", ResultOk},              // exactly 80
        {"alpha", ResultOk},              // the same file in any case
        {"ALPHAXYZ", ResultNameTooLong},  // 83
        {"ALPHA.L", ResultNameTooLong},   // 82
        {"..\\ALPHA.LOG", ResultBadName}, // 75 characters: fits, and is not there
        {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\X.LOG",
         ResultBadName},
        {"C:\\NOPE\\ALPHA.LOG", ResultBadName}, // a missing directory stays a missing file
    };
    for (const Case& c : cases) {
        TextFile file;
        Assign(file, c.Name);
        Reset(file);
        Close(file);
        EXPECT_EQ(TakeResultCode(), c.Code) << c.Name;
    }
}

TEST_F(LongNameTest, SearchesRefuseAPatternThatDoesNotFit) {
    SearchRecord record;
    // The pattern's own characters count: 74 + 1 + 3 = 78 fits and finds ALPHA. ALPHA.* makes 82
    // and is refused, although ALPHA alone is found.
    EXPECT_EQ(FindFirst("*.*", AttrDirectory, record), 0) << "78 characters";
    EXPECT_EQ(FindFirst(Deep + "\\*.LOG", AttrDirectory, record), SearchNoMoreFiles) << "80";
    EXPECT_EQ(FindFirst("ALPHA", AttrDirectory, record), 0);
    EXPECT_EQ(FindFirst("ALPHA.*", AttrDirectory, record), ResultNameTooLong);
    EXPECT_EQ(FindFirst(Deep + "\\ALPHA*.LOG", AttrDirectory, record), ResultNameTooLong);
    EXPECT_EQ(TakeResultCode(), ResultOk) << "a search leaves nothing pending";
}

TEST_F(LongNameTest, ADirectoryOfAnyDepthCanBeEnteredAndLeft) {
    // The new directory's path is 83 characters, more than a file name may have. Directories are
    // not held to that limit, but a search inside this one is.
    Drive.MakeDir(DeepHost + "/IIIIIIII");
    ChangeDirectory("IIIIIIII");
    EXPECT_EQ(TakeResultCode(), ResultOk);
    EXPECT_EQ(CurrentDirectory(0), Deep + "\\IIIIIIII");
    SearchRecord record;
    EXPECT_EQ(FindFirst("*.*", AttrDirectory, record), ResultNameTooLong) << "87 characters";
    ChangeDirectory("C:\\");
    ChangeDirectory(Deep + "\\IIIIIIII");
    EXPECT_EQ(TakeResultCode(), ResultOk);
    EXPECT_EQ(CurrentDirectory(3), Deep + "\\IIIIIIII");
}

TEST_F(LongNameTest, FullNameGivesTheFormTheOperationsTake) {
    Drive.MapDrive('D');
    // Enters the deep directory again after D: is mapped, so that the relative rows start from it.
    ChangeDirectory(Deep);
    struct Case {
        const char* Path;
        std::string Want;
    };
    // FullName refuses nothing for length: alpha.log gives 84 characters. A part with a wildcard
    // stays as typed, and a missing directory or an unmapped drive gives an empty string without a
    // pending code. Each .. takes off 9 characters: 74, 65, 56.
    const Case cases[] = {
        {"alpha.log", Deep + "\\ALPHA.LOG"},
        {"alphabetic.list", Deep + "\\ALPHABET.LIS"},
        {"*.log", Deep + "\\*.log"},
        {"", Deep},
        {"..", Deep.substr(0, 65)},
        {"..\\..\\X.LOG", Deep.substr(0, 56) + "\\X.LOG"},
        {"\\A.LOG", "C:\\A.LOG"},
        {"D:B.LOG", "D:\\B.LOG"},
        {"C:\\NOPE\\A.LOG", ""},
        {"Q:A.LOG", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FullName(c.Path), c.Want) << c.Path;
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

} // namespace
