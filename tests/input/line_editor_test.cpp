/*
 * Tests the one-line editor behind Input::Prompt by queuing whole key sequences, then comparing
 * the returned text with what stands on the screen. Prompt's second argument is a row of the
 * prompt window, where row 1 is screen row 9.
 */
#include "input/line_editor.h"

#include "platform/console/console.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"

namespace {

using namespace TestSupport;

class LineEditorTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The base class has to prepare the screen first; the prompt rows then count from this
        // window's top.
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
    }
};

struct EditCase {
    const char* Name;
    std::string Keys;
    std::string Want;
    std::string Row; // screen row 9, columns 1..25
};

TEST_F(LineEditorTest, KeysOfTheEditor) {
    const std::string p = "Project filename:";
    // The prompt takes 17 columns, so Row shows 8 of the field and ALPHA.LOG appears as ALPHA.LO.
    // Some key strings are split because a hex escape would otherwise swallow a following b, d or
    // e.
    const EditCase cases[] = {
        {"lower case typed", "alpha.log\r", "ALPHA.LOG", p + "ALPHA.LO"},
        {"backspace", "abc\x08\x08x\r", "AX", p + "AX      "},
        {"backspace on empty", "\x08\x08q\r", "Q", p + "Q       "},
        {"ctrl-a clears", "abc\x01z\r", "Z", p + "Z       "},
        {"ctrl-u clears", "abc\x15\r", "", p + "        "},
        {"ctrl-x clears",
         "abc\x18"
         "de\r",
         "DE", p + "DE      "},
        {"escape cancels", "abc\x1b", Input::CancelText, p + "        "},
        {"enter on empty", "\r", "", p + "        "},
        {"space first", " a b\r", " A B", p + " A B    "},
        {"ignored keys",
         "a\t\x7f\xe9"
         "b\r",
         "AB", p + "AB      "},
    };
    for (const EditCase& c : cases) {
        // Remains of the previous case would otherwise show up in Row.
        Screen::EraseWindow(Screen::Window(Screen::PromptWindow));
        Headless::PushKeys(c.Keys);
        EXPECT_EQ(Input::Prompt(p, 1), c.Want) << c.Name;
        EXPECT_EQ(RowText(9, 1, 25), c.Row) << c.Name;
    }
}

TEST_F(LineEditorTest, ArrowsAndDeleteDoNothing) {
    Headless::PushKeys("ab");
    for (uint8_t scan : {72, 75, 77, 80, 71, 79, 83}) Headless::PushExtended(scan);
    Headless::PushKeys("\r");
    EXPECT_EQ(Input::Prompt("Rename to: ", 2), "AB");
    EXPECT_EQ(RowText(10, 1, 14), "Rename to: AB ");
}

TEST_F(LineEditorTest, FieldHolds55Characters) {
    // The field takes 55 and refuses the 56th, so the backspace leaves 54. Had the extra key been
    // kept unseen, 55 would come back.
    Headless::PushKeys(std::string(56, 'k') + "\x08\r");
    EXPECT_EQ(Input::Prompt("New project filename: ", 1), std::string(54, 'K'));
    Headless::PushKeys(std::string(60, 'm') + "\r");
    const std::string typed = Input::Prompt("Name of new project: ", 2);
    EXPECT_EQ(typed, std::string(55, 'M'));
    // The prompt is 21 characters long, so the field covers columns 22 to 76.
    EXPECT_EQ(RowText(10, 22, 76), std::string(55, 'M'));
    EXPECT_EQ(CellAt(77, 10).Char, ' ');
}

TEST_F(LineEditorTest, PromptColoursAndCursor) {
    Headless::PushKeys("ab\r");
    Input::Prompt("Rename to: ", 2);
    EXPECT_TRUE(AllColoured(1, 10, 11, 10, 11, 0));
    EXPECT_TRUE(AllColoured(12, 10, 13, 10, 7, 0));
    // Eleven columns of prompt and two of text leave the cursor on 14.
    EXPECT_EQ(Console::CursorColumn(), 14);
}

TEST_F(LineEditorTest, EmptyPromptCancelsWithoutWaiting) {
    // No key is queued here, so the cancel comes from the empty prompt itself.
    EXPECT_EQ(Input::Prompt("", 1), Input::CancelText);
    EXPECT_TRUE(AllBlank(1, 9, 80, 13));
}

} // namespace
