/*
 * Checks where the program looks for its data files and how a host path outside the DOS drive is
 * read as text. SetProgramDirectory fixes the search places for the whole process, DataDirectories
 * lists them in order, and FindDataFile returns the first one that holds a readable file, or empty
 * text. Tests must set the directory before looking anything up.
 */
#include "platform/dos/dos_files.h"
#include "platform/dos/program_files.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ProgramFilesTest : public ::testing::Test {
  protected:
    // The directory outlives a test, so it is set back to empty, which means no search places at
    // all.
    void TearDown() override { ProgramFiles::SetProgramDirectory(""); }
    static void Put(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    TestSupport::TempDrive Drive;
};

TEST_F(ProgramFilesTest, DataDirectoriesAreTheShareFolderThenTheProgramsOwn) {
    // The share folder is found from the parent: /opt/q/bin leads to /opt/q/share/quorvant.
    ProgramFiles::SetProgramDirectory("/opt/q/bin");
    EXPECT_EQ(ProgramFiles::DataDirectories(),
              (std::vector<std::string>{"/opt/q/share/quorvant", "/opt/q/bin"}));
    ProgramFiles::SetProgramDirectory("");
    EXPECT_TRUE(ProgramFiles::DataDirectories().empty());
    EXPECT_EQ(ProgramFiles::FindDataFile("Quorva.hlp"), "");
}

// The prefix lies beside the drive, on no drive.
TEST_F(ProgramFilesTest, TheFirstPlaceHoldingAReadableFileWins) {
    const fs::path prefix = fs::path(Drive.Root()).parent_path() / "prefix";
    const fs::path share = prefix / "share/quorvant/Quorva.hlp";
    const fs::path beside = prefix / "bin/Quorva.hlp";
    ProgramFiles::SetProgramDirectory((prefix / "bin").string());
    struct Case {
        const char* What;
        bool InShare;
        bool ShareIsADirectory;
        bool Beside;
        std::string Want;
    };
    // A directory of the right name does not end the search; the file beside the program is still
    // found.
    const Case cases[] = {
        {"both", true, false, true, share.string()},
        {"share only", true, false, false, share.string()},
        {"beside only", false, false, true, beside.string()},
        {"a directory of that name in share", false, true, true, beside.string()},
        {"neither", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Files of the case before would otherwise satisfy this one.
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
        if (c.InShare) Put(share, "share\n");
        if (c.ShareIsADirectory) fs::create_directories(share);
        if (c.Beside) Put(beside, "beside\n");
        EXPECT_EQ(ProgramFiles::FindDataFile("Quorva.hlp"), c.Want);
    }
}

TEST_F(ProgramFilesTest, AHostPathIsReadAsATextFileOrReportedMissing) {
    const fs::path outside = fs::path(Drive.Root()).parent_path() / "elsewhere/HELP.TXT";
    Put(outside, "one\r\ntwo");
    DosFiles::TextFile file;
    DosFiles::ResetHost(file, outside.string());
    EXPECT_EQ(DosFiles::ReadString(file, 80), "one");
    // Reading stops at the line end, and SkipLine moves past the CR LF. The second line has none,
    // so the file is at its end right after "two".
    DosFiles::SkipLine(file);
    EXPECT_EQ(DosFiles::ReadString(file, 80), "two");
    EXPECT_TRUE(DosFiles::AtEnd(file));
    DosFiles::Close(file);
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);

    DosFiles::ResetHost(file, (outside.parent_path() / "NONE.TXT").string());
    // A file that could not be opened counts as being at its end, so a loop reading up to AtEnd
    // does nothing.
    EXPECT_TRUE(DosFiles::AtEnd(file));
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultBadName);
    DosFiles::ResetHost(file, outside.parent_path().string());
    // Which code a directory gives is left open; it just may not be success.
    EXPECT_NE(DosFiles::TakeResultCode(), DosFiles::ResultOk) << "a directory is no text file";
}

} // namespace
