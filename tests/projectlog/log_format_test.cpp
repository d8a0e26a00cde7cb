#include "projectlog/log_format.h"

#include <gtest/gtest.h>

namespace {

using namespace ProjectLog;

std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

TEST(LogFormatTest, TitleIsCentredByNameLength) {
    struct Case {
        size_t Length;
        size_t Blanks;
    };
    const Case cases[] = {{1, 39}, {5, 37}, {10, 34}, {11, 34}, {54, 12}, {55, 12}, {80, 1}};
    for (const Case& c : cases) {
        const std::string name(c.Length, 'N');
        EXPECT_EQ(TitleLine(name), Blanks(c.Blanks) + name) << "name of " << c.Length;
    }
}

TEST(LogFormatTest, HeadingsLineHasItsExactColumns) {
    const std::string want = Blanks(4) + "Module" + Blanks(9) + "Date" + Blanks(11) + "Start" +
                             Blanks(9) + "Finish" + Blanks(8) + "Elapsed Time";
    EXPECT_EQ(HeadingsLine(), want);
    EXPECT_EQ(want.size(), 74u);
}

TEST(LogFormatTest, NewLogOfWorkedExampleIs151Bytes) {
    const std::string text = NewLogText("ALPHA");
    EXPECT_EQ(text, Blanks(37) + "ALPHA\r\n" + "  Time used so far :000:00:00\r\n" +
                        HeadingsLine() + "\r\n");
    EXPECT_EQ(text.size(), 151u);
}

TEST(LogFormatTest, SessionLineOnDays7And17) {
    const std::string day7 = SessionOpening("DESIGN", "MAR 7, 1988", "09:15:00");
    EXPECT_EQ(day7, "DESIGN" + Blanks(9) + "MAR 7, 1988" + Blanks(6) + "09:15:00");
    EXPECT_EQ(day7.size(), 40u);
    const std::string closing = SessionClosing("10:45:30", "01:30:30");
    EXPECT_EQ(closing, Blanks(6) + "10:45:30" + Blanks(9) + "01:30:30\r\n");
    EXPECT_EQ((day7 + closing).size(), 73u);

    const std::string day17 = SessionOpening("DESIGN", "MAR 17, 1988", "09:15:00") + closing;
    EXPECT_EQ(day17.size(), 72u + 2u);
    EXPECT_EQ(day17.substr(15, 12), "MAR 17, 1988");
}

TEST(LogFormatTest, ModuleFieldKeepsAtLeastOneBlank) {
    EXPECT_EQ(SessionOpening("M", "JAN 1, 2000", "00:00:00").substr(0, 16), "M" + Blanks(14) + "J");
    const std::string fourteen(14, 'X');
    EXPECT_EQ(SessionOpening(fourteen, "JAN 1, 2000", "00:00:00").substr(0, 16), fourteen + " J");
}

TEST(LogFormatTest, StartTimeFileLine) {
    EXPECT_EQ(StartTimeLine("ALPHA.LOG", "09:15:00"), "ALPHA.LOG 09:15:00\r\n");
    EXPECT_EQ(StartTimeLine("C:\\WORK\\ALPHA.LOG", "23:59:30").size(), 17u + 11u);
}

TEST(LogFormatTest, StartTimeLineIsReadBack) {
    struct Case {
        std::string Line;
        bool Found;
        std::string Name;
        std::string Start;
    };
    const Case cases[] = {
        {"C:\\WORK\\ALPHA.LOG 09:15:00", true, "C:\\WORK\\ALPHA.LOG", "09:15:00"},
        {"A.LOG 09:15:00 trailing", true, "A.LOG", "09:15:00"},
        {"A.LOG 09:1", true, "A.LOG", "09:1"},
        {"A.LOG", false, "", ""},
        {"", false, "", ""},
        {" 09:15:00", false, "", ""},
        {std::string(80, 'N') + " 01:02:03", true, std::string(80, 'N'), "01:02:03"},
        // Too long to be a name: never cut into one.
        {std::string(81, 'N') + " 01:02:03", false, "", ""},
    };
    for (const Case& c : cases) {
        const StartTimeRecord r = ParseStartTimeLine(c.Line);
        EXPECT_EQ(r.Found, c.Found) << c.Line;
        EXPECT_EQ(r.FileName, c.Name) << c.Line;
        EXPECT_EQ(r.Start, c.Start) << c.Line;
    }
}

TEST(LogFormatTest, PiecesThatAreNotNumbersCountAsZero) {
    struct Case {
        std::string Piece;
        int32_t Value;
    };
    const Case cases[] = {{"07", 7}, {" 7", 7}, {"+5", 5}, {"-5", -5}, {"7 ", 0},
                          {"", 0},   {"  ", 0}, {"-", 0},  {"a1", 0},  {"123", 123}};
    for (const Case& c : cases) EXPECT_EQ(PieceValue(c.Piece), c.Value) << '"' << c.Piece << '"';
}

TEST(LogFormatTest, TimeConversions) {
    EXPECT_EQ(TimeToSeconds("23:59:59"), 86399);
    EXPECT_EQ(TimeToSeconds("10x45y30 and more"), 10 * 3600 + 45 * 60 + 30);
    EXPECT_EQ(TimeToSeconds("ab:cd:ef"), 0);
    EXPECT_EQ(TimeToSeconds("01:02"), 3720);
    for (int32_t s : {0, 59, 3600, 45296, 86399}) EXPECT_EQ(TimeToSeconds(SecondsToTime(s)), s);
    EXPECT_EQ(SecondsToTime(45296), "12:34:56");
}

TEST(LogFormatTest, DateTextsAndTheirDays) {
    struct Case {
        const char* Text;
        bool Date;
        int64_t Day; // since 1 January 1970
    };
    const Case cases[] = {
        {"JAN 1, 1970", true, 0},
        {"DEC 31, 1969", true, -1},
        {"MAR 7, 1988", true, 6640},
        {"MAR 07, 1988", true, 6640},
        {"FEB 29, 2000", true, 11016},
        {"FEB 29, 2004", true, 12477},
        {"JAN 17, 2021", true, 18644},
        {"FEB 28, 1900", true, -25509},
        {"JAN 1, 0001", true, -719162},
        {"MAR 1, 0001", true, -719103},
        {"DEC 31, 9999", true, 2932896},
        // Out of the calendar.
        {"FEB 29, 1900", false, 0},
        {"FEB 30, 2000", false, 0},
        {"APR 31, 2000", false, 0},
        {"JAN 0, 2000", false, 0},
        {"JAN 00, 2000", false, 0},
        {"JAN 32, 2000", false, 0},
        // Not in the shape a log writes.
        {"MAR  7, 1988", false, 0},
        {"MAR 7,  1988", false, 0},
        {"MAR 7 , 1988", false, 0},
        {"MAR 7,1988", false, 0},
        {"MAR7, 1988 ", false, 0},
        {"MAR 7, 1988 ", false, 0},
        {"MAR 7; 1988", false, 0},
        {"MAR 7, 198", false, 0},
        {"MAR 7, 19888", false, 0},
        {"MAR 7, 19A8", false, 0},
        {"MAR 1/, 1988", false, 0},
        {"MAR :, 1988", false, 0},
        {"mar 7, 1988", false, 0},
        {"XYZ 7, 1988", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        int64_t day = 0;
        ASSERT_EQ(DateTextDays(c.Text, day), c.Date) << '"' << c.Text << '"';
        if (c.Date) {
            EXPECT_EQ(day, c.Day) << c.Text;
        }
    }
}

TEST(LogFormatTest, ElapsedTimes) {
    struct Case {
        const char* Start;
        const char* Finish;
        const char* Elapsed;
    };
    const Case cases[] = {
        {"09:15:00", "10:45:30", "01:30:30"}, {"23:59:30", "00:00:10", "00:00:40"},
        {"10:00:00", "09:59:59", "23:59:59"}, {"12:00:00", "12:00:00", "00:00:00"},
        {"00:00:00", "10:00:00", "10:00:00"}, {"00:00:00", "23:59:59", "23:59:59"},
        {"08:20:15", "19:05:45", "10:45:30"}, {"xx:yy:zz", "00:01:00", "00:01:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElapsedTime(c.Start, c.Finish), c.Elapsed) << c.Start << " to " << c.Finish;
}

TEST(LogFormatTest, RunningTotalSums) {
    struct Case {
        const char* Old;
        const char* Elapsed;
        const char* New;
        bool Clamped;
    };
    const Case cases[] = {
        {"000:00:00", "01:30:30", "001:30:30", false},
        {"001:30:30", "00:00:00", "001:30:30", false},
        {"000:59:59", "00:00:01", "001:00:00", false},
        {"009:59:59", "00:00:01", "010:00:00", false},
        {"099:30:00", "00:30:00", "100:00:00", false},
        {"123:45:50", "23:59:59", "147:45:49", false},
        {"998:59:59", "00:00:01", "999:00:00", false},
        {"999:59:59", "00:00:00", "999:59:59", false},
        {"999:59:59", "00:00:01", "999:59:59", true},
        {"990:00:00", "23:00:00", "999:59:59", true},
        {"garbage!!", "01:02:03", "001:02:03", false},
        {"  5:07:xx", "00:00:01", "005:07:01", false},
    };
    for (const Case& c : cases) {
        const NewTotal t = AddedTotal(c.Old, c.Elapsed);
        EXPECT_EQ(t.Text, c.New) << c.Old << " + " << c.Elapsed;
        EXPECT_EQ(t.Clamped, c.Clamped) << c.Old << " + " << c.Elapsed;
    }
}

TEST(LogFormatTest, RunningTotalIsFoundOnLine2Only) {
    struct Case {
        std::string Head;
        size_t At;
        bool NeedMore;
    };
    const std::string fresh = NewLogText("ALPHA");
    const Case cases[] = {
        {fresh, 37 + 5 + 2 + 20, false},
        {"  A:B:C\r\n  Time used so far :000:00:00\r\n", 9 + 20, false},
        {"T\n:123456789\n", 3, false},
        {"T\r:123456789\r", 3, false},
        {"TITLE\r\nno total\r\nDESIGN 09:15:00      10:45:30\r\n", NoTotal, false},
        {"T\r\n:12345678\r\n", NoTotal, false},
        {"T\r\n:1234", NoTotal, true},
        {"TITLE WITHOUT END", NoTotal, true},
        {"T\r", NoTotal, true},
        {"", NoTotal, true},
    };
    for (const Case& c : cases) {
        bool needMore = false;
        EXPECT_EQ(LocateRunningTotal(c.Head, needMore), c.At) << c.Head;
        EXPECT_EQ(needMore, c.NeedMore) << c.Head;
    }
}

TEST(LogFormatTest, TotalLineIsReadAsItStands) {
    struct Case {
        std::string Line;
        TotalLineState State;
        int64_t Seconds;
        std::string Text;
        bool Shaped;
    };
    const std::string label(TotalLabel);
    const Case cases[] = {
        {label + "003:30:40", TotalLineState::Read, 3 * 3600 + 30 * 60 + 40, "003:30:40", true},
        {label + "999:59:59", TotalLineState::Read, 999 * 3600 + 59 * 60 + 59, "999:59:59", true},
        {label + "  3:30:40", TotalLineState::Damaged, 0, "  3:30:40", true},
        {label + "003-30-40", TotalLineState::Damaged, 0, "003-30-40", true},
        {label + "3:30:40", TotalLineState::Damaged, 0, "3:30:40", false},
        {label + "003:30:40 ", TotalLineState::Damaged, 0, "003:30:40 ", false},
        {label, TotalLineState::Damaged, 0, "", false},
        {"  Time used so far: 003:30:40", TotalLineState::Missing, 0, "", false},
        {"", TotalLineState::Missing, 0, "", false},
    };
    for (const Case& c : cases) {
        const TotalLineReading r = ReadTotalLine(c.Line);
        EXPECT_EQ(r.State, c.State) << c.Line;
        EXPECT_EQ(r.Seconds, c.Seconds) << c.Line;
        EXPECT_EQ(r.Text, c.Text) << c.Line;
        EXPECT_EQ(r.Shaped, c.Shaped) << c.Line;
    }
}

TEST(LogFormatTest, TotalLineIsPlacedAfterItsLabel) {
    struct Case {
        std::string Head;
        size_t At, End;
    };
    const Case cases[] = {
        {NewLogText("AB"), 38 + 2 + 2 + 20, 38 + 2 + 2 + 20 + 9},
        {"T\n  Time used so far :1:00\nX", 2 + 20, 2 + 20 + 4},
        {"T\r\n  Time used so far :", 3 + 20, 3 + 20},
        {"T\r\nTime used so far :000:00:00\r\n", NoTotal, NoTotal},
        {"  Time used so far :000:00:00\r\n", NoTotal, NoTotal},
        {"", NoTotal, NoTotal},
    };
    for (const Case& c : cases) {
        const TotalLinePlace p = LocateTotalLine(c.Head);
        EXPECT_EQ(p.At, c.At) << c.Head;
        EXPECT_EQ(p.End, c.End) << c.Head;
    }
}

} // namespace
