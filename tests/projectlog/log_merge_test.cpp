// The merge of two copies of a log, over their common base or none, as a
// table of texts in and the text or the refusal out.
#include "projectlog/log_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ProjectLog;

std::string Line(const char* module, const char* date, const char* start, const char* finish,
                 const char* elapsed) {
    std::string line = SessionOpening(module, date, start);
    if (finish) line += SessionClosing(finish, elapsed);
    return line;
}
// A log of that title and total holding the lines, each given with its line end.
std::string Log(const char* total, const std::vector<std::string>& lines,
                const char* title = "ALPHA") {
    std::string log = NewLogText(title);
    log.replace(log.find(ZeroTotal), TotalLength, total);
    for (const std::string& l : lines) log += l;
    return log;
}

const std::string A = Line("DESIGN", "DEC 21, 2026", "09:00:00", "10:00:00", "01:00:00");
const std::string A2 = Line("DESIGN", "DEC 21, 2026", "09:00:00", "11:00:00", "02:00:00");
const std::string A3 = Line("MEETING", "DEC 21, 2026", "09:00:00", "10:00:00", "01:00:00");
const std::string B = Line("CODE", "DEC 21, 2026", "13:00:00", "14:30:00", "01:30:00");
const std::string C = Line("TEST", "DEC 22, 2026", "08:00:00", "08:30:00", "00:30:00");
const std::string D = Line("REVIEW", "DEC 22, 2026", "10:00:00", "12:00:00", "02:00:00");
const std::string E = Line("CALL", "DEC 22, 2026", "10:00:00", "10:15:00", "00:15:00");
const std::string Early = Line("PLAN", "DEC 20, 2026", "16:00:00", "17:00:00", "01:00:00");
const std::string OpenX = Line("DESIGN", "DEC 22, 2026", "14:00:00", nullptr, nullptr);
const std::string OpenY = Line("CODE", "DEC 22, 2026", "15:00:00", nullptr, nullptr);
const std::string EndedX = OpenX + SessionClosing("15:00:00", "01:00:00");
const std::string Note = "  called the client about the invoice\r\n";

// The same text with LF line ends.
std::string Lf(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

struct StringSink final : MergeSink {
    std::string Bytes;
    void Write(std::string_view b) override { Bytes += b; }
    void PutAt(size_t at, std::string_view b) override { Bytes.replace(at, b.size(), b); }
    uint8_t Failure() const override { return 0; }
};

struct Outcome {
    MergeResult Result;
    std::string Bytes;
};

Outcome Merge(std::optional<std::string> base, const std::string& ours, const std::string& theirs) {
    const std::string baseText = base.value_or("");
    TextLines b(baseText), o(ours), t(theirs);
    StringSink sink;
    Outcome out;
    out.Result = MergeLogs(base ? &b : nullptr, o, t, sink);
    out.Bytes = sink.Bytes;
    return out;
}

TEST(LogMergeTest, ThreeWayMergesAsTheRulesSay) {
    struct Case {
        const char* What;
        std::string Base, Ours, Theirs, Want;
    };
    const Case cases[] = {
        {"each side ended a session: both kept, by their start", Log("002:30:00", {A, B}),
         Log("004:30:00", {A, B, D}), Log("003:00:00", {A, B, C}), Log("005:00:00", {A, B, C, D})},
        {"the same session added on both sides is kept once", Log("001:00:00", {A}),
         Log("002:30:00", {A, B}), Log("002:30:00", {A, B}), Log("002:30:00", {A, B})},
        {"a line one side deleted stays deleted, the other's line added", Log("002:30:00", {A, B}),
         Log("001:00:00", {A}), Log("003:00:00", {A, B, C}), Log("001:30:00", {A, C})},
        {"a session amended on one side", Log("002:30:00", {A, B}), Log("003:30:00", {A2, B}),
         Log("003:00:00", {A, B, C}), Log("004:00:00", {A2, B, C})},
        {"a session amended alike on both sides", Log("002:30:00", {A, B}),
         Log("003:30:00", {A2, B}), Log("003:30:00", {A2, B}), Log("003:30:00", {A2, B})},
        {"amended on one side, deleted on the other: the amended line is added",
         Log("002:30:00", {A, B}), Log("003:30:00", {A2, B}), Log("001:30:00", {B}),
         Log("003:30:00", {A2, B})},
        {"a total carried by hand on one side survives", Log("001:00:00", {A}),
         Log("011:00:00", {A}), Log("002:30:00", {A, B}), Log("012:30:00", {A, B})},
        {"both sides carried hours by hand", Log("001:00:00", {A}), Log("003:00:00", {A}),
         Log("006:00:00", {A}), Log("008:00:00", {A})},
        {"the same start on both sides: ours first, then theirs", Log("001:00:00", {A}),
         Log("003:00:00", {A, D}), Log("001:15:00", {A, E}), Log("003:15:00", {A, D, E})},
        {"our open session stays the last line", Log("001:00:00", {A}),
         Log("001:00:00", {A, OpenX}), Log("002:30:00", {A, B}), Log("002:30:00", {A, B, OpenX})},
        {"their open session comes along, last", Log("001:00:00", {A}), Log("002:30:00", {A, B}),
         Log("001:00:00", {A, OpenY}), Log("002:30:00", {A, B, OpenY})},
        {"an open session one side ended is ended", Log("001:00:00", {A, OpenX}),
         Log("002:00:00", {A, EndedX}), Log("002:30:00", {A, B, OpenX}),
         Log("003:30:00", {A, B, EndedX})},
        {"the title the other side changed", Log("001:00:00", {A}), Log("001:00:00", {A}),
         Log("001:00:00", {A}, "ALPHA II"), Log("001:00:00", {A}, "ALPHA II")},
        {"a line added out of order goes to its place", Log("001:00:00", {A}),
         Log("002:00:00", {A, Early}), Log("002:30:00", {A, B}), Log("003:30:00", {Early, A, B})},
        {"a note stays after the line above it", Log("001:00:00", {A, Note}),
         Log("002:30:00", {A, Note, B}), Log("002:00:00", {A, Note, Early}),
         Log("003:30:00", {Early, A, Note, B})},
        {"line ends of any kind are the same lines; the result's are CR LF", Log("001:00:00", {A}),
         Log("002:30:00", {A, B}), Lf(Log("001:30:00", {A, C})), Log("003:00:00", {A, B, C})},
        {"a run of ^Z that ends a side is its end", Log("001:00:00", {A}),
         Log("002:30:00", {A, B}) + "\x1a\x1a", Log("001:00:00", {A}), Log("002:30:00", {A, B})},
    };
    for (const Case& c : cases) {
        const Outcome out = Merge(c.Base, c.Ours, c.Theirs);
        EXPECT_EQ(out.Result.Outcome, MergeOutcome::Merged) << c.What;
        EXPECT_EQ(out.Bytes, c.Want) << c.What;
    }
}

TEST(LogMergeTest, ThreeWayRefusals) {
    struct Case {
        const char* What;
        std::string Base, Ours, Theirs;
        MergeOutcome Want;
        MergeSide Side;
    };
    const std::string notALog = "Dear all,\r\nthe meeting is at ten.\r\n\r\n";
    const Case cases[] = {
        {"one session amended differently on both sides", Log("001:00:00", {A}),
         Log("002:00:00", {A2}), Log("001:00:00", {A3}), MergeOutcome::SessionConflict,
         MergeSide::Ours},
        {"two different open sessions", Log("001:00:00", {A}), Log("001:00:00", {A, OpenX}),
         Log("001:00:00", {A, OpenY}), MergeOutcome::OpenConflict, MergeSide::Ours},
        {"an open session ended on one side, another begun on the other",
         Log("001:00:00", {A, OpenX}), Log("002:00:00", {A, EndedX}), Log("001:00:00", {A, OpenY}),
         MergeOutcome::OpenConflict, MergeSide::Ours},
        {"the title changed differently", Log("001:00:00", {A}), Log("001:00:00", {A}, "ALPHA I"),
         Log("001:00:00", {A}, "ALPHA II"), MergeOutcome::TitleConflict, MergeSide::Ours},
        {"a base that is no log", notALog, Log("001:00:00", {A}), Log("001:00:00", {A}),
         MergeOutcome::NotALog, MergeSide::Base},
        {"theirs no log", Log("001:00:00", {A}), Log("001:00:00", {A}), notALog,
         MergeOutcome::NotALog, MergeSide::Theirs},
        {"an empty file", Log("001:00:00", {A}), "", Log("001:00:00", {A}), MergeOutcome::NotALog,
         MergeSide::Ours},
        {"only the head's first line", Log("001:00:00", {A}), Log("001:00:00", {A}), "   ALPHA\r\n",
         MergeOutcome::NotALog, MergeSide::Theirs},
        {"a total typed by hand", Log("001:00:00", {A}), Log("001:00:00", {A}),
         "   ALPHA\r\n  Time used so far :  3:15\r\n" + HeadingsLine() + "\r\n" + A,
         MergeOutcome::TotalUnreadable, MergeSide::Theirs},
        {"text after a ^Z", Log("001:00:00", {A}), Log("001:00:00", {A}) + "\x1a" + B,
         Log("001:00:00", {A}), MergeOutcome::EndMarkInside, MergeSide::Ours},
    };
    for (const Case& c : cases) {
        const Outcome out = Merge(c.Base, c.Ours, c.Theirs);
        EXPECT_EQ(out.Result.Outcome, c.Want) << c.What;
        EXPECT_EQ(out.Result.Side, c.Side) << c.What;
    }
    const Outcome amends =
        Merge(Log("001:00:00", {A}), Log("002:00:00", {A2}), Log("001:00:00", {A3}));
    EXPECT_EQ(amends.Result.Text, A.substr(0, A.size() - 2)) << "names BASE's line";
    EXPECT_EQ(Merge(Log("001:00:00", {A}), Log("001:00:00", {A}),
                    "   ALPHA\r\n  Time used so far :  3:15\r\n" + HeadingsLine() + "\r\n")
                  .Result.Text,
              "  3:15");
}

TEST(LogMergeTest, TwoWayTakesTheCopysLinesAndNamesWhatItLeaves) {
    struct Case {
        const char* What;
        std::string Ours, Theirs, Want;
        std::string TheirOpen, TheirTitle;
        long long Added;
    };
    const Case cases[] = {
        {"the copy's new sessions, and the total of ours plus theirs alone",
         Log("004:00:00", {A, B}), Log("003:00:00", {A, C, D}), Log("006:30:00", {A, B, C, D}), "",
         "", 2},
        {"nothing counts as removed: an amended line and its old one both stay",
         Log("002:00:00", {A2}), Log("001:00:00", {A}), Log("003:00:00", {A2, A}), "", "", 1},
        {"the copy's open session is not taken", Log("001:00:00", {A}),
         Log("001:00:00", {A, OpenY}), Log("001:00:00", {A}), OpenY, "", 0},
        {"an open session of the copy that ours ended is no loss", Log("002:00:00", {A, EndedX}),
         Log("001:00:00", {A, OpenX}), Log("002:00:00", {A, EndedX}), "", "", 0},
        {"our own open session stays last", Log("001:00:00", {A, OpenX}), Log("002:30:00", {A, B}),
         Log("002:30:00", {A, B, OpenX}), "", "", 1},
        {"the copy's title is not taken", Log("001:00:00", {A}),
         Log("002:30:00", {A, B}, "ALPHA II"), Log("002:30:00", {A, B}), "", "ALPHA II", 1},
    };
    for (const Case& c : cases) {
        const Outcome out = Merge(std::nullopt, c.Ours, c.Theirs);
        EXPECT_EQ(out.Result.Outcome, MergeOutcome::Merged) << c.What;
        EXPECT_EQ(out.Bytes, c.Want) << c.What;
        EXPECT_EQ(out.Result.TheirOpen, c.TheirOpen) << c.What;
        EXPECT_EQ(out.Result.TheirTitle, c.TheirTitle.empty() ? "" : TitleLine(c.TheirTitle))
            << c.What;
        EXPECT_EQ(out.Result.AddedSessions, c.Added) << c.What;
    }
}

TEST(LogMergeTest, UnchangedOnlyWhenOursStaysAsItIs) {
    const std::string ours = Log("002:30:00", {A, B});
    EXPECT_TRUE(Merge(std::nullopt, ours, Log("001:00:00", {A})).Result.Unchanged);
    EXPECT_TRUE(Merge(Log("001:00:00", {A}), ours, Log("001:00:00", {A})).Result.Unchanged);
    EXPECT_FALSE(
        Merge(std::nullopt, Log("002:00:00", {A, Early}), Log("001:00:00", {A})).Result.Unchanged)
        << "a line out of order moves";
    EXPECT_FALSE(Merge(Log("001:00:00", {A}), ours, Log("001:30:00", {A})).Result.Unchanged)
        << "the total moves by theirs's carried half hour";
}

// A side whose text is another at the second reading.
struct ChangingLines final : MergeLines {
    std::string A, B;
    TextLines First{A}, Second{B};
    int Restarts = 0;
    ChangingLines(std::string a, std::string b) : A(std::move(a)), B(std::move(b)) {}
    void Restart() override {
        ++Restarts;
        First.Restart();
        Second.Restart();
    }
    DosFiles::LineStep Next(std::string_view& line, bool& ended) override {
        return Restarts > 1 ? Second.Next(line, ended) : First.Next(line, ended);
    }
    uint8_t Failure() const override { return 0; }
};

TEST(LogMergeTest, ASideThatChangesBetweenItsReadingsIsRefused) {
    const std::string ours = Log("001:00:00", {A});
    for (const std::string& later :
         {Log("002:30:00", {A, B}), Log("000:00:00", {}), Log("002:00:00", {Early, A})}) {
        ChangingLines theirs(Log("001:00:00", {A, Early}), later);
        TextLines o(ours);
        StringSink sink;
        EXPECT_EQ(MergeLogs(nullptr, o, theirs, sink).Outcome, MergeOutcome::Changed) << later;
    }
}

} // namespace
