#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::TempDrive;
using namespace DosFiles;

class FilesTest : public ::testing::Test {
  protected:
    // Reads a text file as Print log does: lines of at most width, the rest skipped.
    std::vector<std::string> ReadLines(std::string_view name, int width) {
        std::vector<std::string> lines;
        TextFile file;
        Assign(file, name);
        Reset(file);
        while (!AtEnd(file) && lines.size() < 100) {
            lines.push_back(ReadString(file, width));
            SkipLine(file);
        }
        Close(file);
        return lines;
    }
    // The same through NextLine, which report and export read with; each line cut to width.
    // Read again with each read's lines in one loop, which a report's loop takes, the same.
    std::vector<std::string> ReadLinesFast(std::string_view name, size_t width) {
        std::vector<std::string> lines, inReads;
        TextFile file;
        Assign(file, name);
        Reset(file);
        std::string spill;
        std::string_view line;
        while (NextLine(file, spill, line, width) && lines.size() < 100)
            lines.emplace_back(line.substr(0, width));
        Close(file);
        Reset(file);
        const auto keep = [&](std::string_view kept) {
            inReads.emplace_back(kept.substr(0, width));
        };
        for (;;) {
            LinesInRead(file, width, keep);
            if (inReads.size() >= 100 || !NextLineRead(file, spill, line, width)) break;
            keep(line);
        }
        Close(file);
        if (inReads.size() > lines.size() && lines.size() == 100) inReads.resize(100);
        EXPECT_EQ(inReads, lines) << name;
        return lines;
    }
    // The same, reading on past each byte 26 that more text follows, which shows as "^Z".
    std::vector<std::string> ReadPastMarks(std::string_view name, size_t width) {
        std::vector<std::string> lines;
        TextFile file;
        Assign(file, name);
        Reset(file);
        std::string spill;
        std::string_view line;
        for (bool midLine = false; lines.size() < 100;) {
            while (NextLine(file, spill, line, width) && lines.size() < 100)
                lines.emplace_back(line.substr(0, width));
            if (!SkipEndMark(file, midLine)) break;
            lines.emplace_back(midLine ? "^Z in its line" : "^Z");
        }
        Close(file);
        return lines;
    }
    void AppendText(std::string_view name, std::string_view text) {
        TextFile file;
        Assign(file, name);
        Append(file);
        Write(file, text);
        Close(file);
    }
    TempDrive Drive;
};

using Lines = std::vector<std::string>;

TEST_F(FilesTest, LinesEndInCrLfLfOrCrAndTheFileEndsAtByte26) {
    Drive.WriteFile("A.TXT", "ONE\r\nTWO\nTHREE\rFOUR\r\n\r\nSIX\x1aJUNK\r\nMORE");
    EXPECT_EQ(ReadLines("A.TXT", 80), (Lines{"ONE", "TWO", "THREE", "FOUR", "", "SIX"}));
    EXPECT_EQ(ReadLinesFast("A.TXT", 80), ReadLines("A.TXT", 80));
    Drive.WriteFile("B.TXT", "NO LINE END");
    EXPECT_EQ(ReadLines("B.TXT", 80), (Lines{"NO LINE END"}));
    Drive.WriteFile("E.TXT", "");
    EXPECT_EQ(ReadLines("E.TXT", 80), Lines{});
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

TEST_F(FilesTest, ReadingGoesOnPastAByte26ThatTextFollows) {
    const std::string pad(80, 'P');
    struct Case {
        std::string Text;
        Lines Want;
    };
    const Case cases[] = {
        {"", {}},
        {"A\r\n\x1a", {"A"}},
        {"A\r\n\x1a\x1a\x1a", {"A"}},
        {"A\r\n\x1a\x1a"
         "B\r\nC",
         {"A", "^Z", "B", "C"}},
        {"A\x1a"
         "B\r\nC",
         {"A", "^Z in its line", "B", "C"}},
        {"A\r\n\x1a\r\nB", {"A", "^Z", "", "B"}},
        {"A\x1a\r\n", {"A", "^Z in its line", ""}},
        {"\x1a"
         "A",
         {"^Z", "A"}},
        // The run across the end of the first 64 KiB read, and one that begins the second.
        {std::string(65535, 'P') + "\x1a\x1a"
                                   "B",
         {pad, "^Z in its line", "B"}},
        {std::string(65535, 'P') + "\x1a\x1a", {pad}},
        {std::string(65534, 'P') + "\r\n\x1a"
                                   "B",
         {pad, "^Z", "B"}},
        {std::string(65536, 'P') + "\x1a"
                                   "B",
         {pad, "^Z in its line", "B"}},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("A.TXT", c.Text);
        EXPECT_EQ(ReadPastMarks("A.TXT", 80), c.Want) << c.Text.size() << " bytes";
    }
    EXPECT_EQ(TakeResultCode(), ResultOk);

    // Anywhere but at a byte 26 nothing is taken.
    Drive.WriteFile("B.TXT", "AB\r\n");
    TextFile file;
    Assign(file, "B.TXT");
    bool midLine = false;
    EXPECT_FALSE(SkipEndMark(file, midLine)) << "not open";
    TakeResultCode();
    Reset(file);
    EXPECT_FALSE(SkipEndMark(file, midLine));
    EXPECT_EQ(ReadString(file, 80), "AB");
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

TEST_F(FilesTest, LongLinesAreCutAndTheirRestSkippedAcrossReadChunks) {
    const std::string huge(70000, 'L');
    // The CR of the second line is the last byte of the first 64 KiB chunk, its LF the first of the
    // next.
    const std::string pad(65536 - 1 - 3 - 2, 'P');
    Drive.WriteFile("L.TXT", "ABC\r\n" + pad + "\r\nMID\r\n" + huge + "\r\nEND\r\n");
    EXPECT_EQ(ReadLines("L.TXT", 80),
              (Lines{"ABC", pad.substr(0, 80), "MID", huge.substr(0, 80), "END"}));
    EXPECT_EQ(ReadLinesFast("L.TXT", 80), ReadLines("L.TXT", 80));
    // Short lines across the chunk's end: one split in its text, one whose CR ends the chunk.
    Drive.WriteFile("M.TXT", std::string(65533, 'X') + "\r\nAB\r\n" + std::string(65531, 'Y') +
                                 "\r\nZZ\r\nEND");
    EXPECT_EQ(ReadLinesFast("M.TXT", 80), ReadLines("M.TXT", 80));
    EXPECT_EQ(ReadLinesFast("M.TXT", 80)[1], "AB");
    Drive.WriteFile("N.TXT", std::string(65531, 'Y') + "\r\nZZ\r\nEND");
    EXPECT_EQ(ReadLinesFast("N.TXT", 80), (Lines{std::string(80, 'Y'), "ZZ", "END"}));
    {
        // A line exactly one longer than asked for shows as too long.
        Drive.WriteFile("O.TXT", std::string(81, 'O') + "\r\nNEXT");
        TextFile file;
        Assign(file, "O.TXT");
        Reset(file);
        std::string spill;
        std::string_view line;
        ASSERT_TRUE(NextLine(file, spill, line, 80));
        EXPECT_EQ(line.size(), 81u);
        ASSERT_TRUE(NextLine(file, spill, line, 80));
        EXPECT_EQ(line, "NEXT");
        EXPECT_FALSE(NextLine(file, spill, line, 80));
        Close(file);
    }

    TextFile file;
    Assign(file, "L.TXT");
    Reset(file);
    EXPECT_EQ(ReadString(file, 2), "AB");
    EXPECT_EQ(ReadString(file, 5), "C") << "stops before the line end";
    EXPECT_EQ(ReadChar(file), '\r');
    EXPECT_EQ(ReadChar(file), '\n');
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

// NextLine, which finds a line's end with one search for its LF and one for a
// CR before it, reads the lines ReadString and SkipLine read: of every kind of
// line end, with a lone CR within a line, lines longer than asked for, a CR
// or an LF at the end of a 64 KiB read, and past each byte 26 that text follows.
TEST_F(FilesTest, NextLineReadsTheLinesReadStringReads) {
    std::mt19937 random(26);
    const auto pick = [&](uint32_t n) { return random() % n; };
    const char* ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "\r\r\n", ""};
    const auto readEach = [&](const std::string& name, size_t width) {
        std::vector<std::string> lines;
        TextFile file;
        Assign(file, name);
        Reset(file);
        while (!AtEnd(file)) {
            lines.push_back(ReadString(file, static_cast<int>(width)));
            SkipLine(file);
        }
        Close(file);
        return lines;
    };
    for (int round = 0; round < 8; ++round) {
        std::vector<std::string> pieces(1); // the text between runs of byte 26
        for (size_t size = 0; size < 150000;) {
            std::string& text = pieces.back();
            const uint32_t length = pick(8) == 0 ? pick(400) : pick(80);
            text.append(length, static_cast<char>('A' + pick(26)));
            if (length > 0 && pick(16) == 0) text[text.size() - 1 - pick(length)] = '\r';
            text += ends[pick(8)];
            size += length + 2;
            if (pick(400) == 0) pieces.emplace_back();
        }
        std::string whole;
        for (size_t i = 0; i < pieces.size(); ++i)
            whole += (i ? std::string(1 + pick(3), '\x1a') : "") + pieces[i];
        Drive.WriteFile("R.TXT", whole);
        std::vector<std::string> want;
        for (size_t i = 0; i < pieces.size(); ++i) {
            Drive.WriteFile("P.TXT", pieces[i]);
            for (std::string& line : readEach("P.TXT", 255)) want.push_back(std::move(line));
        }
        // Line by line, and each read's lines in one loop before the next line.
        for (const bool inRead : {false, true}) {
            std::vector<std::string> got;
            TextFile file;
            Assign(file, "R.TXT");
            Reset(file);
            std::string spill;
            std::string_view line;
            const auto keep = [&](std::string_view kept) { got.emplace_back(kept.substr(0, 255)); };
            for (bool midLine = false;;) {
                if (inRead) {
                    for (;;) {
                        LinesInRead(file, 255, keep);
                        if (!NextLineRead(file, spill, line, 255)) break;
                        keep(line);
                    }
                } else {
                    while (NextLine(file, spill, line, 255)) keep(line);
                }
                if (!SkipEndMark(file, midLine)) break;
            }
            Close(file);
            ASSERT_EQ(got, want) << "round " << round
                                 << (inRead ? ", a read's lines in one loop" : "");
        }
    }
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

// Every byte is read of a file of any size, read as it was opened or not; a
// file not read as opened is read on to what was added while it was open,
// before its last read and after it.
TEST_F(FilesTest, EveryByteIsReadWhateverTheSizeAndWhatIsAddedWhileOpen) {
    const auto readAll = [](TextFile& file) {
        std::string text, spill;
        std::string_view line;
        while (NextLine(file, spill, line, 1 << 20)) text.append(line).append("\n");
        return text;
    };
    const auto lines = [](size_t size) {
        std::string text;
        while (text.size() < size) text += std::string(9, 'x') + "\n";
        text.resize(size);
        if (size > 0) text.back() = '\n';
        return text;
    };
    for (const bool asOpened : {false, true}) {
        for (const size_t size : {0, 1, 65535, 65536, 65537, 131072, 200001}) {
            Drive.WriteFile("S.TXT", lines(size));
            TextFile file;
            Assign(file, "S.TXT");
            Reset(file);
            if (asOpened) ReadAsOpened(file);
            EXPECT_EQ(readAll(file), lines(size)) << size;
            Close(file);
        }
    }
    // Added after the first line was read: before the last read of a long
    // file, after the only read of a short one.
    for (const size_t size : {100, 65536, 100000}) {
        Drive.WriteFile("G.TXT", lines(size));
        TextFile file;
        Assign(file, "G.TXT");
        Reset(file);
        std::string spill;
        std::string_view line;
        ASSERT_TRUE(NextLine(file, spill, line, 10));
        const int fd = open(Drive.HostPath("G.TXT").c_str(), O_WRONLY | O_APPEND);
        ASSERT_EQ(write(fd, "more\n", 5), 5);
        close(fd);
        const std::string rest = readAll(file);
        ASSERT_GE(rest.size(), 5u) << size;
        EXPECT_EQ(rest.substr(rest.size() - 5), "more\n") << size;
        Close(file);
    }
    // A file small at its open, read in a chunk to its size, grown far past it.
    Drive.WriteFile("T.TXT", "first\n");
    TextFile file;
    Assign(file, "T.TXT");
    Reset(file);
    Drive.WriteFile("T.TXT", lines(200001));
    EXPECT_EQ(readAll(file), lines(200001));
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

// A file its first read took whole gives all its bytes, whatever of it was
// read as lines; one larger than a read, or not read yet, does not.
TEST_F(FilesTest, AFileReadWholeInItsFirstReadGivesAllItsBytes) {
    struct Case {
        const char* What;
        std::string Bytes;
        bool Whole;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"a line and more", "C:\\ALPHA.LOG 09:00:00\r\nmore\x1a after", true},
        {"the size of a read", std::string(65536, 'x'), false},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("S.TXT", c.Bytes);
        TextFile file;
        Assign(file, "S.TXT");
        Reset(file);
        std::string bytes = "unread";
        EXPECT_FALSE(ReadWhole(file, bytes)) << c.What << ": nothing read yet";
        ReadString(file, 20);
        EXPECT_EQ(ReadWhole(file, bytes), c.Whole) << c.What;
        if (c.Whole) {
            EXPECT_EQ(bytes, c.Bytes) << c.What;
        }
        Close(file);
    }
    // Grown since its open: what was read is no longer all of it.
    Drive.WriteFile("G.TXT", "first\n");
    TextFile file;
    Assign(file, "G.TXT");
    Reset(file);
    const int fd = open(Drive.HostPath("G.TXT").c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(write(fd, "more\n", 5), 5);
    close(fd);
    ReadString(file, 20);
    std::string bytes;
    EXPECT_FALSE(ReadWhole(file, bytes));
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

// A file opened without asking its type or size, as where its folder is
// locked, reads as one opened asking them: its bytes, or the failure its open
// would have had; a small one is read whole at once.
TEST_F(FilesTest, AFileAskedLateReadsAsOneAsked) {
    // A FIFO that a writer keeps open, bytes waiting in it, read after read.
    std::vector<int> writers;
    const auto MakeFifoHolding = [&](const char* name) {
        ASSERT_EQ(mkfifo(Drive.HostPath(name).c_str(), 0600), 0);
        const int fd = open(Drive.HostPath(name).c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "C:\\ALPHA.LOG 09:00:00\r\n", 23), 23);
        writers.push_back(fd);
    };
    std::string large;
    for (int i = 0; i < 3000; ++i) large += "line " + std::to_string(i) + "\r\n";
    struct Case {
        const char* What;
        std::function<void()> Make;
        bool WholeAtOnce;
    };
    const Case cases[] = {
        {"a line", [&] { Drive.WriteFile("F.TXT", "C:\\ALPHA.LOG 09:00:00\r\n"); }, true},
        {"empty", [&] { Drive.WriteFile("F.TXT", ""); }, true},
        {"a read's room exactly", [&] { Drive.WriteFile("F.TXT", std::string(4096, 'x')); }, false},
        {"larger than a read", [&] { Drive.WriteFile("F.TXT", large); }, false},
        {"a directory", [&] { Drive.MakeDir("F.TXT"); }, false},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(Drive.HostPath("F.TXT").c_str(), 0600), 0); }, false},
        {"a FIFO holding bytes", [&] { MakeFifoHolding("F.TXT"); }, false},
    };
    struct Read {
        std::string Text, Whole, RecordsWhole;
        long long Size = 0;
        uint8_t TextFailure = 0, RecordsFailure = 0;
        bool ReadWholeAtOnce = false;
    };
    const auto read = [](bool late) {
        Read r;
        TextFile text;
        Assign(text, "F.TXT");
        text.AskLate = late;
        Reset(text);
        while (!AtEnd(text)) r.Text += ReadChar(text);
        if (!ReadWhole(text, r.Whole)) r.Whole = "(not whole)";
        Close(text);
        r.TextFailure = TakeResultCode();
        RecordFile records;
        Assign(records, "F.TXT");
        records.AskLate = late;
        ResetReadOnly(records, 1);
        r.ReadWholeAtOnce = ReadWholeAtOnce(records, r.RecordsWhole, 4096);
        r.Size = FileSize(records);
        Close(records);
        r.RecordsFailure = TakeResultCode();
        return r;
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Drive.HostPath("F.TXT"));
        c.Make();
        const Read asked = read(false);
        EXPECT_FALSE(asked.ReadWholeAtOnce) << c.What << ": asked, it is not read so";
        Lock lock;
        ASSERT_EQ(LockForWriting(lock, {"F.TXT"}).Outcome, LockOutcome::Held);
        const Read late = read(true);
        EXPECT_EQ(late.Text, asked.Text) << c.What;
        EXPECT_EQ(late.Whole, asked.Whole) << c.What;
        EXPECT_EQ(late.TextFailure, asked.TextFailure) << c.What;
        EXPECT_EQ(late.Size, asked.Size) << c.What;
        EXPECT_EQ(late.RecordsFailure, asked.RecordsFailure) << c.What;
        EXPECT_EQ(late.ReadWholeAtOnce, c.WholeAtOnce) << c.What;
        EXPECT_EQ(late.RecordsWhole, asked.Text.substr(0, 4096)) << c.What;
    }
    for (const int fd : writers) close(fd);
}

// The file opened tells which host file it is: two names of one file alike.
TEST_F(FilesTest, AnOpenFileTellsWhichHostFileItIs) {
    Drive.WriteFile("A.TXT", "a\r\n");
    Drive.WriteFile("B.TXT", "a\r\n");
    ASSERT_EQ(link(Drive.HostPath("A.TXT").c_str(), Drive.HostPath("C.TXT").c_str()), 0);
    const auto identity = [](std::string_view name) {
        TextFile file;
        Assign(file, name);
        Reset(file);
        const std::pair<uint64_t, uint64_t> id{file.Device, file.Inode};
        Close(file);
        return id;
    };
    EXPECT_EQ(identity("A.TXT"), identity("C.TXT"));
    EXPECT_NE(identity("A.TXT"), identity("B.TXT"));
    EXPECT_NE(identity("A.TXT").second, 0u);
    // As the host's stat says it, which the names' identities are taken from.
    struct stat st;
    ASSERT_EQ(stat(Drive.HostPath("A.TXT").c_str(), &st), 0);
    EXPECT_EQ(identity("A.TXT"),
              std::make_pair(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)));
}

TEST_F(FilesTest, ReadCharGives26AtTheEndAndClosedFilesAreAtTheirEnd) {
    Drive.WriteFile("A.TXT", "X\x1aY");
    TextFile file;
    Assign(file, "A.TXT");
    Reset(file);
    EXPECT_EQ(ReadChar(file), 'X');
    EXPECT_EQ(ReadChar(file), 26);
    EXPECT_EQ(ReadChar(file), 26);
    EXPECT_TRUE(AtEnd(file));
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultOk);
    EXPECT_TRUE(AtEnd(file));
    EXPECT_EQ(ReadChar(file), 26);
    EXPECT_EQ(TakeResultCode(), ResultNotOpen);

    Assign(file, "MISSING.TXT");
    Reset(file);
    EXPECT_EQ(TakeResultCode(), ResultBadName);
    EXPECT_TRUE(AtEnd(file));
}

TEST_F(FilesTest, WritesAreRightAlignedAndReachTheFileAtFlush) {
    TextFile file;
    Assign(file, "OUT.TXT");
    Rewrite(file);
    Write(file, "AB", 5);
    WriteChar(file, 'X', 3);
    Write(file, "LONGER", 2);
    WriteChar(file, 'Z');
    EndLine(file);
    EXPECT_EQ(Drive.ReadFile("OUT.TXT"), "") << "nothing is written before Flush";
    Flush(file);
    EXPECT_EQ(Drive.ReadFile("OUT.TXT"), "   AB  XLONGERZ\r\n");
    Write(file, "MORE");
    Close(file);
    EXPECT_EQ(Drive.ReadFile("OUT.TXT"), "   AB  XLONGERZ\r\nMORE");
    EXPECT_EQ(TakeResultCode(), ResultOk);

    Write(file, "late");
    EXPECT_EQ(TakeResultCode(), ResultNotOpen);
    Rewrite(file);
    Close(file);
    EXPECT_EQ(Drive.ReadFile("OUT.TXT"), "") << "Rewrite empties an existing file";
}

TEST_F(FilesTest, AppendCutsOnlyARunOfByte26ThatEndsTheFile) {
    struct Case {
        std::string Old;
        std::string Want;
    };
    const std::string early = "A\x1a" + std::string(200, 'B');
    const std::string late = std::string(200, 'C') + "\x1aJUNK";
    const std::string session =
        "DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n";
    const std::string longRun = "A" + std::string(200, '\x1a');
    const Case cases[] = {
        {"", "+"},
        {"ABC", "ABC+"},
        {"ABC\x1a", "ABC+"},
        {"ABC\x1a\x1a\x1a", "ABC+"},
        {"ABC\x1a\x1aJUNK\x1a", "ABC\x1a\x1aJUNK+"},
        {"ABC\x1a\r\n", "ABC\x1a\r\n+"},
        {"ABC\r\n\x1a" + session, "ABC\r\n\x1a" + session + "+"},
        {early, early + "+"},
        {late, late + "+"},
        {longRun, longRun.substr(0, longRun.size() - 128) + "+"}, // cut within the window only
    };
    for (const Case& c : cases) {
        Drive.WriteFile("LOG.TXT", c.Old);
        AppendText("LOG.TXT", "+");
        EXPECT_EQ(Drive.ReadFile("LOG.TXT"), c.Want) << c.Old.size() << " bytes before";
    }
    EXPECT_EQ(TakeResultCode(), ResultOk);
    AppendText("NEW.TXT", "x");
    EXPECT_EQ(TakeResultCode(), ResultBadName);
    EXPECT_FALSE(Drive.Exists("NEW.TXT")) << "Append never creates";
}

TEST_F(FilesTest, ReadOnlyFilesCanBeReadButNotOpenedForWriting) {
    Drive.WriteFile("RO.TXT", "keep\r\n");
    chmod(Drive.HostPath("RO.TXT").c_str(), 0444);
    EXPECT_EQ(ReadLines("RO.TXT", 80), (Lines{"keep"}));
    EXPECT_EQ(TakeResultCode(), ResultOk);

    RecordFile record;
    Assign(record, "RO.TXT");
    Reset(record, 128);
    EXPECT_NE(TakeResultCode(), ResultOk) << "the existence test counts it as missing";
    ResetReadOnly(record, 1);
    char got[4] = {};
    ReadRecords(record, got, 4);
    EXPECT_EQ(TakeResultCode(), ResultOk);
    EXPECT_EQ(std::string(got, 4), "keep");
    WriteRecords(record, "x", 1);
    EXPECT_NE(TakeResultCode(), ResultOk);
    Close(record);
    Drive.MakeDir("DIR");
    for (const auto& [name, code] :
         {std::pair{"DIR", ResultAccessDenied}, {"NONE", ResultBadName}}) {
        Assign(record, name);
        ResetReadOnly(record, 1);
        EXPECT_EQ(TakeResultCode(), code) << name;
    }
    AppendText("RO.TXT", "x");
    EXPECT_EQ(TakeResultCode(), ResultAccessDenied);
    TextFile file;
    Assign(file, "RO.TXT");
    Rewrite(file);
    EXPECT_EQ(TakeResultCode(), ResultBadName);
    Erase("RO.TXT");
    EXPECT_EQ(TakeResultCode(), ResultAccessDenied);
    EXPECT_EQ(Drive.ReadFile("RO.TXT"), "keep\r\n");
}

TEST_F(FilesTest, RecordFilesReadAndWriteInPlace) {
    Drive.WriteFile("R.DAT", "0123456789");
    RecordFile file;
    Assign(file, "r.dat");
    Reset(file, 1);
    EXPECT_EQ(FileSize(file), 10);
    Seek(file, 4);
    char got[3] = {};
    ReadRecords(file, got, 3);
    EXPECT_EQ(std::string(got, 3), "456");
    ReadRecordsAt(file, 1, got, 2);
    EXPECT_EQ(std::string(got, 2), "12");
    ReadRecords(file, got, 1);
    EXPECT_EQ(got[0], '7') << "a read at a place leaves the position where it was";
    Seek(file, 2);
    WriteRecords(file, "XYZ", 3);
    Seek(file, 9);
    ReadRecords(file, got, 2);
    EXPECT_EQ(TakeResultCode(), ResultReadFault) << "a short read is a failure";
    Seek(file, 10);
    WriteRecords(file, "AB", 2);
    EXPECT_EQ(FileSize(file), 12) << "the size as written, not as opened";
    Truncate(file, 10);
    EXPECT_EQ(FileSize(file), 10);
    Close(file);
    EXPECT_EQ(Drive.ReadFile("R.DAT"), "01XYZ56789");

    Reset(file, 128);
    EXPECT_EQ(FileSize(file), 0);
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultOk);
    FileSize(file);
    EXPECT_EQ(TakeResultCode(), ResultNotOpen);
    Assign(file, "NONE.DAT");
    Reset(file, 128);
    EXPECT_EQ(TakeResultCode(), ResultBadName);
}

TEST_F(FilesTest, EraseAndRenameNeverTouchAnotherFile) {
    Drive.MakeDir("DATA");
    Drive.WriteFile("A.LOG", "a");
    Drive.WriteFile("b.log", "b");
    const std::string d = Drive.MapDrive('D');

    struct Step {
        const char* From;
        const char* To; // nullptr: erase
        uint8_t Code;
    };
    const Step steps[] = {
        {"A.LOG", "B.LOG", ResultBadName}, // taken, in another case
        {"NONE.LOG", "X.LOG", ResultBadName},
        {"A.LOG", "A.LOG", ResultBadName},
        {"A.LOG", "D:X.LOG", ResultNotSameDevice},
        {"A.LOG", "BAD NAME", ResultPathNotFound},
        {"A.LOG", "NODIR\\X.LOG", ResultPathNotFound},
        {"A.LOG", "c.log", ResultOk},
        {"C.LOG", "DATA\\MOVED.LOG", ResultOk},
        {"DATA", nullptr, ResultAccessDenied},
        {"NONE.LOG", nullptr, ResultBadName},
        {"b.LOG", nullptr, ResultOk},
    };
    for (const Step& s : steps) {
        if (s.To)
            Rename(s.From, s.To);
        else
            Erase(s.From);
        EXPECT_EQ(TakeResultCode(), s.Code) << s.From << " -> " << (s.To ? s.To : "erased");
    }
    EXPECT_FALSE(Drive.Exists("A.LOG"));
    EXPECT_FALSE(Drive.Exists("b.log"));
    EXPECT_EQ(Drive.ReadFile("DATA/MOVED.LOG"), "a");
    EXPECT_TRUE(std::filesystem::is_empty(d));
}

TEST_F(FilesTest, RenameTakesTheNewNameFromTheCurrentDirectory) {
    Drive.MakeDir("DATA");
    Drive.WriteFile("X.LOG", "x");
    ChangeDirectory("DATA");
    Rename("C:\\X.LOG", "Y.LOG");
    EXPECT_EQ(TakeResultCode(), ResultOk);
    EXPECT_EQ(Drive.ReadFile("DATA/Y.LOG"), "x");
}

TEST_F(FilesTest, CreateWholeNeverReplacesAndLeavesNothingElse) {
    CreateWhole("st_time.tmp", "C:\\A.LOG 09:15:00\r\n");
    EXPECT_EQ(TakeResultCode(), ResultOk);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "C:\\A.LOG 09:15:00\r\n");
    CreateWhole("ST_TIME.TMP", "other");
    EXPECT_EQ(TakeResultCode(), ResultBadName);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "C:\\A.LOG 09:15:00\r\n");
    CreateWhole("NODIR\\X.TMP", "x");
    EXPECT_EQ(TakeResultCode(), ResultBadName);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Drive.Root()))
        ++files;
    EXPECT_EQ(files, 1u) << "only ST_TIME.TMP, no file left aside";
}

TEST_F(FilesTest, HiddenFilesAreNeverReachedByAName) {
    Drive.WriteFile(".hidden", "secret");
    Drive.WriteFile(".profile.d", "p");
    // Their aliases, HIDDEN, and the name the old numbering gave.
    for (const char* name : {"HI0879~1", "PR4LOG~1.D", "HIDDEN", "HIDDEN~1"}) {
        TextFile file;
        Assign(file, name);
        Reset(file);
        EXPECT_EQ(TakeResultCode(), ResultBadName) << name;
        Erase(name);
        EXPECT_EQ(TakeResultCode(), ResultBadName) << name;
    }
    EXPECT_EQ(Drive.ReadFile(".hidden"), "secret");
    EXPECT_TRUE(Drive.Exists(".profile.d"));
}

TEST_F(FilesTest, TheFirstFailureStaysPendingUntilItIsTaken) {
    Erase("NONE.LOG");
    ChangeDirectory("Q:\\");
    ChangeDirectory("NOPE");
    EXPECT_EQ(TakeResultCode(), ResultBadName);
    EXPECT_EQ(TakeResultCode(), ResultOk);
    ChangeDirectory("NOPE");
    EXPECT_EQ(TakeResultCode(), ResultPathNotFound);
}

// A 64 KiB tmpfs as C:\FULL; only the super-user may mount one.
class DiskFullTest : public FilesTest {
  protected:
    void SetUp() override {
        Drive.MakeDir("FULL");
        Mount = Drive.HostPath("FULL");
        if (geteuid() != 0 || mount("tmpfs", Mount.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no small file system can be mounted here";
        Mounted = true;
    }
    void TearDown() override {
        if (Mounted) umount2(Mount.c_str(), MNT_DETACH);
    }
    void Fill() {
        const int fd = open((Mount + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'F');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, block.data(), 1) > 0) {
        }
        close(fd);
    }
    std::string Mount;
    bool Mounted = false;
};

TEST_F(DiskFullTest, AFailedWriteLeavesTheFileAtItsOldLength) {
    Drive.WriteFile("FULL/LOG.TXT", "OLD\r\n");
    Fill();
    // Larger than the free space in the log's last page, so the write ends short.
    AppendText("FULL\\LOG.TXT", std::string(20000, 'N'));
    EXPECT_EQ(TakeResultCode(), ResultDiskFull);
    EXPECT_EQ(Drive.ReadFile("FULL/LOG.TXT"), "OLD\r\n");

    TextFile file;
    Assign(file, "FULL\\NEW.TXT");
    Rewrite(file);
    Write(file, std::string(20000, 'N'));
    Close(file);
    EXPECT_EQ(TakeResultCode(), ResultDiskFull);
    EXPECT_EQ(Drive.ReadFile("FULL/NEW.TXT"), "");

    RecordFile record;
    Assign(record, "FULL\\LOG.TXT");
    Reset(record, 1);
    Seek(record, 5);
    const std::string more(20000, 'R');
    WriteRecords(record, more.data(), static_cast<int>(more.size()));
    Close(record);
    EXPECT_EQ(TakeResultCode(), ResultDiskFull);
    EXPECT_EQ(Drive.ReadFile("FULL/LOG.TXT"), "OLD\r\n");
}

// A tmpfs as C:\RO holding one file, then made read-only; only the super-user may mount one.
class ReadOnlyMountTest : public FilesTest {
  protected:
    void SetUp() override {
        Drive.MakeDir("RO");
        Mount = Drive.HostPath("RO");
        if (geteuid() != 0 || mount("tmpfs", Mount.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no file system can be mounted here";
        Mounted = true;
        Drive.WriteFile("RO/LOG.TXT", "LOG\r\n");
        if (mount("tmpfs", Mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
            GTEST_SKIP() << "the file system cannot be made read-only";
    }
    void TearDown() override {
        if (Mounted) umount2(Mount.c_str(), MNT_DETACH);
    }
    std::string Mount;
    bool Mounted = false;
};

TEST_F(ReadOnlyMountTest, RecordFilesOpenForReadingOnly) {
    RecordFile record;
    Assign(record, "RO\\LOG.TXT");
    Reset(record, 1);
    EXPECT_EQ(TakeResultCode(), ResultAccessDenied);
    ResetReadOnly(record, 1);
    EXPECT_EQ(FileSize(record), 5);
    Close(record);
    EXPECT_EQ(TakeResultCode(), ResultOk);
}

} // namespace
