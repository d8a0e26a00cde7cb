// A host file read by lines, across its reads' edges, and a file replaced
// whole: never through a link, nothing left beside it.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host_lines.h"
#include "platform/dos/dos_locks.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace DosFiles;
using TestSupport::TempDrive;

// Every line of the file as "text|" (ended) or "text." (not), or the step that stopped it.
std::string Lines(const std::string& path) {
    HostLines file;
    if (OpenHostLines(file, path) != ResultOk) return "cannot open";
    std::string out;
    for (int pass = 0; pass < 2; ++pass) {
        RestartHostLines(file);
        std::string once;
        std::string_view line;
        bool ended = false;
        LineStep step;
        while ((step = NextHostLine(file, line, ended)) == LineStep::Line)
            once += std::string(line) + (ended ? "|" : ".");
        if (step == LineStep::TooLong) once += "too long";
        if (pass == 1 && once != out) return "a second reading gave " + once;
        out = once;
    }
    return out;
}

TEST(HostLinesTest, LinesEndAsATextFilesDoWhereverTheReadsEnd) {
    TempDrive drive;
    // Lines up to one byte short of the first read's 256 KiB, the last one cut there.
    std::string block, blockLines;
    for (int i = 0; i < 255; ++i) {
        block += std::string(1022, 'y') + "\r\n";
        blockLines += std::string(1022, 'y') + "|";
    }
    block += std::string(1023, 'x');
    blockLines += std::string(1023, 'x');
    struct Case {
        const char* What;
        std::string Bytes, Want;
    };
    const Case cases[] = {
        {"CR LF, LF and a lone CR", "a\r\nb\nc\rd", "a|b|c|d."},
        {"an empty file", "", ""},
        {"empty lines", "\r\n\n\r", "|||"},
        {"a run of ^Z that ends it", "a\r\n\x1a\x1a", "a|"},
        {"a ^Z with text after it",
         "a\x1a"
         "b\r\n",
         "a\x1a"
         "b|"},
        {"a CR LF split by the read", block + "\r\nz\r\n", blockLines + "|z|"},
        {"a CR at the end of the read, then another line", block + "\rz", blockLines + "|z."},
        {"a CR that ends the file", block + "\r", blockLines + "|"},
        {"a line longer than any log's", std::string(MaxHostLine + 1, 'y') + "\r\n", "too long"},
        {"the longest line there may be", std::string(MaxHostLine, 'y') + "\n",
         std::string(MaxHostLine, 'y') + "|"},
    };
    for (const Case& c : cases) {
        drive.WriteFile("f.log", c.Bytes);
        const std::string got = Lines(drive.HostPath("f.log"));
        EXPECT_TRUE(got == c.Want) << c.What << ": " << got.substr(0, 40) << "... (" << got.size()
                                   << " bytes, wanted " << c.Want.size() << ")";
    }
    EXPECT_EQ(Lines(drive.HostPath("gone.log")), "cannot open");
    drive.MakeDir("dir");
    EXPECT_EQ(Lines(drive.HostPath("dir")), "cannot open") << "a directory is no file";
}

TEST(ReplacementTest, PutInPlaceWholeOrNotAtAll) {
    TempDrive drive;
    const std::string path = drive.HostPath("ALPHA.LOG");
    drive.WriteFile("ALPHA.LOG", "old");
    chmod(path.c_str(), 0640);
    {
        Replacement r;
        ASSERT_EQ(BeginReplacement(r, path, SpareIn::BesideFile), ResultOk);
        WriteReplacement(r, "new ");
        WriteReplacement(r, "text");
        PutReplacementAt(r, 0, "NEW");
        EXPECT_EQ(drive.ReadFile("ALPHA.LOG"), "old") << "nothing changes before the rename";
        ASSERT_EQ(FinishReplacement(r), ResultOk);
    }
    EXPECT_EQ(drive.ReadFile("ALPHA.LOG"), "NEW text");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file's permission bits are kept";
    {
        Replacement r;
        ASSERT_EQ(BeginReplacement(r, path, SpareIn::BesideFile), ResultOk);
        WriteReplacement(r, "dropped");
    }
    EXPECT_EQ(drive.ReadFile("ALPHA.LOG"), "NEW text") << "one never finished changes nothing";
    EXPECT_EQ(drive.RootFiles(), std::vector<std::string>{"ALPHA.LOG"}) << "nothing left beside";
}

TEST(ReplacementTest, NeverThroughALinkNorIntoAFileThatCannotBeWritten) {
    TempDrive drive;
    drive.WriteFile("REAL.LOG", "real");
    ASSERT_EQ(symlink("REAL.LOG", drive.HostPath("LINK.LOG").c_str()), 0);
    EXPECT_TRUE(IsHostLink(drive.HostPath("LINK.LOG")));
    EXPECT_FALSE(IsHostLink(drive.HostPath("REAL.LOG")));
    Replacement r;
    EXPECT_EQ(BeginReplacement(r, drive.HostPath("LINK.LOG"), SpareIn::BesideFile),
              ResultAccessDenied);
    drive.WriteFile("RO.LOG", "read only");
    chmod(drive.HostPath("RO.LOG").c_str(), 0444);
    EXPECT_EQ(BeginReplacement(r, drive.HostPath("RO.LOG"), SpareIn::BesideFile),
              ResultAccessDenied);
    EXPECT_EQ(BeginReplacement(r, drive.HostPath("GONE.LOG"), SpareIn::BesideFile), ResultBadName);

    // A link put in the file's place while the new contents are written is left as it is.
    drive.WriteFile("SWAP.LOG", "swap");
    ASSERT_EQ(BeginReplacement(r, drive.HostPath("SWAP.LOG"), SpareIn::BesideFile), ResultOk);
    WriteReplacement(r, "new");
    ASSERT_EQ(unlink(drive.HostPath("SWAP.LOG").c_str()), 0);
    ASSERT_EQ(symlink("REAL.LOG", drive.HostPath("SWAP.LOG").c_str()), 0);
    EXPECT_NE(FinishReplacement(r), ResultOk);
    EXPECT_EQ(drive.ReadFile("REAL.LOG"), "real");
    EXPECT_TRUE(IsHostLink(drive.HostPath("SWAP.LOG")));
}

TEST(ReplacementTest, UnderTheLockTheSpareNameIsTheLockDirectorysOwn) {
    TempDrive drive;
    drive.WriteFile("ALPHA.LOG", "old");
    Lock lock;
    ASSERT_EQ(LockForWriting(lock, {"C:\\ALPHA.LOG"}).Outcome, LockOutcome::Held);
    Replacement r;
    ASSERT_EQ(BeginReplacement(r, drive.HostPath("ALPHA.LOG"), SpareIn::LockDirectory), ResultOk);
    WriteReplacement(r, "new");
    ASSERT_EQ(FinishReplacement(r), ResultOk);
    EXPECT_EQ(drive.ReadFile("ALPHA.LOG"), "new");
    EXPECT_FALSE(drive.Exists(".quorvant/replacing"));
    EXPECT_EQ(drive.RootFiles(), std::vector<std::string>{"ALPHA.LOG"});
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

} // namespace
