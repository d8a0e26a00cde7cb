/*
 * Tests the picker in layers: the arithmetic of HighlightTarget, drawing and highlight moves on
 * pages built by hand, key handling in NavigatePicker, and whole runs of RunPicker over a
 * temporary drive. Results are read back from the headless console as characters and colours. Keys
 * are either queued before the call or pushed by an idle hook, which runs when the picker waits
 * with no key queued; RunScripted turns that into a list of steps, one for each wait. Listing
 * order is not assumed, so a run that needs a certain entry looks up its number on the screen
 * first.
 */
#include "picker/picker.h"

#include "input/line_editor.h"
#include "platform/console/console.h"
#include "screen/text_format.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

using namespace TestSupport;
using Input::KeyCode;
using Picker::EntryPage;

// Entries run left to right in rows of five. Left and Right step by one and wrap at 1 and Count.
// Up and Down stay in their column; past its end they go to the last entry of the column before or
// the first of the column after, and wrap between the outer columns.
TEST(HighlightTargetTest, MovesAgainstCountAndCurrent) {
    struct Case {
        const char* Key;
        KeyCode Code;
        int Count;
        int Current;
        int Want;
    };
    // With 23 entries the last row holds 21 to 23. Up from 1 leaves column 1 for the bottom of
    // column 5, which is 20; Up from 3 goes to the bottom of column 2, which is 22. Down from 22
    // has no 27 to go to and moves to the top of column 3. With 3 entries, Down from 3 finds no
    // column 4 and returns to 1.
    const Case cases[] = {
        {"Left", Input::KeyLeft, 7, 1, 7},   {"Left", Input::KeyLeft, 7, 4, 3},
        {"Right", Input::KeyRight, 7, 7, 1}, {"Right", Input::KeyRight, 7, 3, 4},
        {"Up", Input::KeyUp, 3, 1, 3},       {"Up", Input::KeyUp, 23, 1, 20},
        {"Up", Input::KeyUp, 23, 3, 22},     {"Up", Input::KeyUp, 23, 12, 7},
        {"Up", Input::KeyUp, 3, 3, 2},       {"Up", Input::KeyUp, 1, 1, 1},
        {"Up", Input::KeyUp, 40, 1, 40},     {"Up", Input::KeyUp, 40, 2, 36},
        {"Down", Input::KeyDown, 23, 22, 3}, {"Down", Input::KeyDown, 23, 20, 1},
        {"Down", Input::KeyDown, 23, 23, 4}, {"Down", Input::KeyDown, 23, 18, 23},
        {"Down", Input::KeyDown, 3, 2, 3},   {"Down", Input::KeyDown, 3, 3, 1},
        {"Down", Input::KeyDown, 40, 36, 2}, {"Down", Input::KeyDown, 40, 40, 1},
        {"Home", Input::KeyHome, 23, 17, 1}, {"End", Input::KeyEnd, 23, 4, 23},
        {"End", Input::KeyEnd, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Picker::HighlightTarget(c.Code, c.Count, c.Current), c.Want)
            << c.Key << " from " << c.Current << " with Count " << c.Count;
}

// Names F1, F2, ... for files, D<n> for the entries listed in dirs.
EntryPage MakePage(int count, std::initializer_list<int> dirs = {}) {
    // PageNo, More and Current keep their defaults; a test that needs others sets them after this
    // call.
    EntryPage page;
    for (int n = 1; n <= count; ++n) {
        Picker::DirEntry& e = Picker::EntryAt(page, n);
        e.Name = "F" + std::to_string(n);
        e.Attr = DosFiles::AttrArchive;
        for (int d : dirs)
            if (d == n) e = {"D" + std::to_string(n), Picker::DirectoryAttr};
    }
    page.Count = static_cast<uint8_t>(count);
    return page;
}

// Screen row and first column of entry n's cell.
int CellRow(int n) {
    return 14 + Picker::RowOf(n);
}
int CellColumn(int n) {
    // Cells are 14 wide and start at 6, 20, 34, 48 and 62. Entry 7, the second in row 2, is at
    // column 20, row 16.
    return 6 + 14 * (Picker::ColumnOf(n) - 1);
}

// Opens the window itself, because these tests call DrawPage and MoveHighlight without RunPicker.
class PickerDrawTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Screen::OpenWindow(Screen::Window(Screen::PickerWindow));
    }
    // True when entry n's name shows in fore on back and the rest of its cell in slot 15.
    static bool CellColoured(int n, size_t nameLength, int fore, int back) {
        // end is the first cell after the name: a two-letter name in entry 1 covers columns 6 and
        // 7 and leaves 8 to 19. nameLength must stay under 14, or the second range has no cells.
        const int x = CellColumn(n), y = CellRow(n), end = x + static_cast<int>(nameLength);
        return AllColoured(x, y, end - 1, y, fore, back) && AllColoured(end, y, x + 13, y, 7, 0);
    }
};

TEST_F(PickerDrawTest, EightEntriesFillRowOneThenRowTwoAndClearTheRest) {
    // A full page first, so that whatever the shorter one fails to clear shows up in the blank
    // check.
    EntryPage full = MakePage(40);
    Picker::DrawPage(full);
    EntryPage page = MakePage(8, {2});
    Picker::DrawPage(page);

    std::string row1, row2;
    for (int n = 1; n <= 5; ++n) row1 += Screen::FitText(Picker::EntryAt(page, n).Name, 14);
    for (int n = 6; n <= 10; ++n) row2 += Screen::FitText(Picker::EntryAt(page, n).Name, 14);
    EXPECT_EQ(RowText(15, 6, 75), row1);
    EXPECT_EQ(RowText(16, 6, 75), row2);
    EXPECT_TRUE(AllBlank(2, 17, 79, 22)) << "nothing of the earlier page is left";
    EXPECT_EQ(page.Current, 1);
    // The foreground shows the kind of entry, 15 for a file and 14 for a directory; the background
    // shows the bar, 1 under it and 0 elsewhere.
    EXPECT_TRUE(CellColoured(1, 2, 15, 1)) << "file under the bar: slot 14";
    EXPECT_TRUE(CellColoured(2, 2, 14, 0)) << "directory: slot 11";
    EXPECT_TRUE(CellColoured(3, 2, 15, 0)) << "file: slot 12";
    EXPECT_EQ(CellAt(1, 14).Char, 0xC9) << "the frame stays";
}

TEST_F(PickerDrawTest, MoveHighlightRedrawsOnlyTheTwoCells) {
    EntryPage page = MakePage(8, {2});
    Picker::DrawPage(page);
    Picker::MoveHighlight(page, 2);
    EXPECT_EQ(page.Current, 2);
    EXPECT_TRUE(CellColoured(1, 2, 15, 0)) << "old entry back to slot 12";
    EXPECT_TRUE(CellColoured(2, 2, 14, 1)) << "directory under the bar: slot 13";

    // A cell whose name changed behind the picker's back shows whether it was redrawn.
    Picker::EntryAt(page, 5).Name = "XX";
    // The bar goes from 2 to 7, so entry 5 must keep its old F5 on the screen; a redraw of the
    // page would show XX.
    Picker::MoveHighlight(page, 7);
    EXPECT_EQ(RowText(15, CellColumn(5), CellColumn(5) + 1), "F5");
    EXPECT_TRUE(CellColoured(2, 2, 14, 0));
    EXPECT_TRUE(CellColoured(7, 2, 15, 1));
}

// Pages are filled by hand and no drive is set up, so the tests keep to keys that need no page
// read.
class NavigateTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Screen::OpenWindow(Screen::Window(Screen::PickerWindow));
    }
    const Picker::PickerRun Run{"C:\\DATA\\", "*.*", Picker::ListEverything};
};

TEST_F(NavigateTest, EmptyPageAcceptsOnlyEscAndEnterAndBothCancel) {
    for (KeyCode last : {Input::KeyEsc, Input::KeyEnter}) {
        EntryPage page = MakePage(0);
        page.More = 1; // must not matter: nothing is read from an empty page
        // These keys and the X and space after them must be read and dropped. KeysLeft being 0
        // below shows that they did not stay in the queue, and the bell count that they were
        // dropped without a sound.
        for (int scan : {77, 80, 81, 73, 79}) Headless::PushExtended(static_cast<uint8_t>(scan));
        Headless::PushKeys("X ");
        Headless::PushKey(last);
        EXPECT_EQ(Picker::NavigatePicker(page, Run), Input::CancelText);
        EXPECT_EQ(page.PageNo, 1);
        EXPECT_TRUE(AllBlank(2, 15, 79, 22)) << "no page was read or drawn";
        EXPECT_EQ(Headless::KeysLeft(), 0u);
    }
    EXPECT_EQ(Headless::BellCount(), 0);
}

TEST_F(NavigateTest, EnterOnDirectoryIsRefusedThenFileIsChosen) {
    EntryPage page;
    Picker::EntryAt(page, 1) = {"..", Picker::DirectoryAttr};
    Picker::EntryAt(page, 2) = {"X.LOG", DosFiles::AttrArchive};
    page.Count = 2;
    Picker::DrawPage(page);
    const std::string before = RowText(15);

    int step = 0;
    std::string message;
    int bellsAtMessage = -1;
    // The queued Enter hits ".." before any wait, so the first wait is the one for the message and
    // the second comes after ESC has closed it. Right then moves to entry 2 and Enter takes it.
    Headless::SetIdleHook([&] {
        if (step++ == 0) {
            message = RowText(25);
            bellsAtMessage = Headless::BellCount();
            Headless::PushKeys("\x1b");
        } else {
            EXPECT_EQ(RowText(15), before) << "the page stands as it was";
            Headless::PushExtended(77);
            Headless::PushKeys("\r");
        }
    });
    Headless::PushKeys("\r");
    const std::string chosen = Picker::NavigatePicker(page, Run);
    Headless::SetIdleHook(nullptr);

    EXPECT_EQ(bellsAtMessage, 1);
    EXPECT_EQ(message, Screen::FitText(Screen::CentreText("You can only select a file here--Press "
                                                          "ESC to continue."),
                                       79) +
                           " ");
    EXPECT_EQ(chosen, "C:\\DATA\\X.LOG");
}

TEST_F(NavigateTest, RefusalThenEscCancels) {
    EntryPage page;
    Picker::EntryAt(page, 1) = {"..", Picker::DirectoryAttr};
    page.Count = 1;
    Picker::DrawPage(page);
    Headless::PushKeys("\r\x1b\x1b"); // Enter, ESC for the message, ESC to quit
    EXPECT_EQ(Picker::NavigatePicker(page, Run), Input::CancelText);
    EXPECT_EQ(Headless::BellCount(), 1);
}

TEST_F(NavigateTest, PageTurnsThatCannotHappenLeaveThePage) {
    struct Case {
        const char* What;
        int16_t PageNo;
        uint8_t More;
        uint8_t Scan;
    };
    // Each case leaves one thing in the way: PgUp on page 1 has More set, and PgDn on the last
    // page number has it set too, so there the number alone must stop the turn.
    const Case cases[] = {
        {"PgUp on page 1", 1, 1, 73},
        {"PgDn with More 0", 2, 0, 81},
        {"PgDn on the last page number", Picker::LastPageNo, 1, 81},
    };
    for (const Case& c : cases) {
        EntryPage page = MakePage(40);
        page.PageNo = c.PageNo;
        page.More = c.More;
        Picker::DrawPage(page);
        // DrawPage puts Current on 1, so a bar on entry 9 shows whether the page was drawn again.
        Picker::MoveHighlight(page, 9);
        // Row 18 holds entries 16 to 20 and is also where the reading note appears, so a page read
        // could not go unnoticed there.
        const std::string before = RowText(18);
        Headless::PushExtended(c.Scan);
        Headless::PushKeys("\x1b");
        EXPECT_EQ(Picker::NavigatePicker(page, Run), Input::CancelText) << c.What;
        EXPECT_EQ(page.PageNo, c.PageNo) << c.What;
        EXPECT_EQ(page.Current, 9) << c.What << ": the highlight did not go back to entry 1";
        EXPECT_EQ(RowText(18), before) << c.What;
    }
}

// The names shown in the picker's cells, in entry order, up to the first empty cell.
std::vector<std::string> ShownNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= Picker::PageSize; ++n) {
        std::string cell = RowText(CellRow(n), CellColumn(n), CellColumn(n) + 13);
        // For a blank cell find_last_not_of gives npos, and npos + 1 is 0, so the whole string is
        // erased.
        cell.erase(cell.find_last_not_of(' ') + 1);
        if (cell.empty()) break;
        names.push_back(cell);
    }
    return names;
}

// Reads the number off the screen, since the directory order is not fixed. If the name is missing
// the test is marked failed and 1 is returned, so the script can still go on.
int EntryNumberOf(const std::string& name) {
    const std::vector<std::string> names = ShownNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    ADD_FAILURE() << name << " is not shown";
    return 1;
}

// From entry 1, n - 1 of these reach entry n; a count of 0 pushes nothing.
void PushRights(int count) {
    for (int i = 0; i < count; ++i) Headless::PushExtended(77);
}

// Runs the picker; each idle wait calls the next step, which looks at the
// screen and pushes keys. Fails when the picker waits after the last step.
std::string RunScripted(std::string_view dir, std::string_view mask, uint8_t mode,
                        std::vector<std::function<void()>> steps) {
    size_t next = 0;
    Headless::SetIdleHook([&] {
        // With no step left nothing is pushed, and the console throws OutOfKeys instead of waiting
        // for ever; the catch below makes that a failure and the result stays empty.
        if (next < steps.size()) steps[next++]();
    });
    std::string result;
    try {
        result = Picker::RunPicker(dir, mask, mode);
    } catch (const Headless::OutOfKeys&) {
        ADD_FAILURE() << "the picker waited for more keys after step " << next;
    }
    // The hook holds references to next and steps, which end with this call.
    Headless::SetIdleHook(nullptr);
    EXPECT_EQ(next, steps.size()) << "steps left over";
    return result;
}

class PickerRunTest : public ScreenTest {
  protected:
    TempDrive Drive;
    // What a run must leave behind: rows 14 to 25 blank in 7 on 0 and StatusWindow current,
    // whether a file was chosen or not.
    static void ExpectBottomBlank() {
        EXPECT_TRUE(AllBlank(1, 14, 80, 25));
        EXPECT_TRUE(AllColoured(1, 14, 80, 25, 7, 0));
        EXPECT_EQ(Screen::CurrentWindow(), Screen::Window(Screen::StatusWindow));
    }
};

TEST_F(PickerRunTest, TheReadingNoteIsOnTheTerminalWhileTheDirectoryIsRead) {
    Drive.WriteFile("A.LOG", "x");
    std::vector<std::string> sent;
    // Columns 30 to 49 are the 20 characters of the note. No key is awaited during the read, so an
    // idle hook would miss it; this hook sees what is sent out in between.
    Headless::SetPresentHook([&] { sent.push_back(RowText(18, 30, 49)); });
    RunScripted("C:\\", "*.*", Picker::ListEverything, {[] { Headless::PushKeys("\x1b"); }});
    Headless::SetPresentHook(nullptr);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "Reading directory...");
    EXPECT_NE(sent.back(), "Reading directory...") << "the page replaces it";
}

TEST_F(PickerRunTest, ShowsEntriesLegendAndRefusesDirectory) {
    Drive.MakeDir("DATA/SUB");
    Drive.WriteFile("DATA/A.LOG", "x");
    std::string legend, refusal;
    int bells = -1;
    const std::string result =
        RunScripted("C:\\DATA\\", "*.*", Picker::ListEverything,
                    {[&] {
                         const std::vector<std::string> names = ShownNames();
                         EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
                                   (std::multiset<std::string>{"..", "A.LOG", "SUB"}));
                         // Frame in slot 12, the note gone, entry 1 under the bar.
                         EXPECT_EQ(CellAt(1, 14).Char, 0xC9);
                         EXPECT_EQ(CellAt(80, 23).Char, 0xBC);
                         EXPECT_TRUE(AllColoured(1, 14, 80, 14, 15, 0));
                         EXPECT_TRUE(AllBlank(30, 18, 49, 18)) << "the reading note is gone";
                         const int sub = EntryNumberOf("SUB"), log = EntryNumberOf("A.LOG");
                         const int x = CellColumn(sub), y = CellRow(sub);
                         EXPECT_TRUE(AllColoured(x, y, x + 2, y, 14, sub == 1 ? 1 : 0));
                         EXPECT_TRUE(AllColoured(CellColumn(log), CellRow(log), CellColumn(log) + 4,
                                                 CellRow(log), 15, log == 1 ? 1 : 0));
                         legend = RowText(24);
                         EXPECT_TRUE(AllColoured(3, 24, 3, 24, 0, 7)) << "key in slot 4";
                         EXPECT_TRUE(AllColoured(4, 24, 4, 24, 7, 1)) << "label in slot 5";
                         EXPECT_TRUE(AllColoured(1, 24, 2, 24, 7, 1));
                         EXPECT_TRUE(AllColoured(75, 24, 80, 24, 7, 1))
                             << "the rest of the row in slot 5";
                         PushRights(sub - 1);
                         Headless::PushKeys("\r");
                     },
                     [&] {
                         refusal = RowText(25);
                         bells = Headless::BellCount();
                         Headless::PushKeys("\x1b");
                     },
                     [&] { Headless::PushKeys("\x1b"); }});
    EXPECT_EQ(result, Input::CancelText);
    EXPECT_EQ(legend,
              "  \x18-\x19-move to next item  PgUp-prev page  PgDn-next page  \x11\xD9-select  "
              "ESC-quit" +
                  std::string(4, ' '));
    EXPECT_EQ(refusal, Screen::FitText(Screen::CentreText("You can only select a file here--Press "
                                                          "ESC to continue."),
                                       79) +
                           " ");
    EXPECT_EQ(bells, 1);
    ExpectBottomBlank();
}

TEST_F(PickerRunTest, ChoosesAFileByItsFullPath) {
    Drive.MakeDir("DATA/SUB");
    Drive.WriteFile("DATA/X.LOG", "x");
    const std::string result = RunScripted("C:\\DATA\\", "*.*", Picker::ListEverything, {[&] {
                                               PushRights(EntryNumberOf("X.LOG") - 1);
                                               Headless::PushKeys("\r");
                                           }});
    EXPECT_EQ(result, "C:\\DATA\\X.LOG");
    ExpectBottomBlank();
}

TEST_F(PickerRunTest, NoMatchShowsNoFilesAndCancels) {
    Drive.WriteFile("A.LOG", "x");
    // Enter and ESC both cancel on an empty list, and the PgDn pushed before them has no effect.
    for (const char* last : {"\r", "\x1b"}) {
        std::string note;
        bool noteColour = false;
        const std::string result = RunScripted("C:\\", "*.XYZ", Picker::ListEverything, {[&] {
                                                   note = RowText(18, 30, 49);
                                                   // "No file(s)" is 10 characters, centred in the 20
                                                   // columns from 30, so it starts at 35 and ends at
                                                   // 44.
                                                   noteColour = AllColoured(35, 18, 44, 18, 11, 0);
                                                   Headless::PushExtended(81);
                                                   Headless::PushKeys(last);
                                               }});
        EXPECT_EQ(result, Input::CancelText);
        EXPECT_EQ(note, "     No file(s)     ") << "the reading note is gone";
        EXPECT_TRUE(noteColour) << "slot 6";
        ExpectBottomBlank();
    }
}

TEST_F(PickerRunTest, StepBackReadsTheSamePageAgain) {
    for (int i = 0; i < 120; ++i) Drive.WriteFile("F" + std::to_string(i) + ".LOG", "");
    std::vector<std::string> page2, page3, page2again;
    bool barOnFirst = false;
    RunScripted("C:\\", "*.*", Picker::ListFiles,
                {[&] { Headless::PushExtended(81); },
                 [&] {
                     page2 = ShownNames();
                     Headless::PushExtended(81);
                 },
                 [&] {
                     page3 = ShownNames();
                     // Leaves the bar on entry 4, so that finding it on entry 1 afterwards is the
                     // page turn's work.
                     PushRights(3);
                     Headless::PushExtended(73);
                 },
                 [&] {
                     page2again = ShownNames();
                     barOnFirst =
                         AllColoured(6, 15, 7, 15, 15, 1) && AllColoured(20, 15, 21, 15, 15, 0);
                     Headless::PushKeys("\x1b");
                 }});
    EXPECT_EQ(page2.size(), 40u);
    EXPECT_EQ(page3.size(), 40u);
    EXPECT_NE(page2, page3);
    EXPECT_EQ(page2again, page2);
    EXPECT_TRUE(barOnFirst) << "a page turn puts the highlight on entry 1";
}

TEST_F(PickerRunTest, PageNumbersGoOnPast255) {
    // 255 * 40 + 1 = 10201 files put one entry on page 256, a number that does not fit in 8 bits.
    constexpr int Files = 255 * Picker::PageSize + 1;
    for (int i = 0; i < Files; ++i) Drive.WriteFile("F" + std::to_string(i), "");
    size_t onLast = 0, backOne = 0;
    RunScripted("C:\\", "*.*", Picker::ListEverything,
                {[&] {
                     // From page 1, 255 turns end on page 256. The next step runs only when all of
                     // them have been used up.
                     for (int i = 0; i < 255; ++i) Headless::PushExtended(81);
                 },
                 [&] {
                     onLast = ShownNames().size();
                     Headless::PushExtended(81); // More is 0 on page 256: nothing happens
                     Headless::PushExtended(73);
                 },
                 [&] {
                     backOne = ShownNames().size();
                     Headless::PushKeys("\x1b");
                 }});
    EXPECT_EQ(onLast, 1u) << "page 256 holds the last entry";
    EXPECT_EQ(backOne, 40u) << "page 255 again";
}

TEST_F(PickerRunTest, AliasedHostNamesOpenTheirOwnFiles) {
    // Both names are too long for DOS and begin alike, so their short names must still be told
    // apart. Each round takes one entry, in whatever order they are listed; if both opened the
    // same file, the set of contents would hold one string instead of two.
    Drive.WriteFile("Quarterly report one.txt", "one\r\n");
    Drive.WriteFile("Quarterly report two.txt", "two\r\n");
    std::set<std::string> contents;
    for (int n = 1; n <= 2; ++n) {
        const std::string chosen = RunScripted("C:\\", "*.*", Picker::ListFiles, {[&] {
                                                   EXPECT_EQ(ShownNames().size(), 2u);
                                                   PushRights(n - 1);
                                                   Headless::PushKeys("\r");
                                               }});
        ASSERT_EQ(chosen.substr(0, 3), "C:\\");
        EXPECT_LE(chosen.size() - 3, 12u) << chosen << " is a DOS name";
        DosFiles::TextFile file;
        DosFiles::Assign(file, chosen);
        DosFiles::Reset(file);
        contents.insert(DosFiles::ReadString(file, 80));
        DosFiles::Close(file);
        EXPECT_EQ(DosFiles::TakeResultCode(), 0) << chosen;
    }
    EXPECT_EQ(contents, (std::set<std::string>{"one", "two"}));
}

TEST_F(PickerRunTest, TheEntryChosenAfterAStepBackIsTheFileListed) {
    // Host names unlike their DOS names, so only the host name the listing gave finds them.
    for (int i = 0; i < 120; ++i) Drive.WriteFile("long name " + std::to_string(i) + ".log", "");
    // Goes to page 3 and back to page 2, then takes entry 1, so the identity must be that of page
    // 2 as read again and not of page 3.
    const std::string chosen =
        RunScripted("C:\\", "*.*", Picker::ListFiles,
                    {[] { Headless::PushExtended(81); }, [] { Headless::PushExtended(81); },
                     [] { Headless::PushExtended(73); }, [] { Headless::PushKeys("\r"); }});
    // Must be read before the next run, which replaces it: the cancelled run below leaves Known
    // false.
    const DosFiles::FileId id = Picker::PickedIdentity();
    EXPECT_TRUE(id.Known);
    EXPECT_EQ(id.Host.substr(0, 10), "long name ");
    EXPECT_TRUE(DosFiles::StillNames(chosen, id)) << chosen;

    RunScripted("C:\\", "*.*", Picker::ListFiles, {[] { Headless::PushKeys("\x1b"); }});
    EXPECT_FALSE(Picker::PickedIdentity().Known) << "a cancel chose nothing";
}

} // namespace
