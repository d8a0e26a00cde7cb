/*
 * Runs Input::ViewFile on a temporary drive and a headless console and checks the screen at each
 * wait for a key. The fixture's idle hook copies rows 1 to 25 into Shots and then feeds the next
 * answer, so the number of shots is the number of waits. A test that cares which keys are pressed
 * fills Answers before it calls View, which returns once the viewer has closed; the shots are
 * compared after that. Two tests put in their own hook instead.
 */
#include "input/viewer.h"

#include "platform/console/console.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <array>
#include <deque>
#include <vector>

namespace {

using namespace TestSupport;

const std::string MoreLegend = "SPACE-next screen     ESC-exit";
const std::string EndLegend = "Any Key-exit   [ END OF FILE ]";

// The screen at one wait for a key.
struct Shot {
    // Index 0 stays empty so that an index is a screen row.
    std::array<std::string, 26> Rows; // 1-based
    std::string Text(int line) const { return Rows[10 + line].substr(1, 78); }
    std::string Legend() const { return Rows[25].substr(25, 30); }
};

class ViewerTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Headless::SetIdleHook([this] {
            Shot shot;
            for (int row = 1; row <= 25; ++row) shot.Rows[row] = RowText(row);
            Shots.push_back(shot);
            PushNextAnswer(Answers);
        });
    }
    // The hook captures this, so it must be gone before the fixture is.
    void TearDown() override { Headless::SetIdleHook(nullptr); }

    void View(const std::string& content) {
        Drive.WriteFile("VIEW.TXT", content);
        Input::ViewFile("C:\\VIEW.TXT");
    }

    // Closed: rows 10 to 25 blank again.
    void ExpectGone() const {
        EXPECT_TRUE(AllBlank(1, 10, 80, 25));
        EXPECT_TRUE(AllColoured(1, 10, 80, 25, 7, 0));
    }

    static std::string Lines(int first, int last) {
        std::string s;
        for (int i = first; i <= last; ++i) s += "LINE " + std::to_string(i) + "\r\n";
        return s;
    }
    // Pads to the 78 columns inside the frame. Text longer than 78 would make the unsigned
    // subtraction wrap, so longer text has to be cut instead.
    static std::string Shown(const std::string& text) {
        return text + std::string(78 - text.size(), ' ');
    }

    TempDrive Drive;
    std::deque<char> Answers;
    std::vector<Shot> Shots;
};

TEST_F(ViewerTest, EmptyFileShowsEmptyFrameAndWaitsForOneKey) {
    Answers = {'x'};
    View("");
    ASSERT_EQ(Shots.size(), 1u);
    const Shot& s = Shots[0];
    EXPECT_EQ(s.Rows[10], "\xDA" + std::string(78, '\xC4') + "\xBF");
    EXPECT_EQ(s.Rows[24], "\xC0" + std::string(78, '\xC4') + "\xD9");
    for (int line = 1; line <= 13; ++line) EXPECT_EQ(s.Text(line), Shown(""));
    EXPECT_EQ(s.Legend(), EndLegend);
    ExpectGone();
}

TEST_F(ViewerTest, ThirteenLinesFillOnePageWithTheEndLegend) {
    Answers = {' '};
    // Rows 11 to 23 hold 13 lines; the line break after the last one must not open a second page.
    View(Lines(1, 13));
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].Text(1), Shown("LINE 1"));
    EXPECT_EQ(Shots[0].Text(13), Shown("LINE 13"));
    EXPECT_EQ(Shots[0].Legend(), EndLegend);
    EXPECT_EQ(Shots[0].Rows[25].substr(0, 25), std::string(25, ' '));
    ExpectGone();
}

TEST_F(ViewerTest, FourteenthLineComesAloneOnTheNextPage) {
    // The first q turns the page, so a key other than SPACE does it too while more text follows.
    Answers = {'q', 'q'};
    View(Lines(1, 14));
    ASSERT_EQ(Shots.size(), 2u);
    EXPECT_EQ(Shots[0].Text(13), Shown("LINE 13"));
    EXPECT_EQ(Shots[0].Legend(), MoreLegend);
    EXPECT_EQ(Shots[1].Text(1), Shown("LINE 14"));
    for (int line = 2; line <= 13; ++line) EXPECT_EQ(Shots[1].Text(line), Shown(""));
    EXPECT_EQ(Shots[1].Legend(), EndLegend);
    ExpectGone();
}

TEST_F(ViewerTest, EscOnAMiddlePageCloses) {
    // Forty lines would need four pages (13, 13, 13, 1); ESC on the second leaves two shots.
    Answers = {' ', 27};
    View(Lines(1, 40));
    ASSERT_EQ(Shots.size(), 2u);
    EXPECT_EQ(Shots[1].Text(1), Shown("LINE 14"));
    EXPECT_EQ(Shots[1].Legend(), MoreLegend);
    ExpectGone();
}

TEST_F(ViewerTest, LegendAndTextColours) {
    // Proves that the hook ran; otherwise its checks could be skipped without a failure.
    bool checked = false;
    Headless::SetIdleHook([&checked] {
        EXPECT_TRUE(AllColoured(26, 25, 30, 25, 0, 7)) << "SPACE in slot 4";
        EXPECT_TRUE(AllColoured(31, 25, 47, 25, 7, 1)) << "its label in slot 5";
        EXPECT_TRUE(AllColoured(48, 25, 50, 25, 0, 7)) << "ESC in slot 4";
        EXPECT_TRUE(AllColoured(51, 25, 55, 25, 7, 1)) << "its label in slot 5";
        EXPECT_TRUE(AllColoured(2, 11, 7, 11, 10, 0)) << "text in slot 10";
        checked = true;
        Headless::PushKey(27);
    });
    View(Lines(1, 20));
    EXPECT_TRUE(checked);
}

TEST_F(ViewerTest, LongLineShowsItsFirst78AndTheNextLineFollows) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('0' + i % 10));
    View(hundred + "\r\nNEXT\r\n");
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].Text(1), hundred.substr(0, 78));
    EXPECT_EQ(Shots[0].Rows[11][79], '\xB3') << "frame kept";
    EXPECT_EQ(Shots[0].Text(2), Shown("NEXT"));
}

TEST_F(ViewerTest, ControlBytesAreShownAsGlyphs) {
    // Twenty bytes must take twenty cells, tab and escape included, with 58 blanks after them.
    const std::string raw = "\x1b[2J\x1b[31mRED\a\tTAB\x0c\x08X";
    View(raw + "\r\nAFTER\r\n");
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].Text(1), Shown(raw));
    EXPECT_EQ(Shots[0].Text(2), Shown("AFTER"));
    EXPECT_EQ(Shots[0].Rows[1].substr(0, 60), std::string(60, ' ')) << "screen not cleared";
}

TEST_F(ViewerTest, MissingFileIsReportedAndNothingDrawn) {
    // Answers with ESC, since that is the key the message asks for.
    Headless::SetIdleHook([this] {
        Shot shot;
        for (int row = 1; row <= 25; ++row) shot.Rows[row] = RowText(row);
        Shots.push_back(shot);
        Headless::PushKey(27);
    });
    Input::ViewFile("C:\\WORK\\QUORVA.HLP");
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_NE(Shots[0].Rows[25].find("Cannot find \"C:\\WORK\\QUORVA.HLP\"--Press ESC"),
              std::string::npos);
    EXPECT_TRUE(AllBlank(1, 10, 80, 23));
    EXPECT_EQ(Headless::BellCount(), 1);
}

} // namespace
