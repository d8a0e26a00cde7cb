/*
 * Types answers at the project prompt through a headless console and checks what
 * Picker::ResolveFileName makes of them on a temporary drive. ResolveTest lays out the
 * directories, and its Resolve queues the answer, lets an idle hook react to the picker or a
 * message, and returns a Seen record that the table-driven tests compare. The screen, the current
 * directories and the last resolved identity outlive one resolution, so the loops call FreshPrompt
 * before each case, and ResolvedIdentity speaks of the latest resolution. A separate small test
 * covers the adding and stripping of a trailing backslash.
 */
#include "picker/resolve_name.h"

#include "commands/commands.h"
#include "input/line_editor.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace {

using namespace TestSupport;

// The slash carries meaning at the edges. "C:\" is a root and is not stripped, because "C:" would
// mean the current directory of that drive. The empty path gets no slash, because that would turn
// the current directory into the root.
TEST(PathSlashTest, AddAndStrip) {
    struct Case {
        const char* Path;
        const char* Added;
        const char* Stripped;
    };
    const Case cases[] = {
        {"", "", ""},
        {"\\", "\\", "\\"},
        {"C:\\", "C:\\", "C:\\"},
        {"C:", "C:\\", "C:"},
        {"C:\\DATA", "C:\\DATA\\", "C:\\DATA"},
        {"C:\\DATA\\", "C:\\DATA\\", "C:\\DATA"},
        {"SUB\\", "SUB\\", "SUB"},
        {"..\\", "..\\", ".."},
        {"\\DATA\\", "\\DATA\\", "\\DATA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picker::AddSlash(c.Path), c.Added) << c.Path;
        EXPECT_EQ(Picker::StripSlash(c.Path), c.Stripped) << c.Path;
    }
}

// ResolveFileName reports a cancelled prompt, an abandoned picker and a refused name alike, as a
// string holding just the ESC character.
constexpr const char* Cancel = "\x1b";

// The current directory C:\DATA holds A.LOG and SUB (with B.LOG); the root holds
// ROOT.LOG; drive D has its current directory at D:\WORK.
class ResolveTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Drive.MakeDir("DATA/SUB");
        Drive.WriteFile("DATA/A.LOG", "a\r\n");
        Drive.WriteFile("DATA/SUB/B.LOG", "b\r\n");
        Drive.WriteFile("ROOT.LOG", "r\r\n");
        // MapDrive gives the host path behind the new drive, so WORK is made directly on the host.
        std::filesystem::create_directory(Drive.MapDrive('D') + "/WORK");
        DosFiles::ChangeDirectory("D:\\WORK");
        // C: comes last because CurrentDirectory(0) asks for the current drive, and the tests
        // expect that to be C: with D: waiting in D:\WORK.
        DosFiles::ChangeDirectory("C:\\DATA");
        ASSERT_EQ(DosFiles::TakeResultCode(), 0);
        ASSERT_EQ(DosFiles::CurrentDirectory(0), "C:\\DATA");
        FreshPrompt();
    }
    // Needed before each resolution in a loop: the one before leaves its echo on row 9, and an
    // abandoned picker leaves the status window selected.
    static void FreshPrompt() {
        Screen::EraseWindow(Screen::Window(Screen::PromptWindow));
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
    }

    // What one resolution showed on the way.
    struct Seen {
        std::string Result;
        std::string PromptRow;        // screen row 9 afterwards
        // Being a set, it ignores where in the grid an entry stood, and reading the same page
        // twice changes nothing.
        std::set<std::string> Listed; // the picker's entries, when it opened
        bool PickerOpened = false;
        std::string Message; // row 25 while a message waited
        std::string Legend;  // row 24 meanwhile
        int Bells = 0;
    };

    // Types answer at the command's prompt; pickerKeys are typed in the picker,
    // after whileListed, and ESC dismisses any message.
    Seen Resolve(uint8_t command, const std::string& answer, const std::string& pickerKeys,
                 const std::function<void()>& whileListed = nullptr) {
        Seen seen;
        // The bell counter runs on across resolutions, so only the difference counts for this one.
        const int bells = Headless::BellCount();
        // Plays the user once the queued keys are used up, telling from the screen what is being
        // waited for. If neither the picker nor a message is showing, it pushes nothing, and the
        // wait ends in the OutOfKeys exception caught below.
        Headless::SetIdleHook([&] {
            // Code 0x18 is the up arrow of code page 437; in column 3 of row 24 it marks the
            // picker's legend. This is tested before row 25, so text there counts as a message
            // only when the legend is not up.
            if (RowText(24, 3, 3) == "\x18") {
                seen.PickerOpened = true;
                // The page is a grid of 8 rows by 5 columns. Cells are 14 wide and start at
                // columns 6, 20, 34, 48 and 62, so the last one ends at column 75.
                for (int row = 15; row <= 22; ++row)
                    for (int x = 6; x <= 62; x += 14) {
                        std::string cell = RowText(row, x, x + 13);
                        // In a blank cell find_last_not_of returns npos, and npos + 1 is 0, so the
                        // whole cell is erased and then skipped as empty.
                        cell.erase(cell.find_last_not_of(' ') + 1);
                        if (!cell.empty()) seen.Listed.insert(cell);
                    }
                // Runs before the keys are pushed, so a change to the files falls after the page
                // was listed and before the choice is made.
                if (whileListed) whileListed();
                Headless::PushKeys(pickerKeys);
            } else if (!AllBlank(1, 25, 80, 25)) {
                seen.Message = RowText(25);
                // Kept so that a test can show row 24 was cleared of the picker's legend while the
                // message waited.
                seen.Legend = RowText(24);
                Headless::PushKeys("\x1b");
            }
        });
        // Queued before the call, so the prompt finds its answer and Enter at once and the hook
        // only has to deal with later waits.
        Headless::PushKeys(answer + "\r");
        try {
            // If the keys run out, Result stays empty, which is not the same as Cancel, so the
            // comparison in the caller fails as well.
            seen.Result = Picker::ResolveFileName(command);
        } catch (const Headless::OutOfKeys&) {
            ADD_FAILURE() << "waited for a key nobody expected: " << answer;
        }
        // The hook refers to locals of this function, so it has to go before the return, also
        // after the exception.
        Headless::SetIdleHook(nullptr);
        seen.PromptRow = RowText(9);
        seen.Bells = Headless::BellCount() - bells;
        return seen;
    }

    TempDrive Drive;
};

// The full 80 columns of row 9: the command's first prompt text, what follows it, and blanks to
// the end. Comparing the whole row also catches remains of a longer text.
std::string PromptLine(uint8_t command, const std::string& after) {
    return Screen::FitText(std::string(Commands::PromptTable[command].Prompt1) + after, 80);
}

// The Type command resolves its answer, while Start takes it as typed, wildcards included. For
// example, "D:X.LOG" becomes D:\WORK\X.LOG because D: stands in \WORK. "..\*.LOG" climbs from
// C:\DATA to the root and lists ROOT.LOG; ESC then gives Cancel, but the echo C:\*.LOG stays.
TEST_F(ResolveTest, TypedNamesResolveAgainstDrivesAndDirectories) {
    constexpr uint8_t Type = Commands::TypeProjectCommand, Start = Commands::StartProjectCommand;
    // What *.* shows in each directory. The root has no "..". Directories must match the mask too:
    // *.LOG in C:\DATA lists A.LOG, without ".." or SUB.
    const std::set<std::string> data{"..", "A.LOG", "SUB"}, sub{"..", "B.LOG"},
        root{"DATA", "ROOT.LOG"};
    struct Case {
        uint8_t Command;
        const char* Answer;
        const char* Want;
        const char* Echo;             // behind the prompt afterwards
        std::set<std::string> Listed; // empty: the picker did not open
        const char* Message = "";     // start of the message on row 25
        const char* PickerKeys = "\x1b";
    };
    // A file need not exist, but its directory must: NEW.LOG is accepted, while C:\NOPE\X.LOG and
    // the unmapped drive Q: bring an IO error and Cancel, with the failed name left in the echo.
    const Case cases[] = {
        {Type, "A.LOG", "C:\\DATA\\A.LOG", "C:\\DATA\\A.LOG", {}},
        {Type, "NEW.LOG", "C:\\DATA\\NEW.LOG", "C:\\DATA\\NEW.LOG", {}},
        {Type, "", Cancel, "C:\\DATA\\*.*", data},
        {Type, "*.LOG", Cancel, "C:\\DATA\\*.LOG", {"A.LOG"}},
        {Type, "*.LOG", "C:\\DATA\\A.LOG", "C:\\DATA\\A.LOG", {"A.LOG"}, "", "\r"},
        {Type, "SUB", Cancel, "C:\\DATA\\SUB\\*.*", sub},
        {Type, "SUB\\", Cancel, "C:\\DATA\\SUB\\*.*", sub},
        {Type, "SUB\\*.*", Cancel, "C:\\DATA\\SUB\\*.*", sub},
        {Type, "SUB\\B.LOG", "C:\\DATA\\SUB\\B.LOG", "C:\\DATA\\SUB\\B.LOG", {}},
        {Type, "C:", Cancel, "C:\\DATA\\*.*", data},
        {Type, "\\", Cancel, "C:\\*.*", root},
        {Type, "C:\\", Cancel, "C:\\*.*", root},
        {Type, "..", Cancel, "C:\\*.*", root},
        {Type, "..\\*.LOG", Cancel, "C:\\*.LOG", {"ROOT.LOG"}},
        {Type, "C:\\NOPE\\X.LOG", Cancel, "C:\\NOPE\\X.LOG", {}, "IO error #"},
        {Type, "D:X.LOG", "D:\\WORK\\X.LOG", "D:\\WORK\\X.LOG", {}},
        {Type, "Q:X.LOG", Cancel, "Q:X.LOG", {}, "IO error #"},
        {Start, "NEW.LOG", "NEW.LOG", "NEW.LOG", {}},
        {Start, "*.LOG", "*.LOG", "*.LOG", {}},
        {Start, "", Cancel, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + c.Answer + "\" to command " +
                     std::to_string(c.Command));
        FreshPrompt();
        const Seen seen = Resolve(c.Command, c.Answer, c.PickerKeys);
        EXPECT_EQ(seen.Result, c.Want);
        EXPECT_EQ(seen.PromptRow, PromptLine(c.Command, c.Echo));
        EXPECT_EQ(seen.PickerOpened, !c.Listed.empty());
        EXPECT_EQ(seen.Listed, c.Listed);
        // The message is centred on its row, so leading blanks are skipped, and only its start is
        // compared because an error number follows.
        if (*c.Message)
            EXPECT_EQ(seen.Message.substr(seen.Message.find_first_not_of(' '), strlen(c.Message)),
                      c.Message);
        else
            EXPECT_EQ(seen.Message, "");
        EXPECT_EQ(seen.Bells, *c.Message ? 1 : 0);
        // Listing another directory must not move the user: C: and D: (drive number 4) have to
        // stand where SetUp left them, which the later cases also build on.
        EXPECT_EQ(DosFiles::CurrentDirectory(0), "C:\\DATA");
        EXPECT_EQ(DosFiles::CurrentDirectory(4), "D:\\WORK");
        EXPECT_EQ(DosFiles::TakeResultCode(), 0) << "nothing left pending";
        // A picker abandoned leaves the status window selected; the dispatcher needs
        // the prompt window back only when it goes on asking.
        const bool abandoned = seen.PickerOpened && seen.Result == Cancel;
        EXPECT_EQ(Screen::CurrentWindow(),
                  Screen::Window(abandoned ? Screen::StatusWindow : Screen::PromptWindow));
    }
}

// No hook is set here and no Enter is queued, so ESC itself has to end the prompt. The letters
// typed before it must be gone from the row as well.
TEST_F(ResolveTest, EscAtThePromptCancelsWithoutEcho) {
    Headless::PushKeys("A.LOG\x1b");
    EXPECT_EQ(Picker::ResolveFileName(Commands::TypeProjectCommand), Cancel);
    EXPECT_EQ(RowText(9), PromptLine(Commands::TypeProjectCommand, ""));
}

TEST_F(ResolveTest, EchoCellsAndLongPaths) {
    Drive.MakeDir("DATA/SUB/DEEPER01/DEEPER02");
    DosFiles::ChangeDirectory("C:\\DATA\\SUB\\DEEPER01\\DEEPER02");
    // 30 characters with the final backslash, so a name of 50 letters makes a path of exactly 80.
    // The long names also show that nothing is shortened to eight letters and an extension.
    const std::string dir = "C:\\DATA\\SUB\\DEEPER01\\DEEPER02\\";
    struct Case {
        std::string Answer;
        std::string Want;
    };
    const Case cases[] = {
        {"A.LOG", dir + "A.LOG"},
        {std::string(30, 'N'), dir + std::string(30, 'N')},
        {std::string(50, 'L'), dir + std::string(50, 'L')}, // 80: the echo shows 55 of them
    };
    for (const Case& c : cases) {
        FreshPrompt();
        Headless::PushKeys(c.Answer + "\r");
        EXPECT_EQ(Picker::ResolveFileName(Commands::TypeProjectCommand), c.Want);
        // "Project to type: " is 17 characters: the echo fills columns 18..72.
        EXPECT_EQ(RowText(9, 18, 72), Screen::FitText(c.Want, 55)) << c.Answer;
        // The colour must cover the whole field, not just the text: the path to A.LOG is 35
        // characters long and ends at column 52, yet columns 53 to 72 are coloured too.
        EXPECT_TRUE(AllColoured(18, 9, 72, 9, 7, 0)) << "slot 15";
        EXPECT_TRUE(AllColoured(1, 9, 17, 9, 11, 0)) << "the prompt stays in slot 6";
        // Shows that the path of 80 characters is cut in the echo and does not run on to the end
        // of the row.
        EXPECT_TRUE(AllBlank(73, 9, 80, 9));
    }
}

// A full path may have 80 characters. Cutting a longer one would be dangerous, because the rest
// can name another file: ALPHABET in this directory makes 83, and its first 80 characters name the
// existing file ALPHA.
TEST_F(ResolveTest, APathThatDoesNotFitIsRefusedWholeNeverCut) {
    // The drive and eight parts of nine characters make 74, which leaves room for a backslash and
    // five more.
    const std::string deep =
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH";
    // The same directory as a host path below the root of the drive, for the TempDrive calls.
    const std::string host =
        "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
    ASSERT_EQ(deep.size(), 74u);
    Drive.MakeDir(host + "/II/JJJJJJ");
    Drive.WriteFile(host + "/ALPHA", "neighbour\r\n");
    Drive.WriteFile(host + "/BETA.LOG", "b\r\n");
    DosFiles::ChangeDirectory(deep);
    // The Right key arrives as two bytes, 0 and then 'M' (scan code 77). The length is given
    // because the string would otherwise end at the 0.
    const std::string right("\0M", 2);
    // The picker starts on "..", so one Right reaches ALPHA and two reach BETA.LOG.
    const std::set<std::string> listed{"..", "ALPHA", "BETA.LOG", "II"};
    constexpr uint8_t Zap = Commands::ZapProjectCommand;
    struct Case {
        const char* Answer;
        std::string Want;
        // Whole parts are kept from the end as long as they fit. C:\...\HHHHHHHH\II\JJJJJJ has 25
        // characters and stays, but with II\ABCDEFGH it would have 27, so HHHHHHHH goes too.
        std::string Refused; // the shortened path in the refusal; empty: none
        std::set<std::string> Listed = {};
        std::string PickerKeys = "\x1b";
    };
    // The length that counts is that of the finished path. "II" is a directory and gains \*.*,
    // which makes 81, and *.LOGS makes 81 as well. The mask *.* makes only 78, so the picker
    // opens; from there ALPHA makes 80 and is accepted, but BETA.LOG makes 83 and is refused after
    // the choice.
    const Case cases[] = {
        {"ALPHA", deep + "\\ALPHA", ""},
        {"ALPHA.LOG", Cancel, "C:\\...\\HHHHHHHH\\ALPHA.LOG"},
        {"..\\HHHHHHHH\\ALPHA.LOG", Cancel, "C:\\...\\HHHHHHHH\\ALPHA.LOG"},
        {"ALPHABET", Cancel, "C:\\...\\HHHHHHHH\\ALPHABET"},
        {"II", Cancel, "C:\\...\\HHHHHHHH\\II\\*.*"},
        {"II\\A", deep + "\\II\\A", ""},
        {"II\\ABCDEFGH", Cancel, "C:\\...\\II\\ABCDEFGH"},
        // A directory too deep to be searched is taken for a name, and refused as one.
        {"..\\HHHHHHHH\\II\\JJJJJJ", Cancel, "C:\\...\\HHHHHHHH\\II\\JJJJJJ"},
        {"*.*", deep + "\\ALPHA", "", listed, right + "\r"},
        {"*.*", Cancel, "C:\\...\\HHHHHHHH\\BETA.LOG", listed, right + right + "\r"},
        {"*.LOGS", Cancel, "C:\\...\\HHHHHHHH\\*.LOGS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer ") + c.Answer);
        FreshPrompt();
        const Seen seen = Resolve(Zap, c.Answer, c.PickerKeys);
        EXPECT_EQ(seen.Result, c.Want);
        EXPECT_EQ(seen.Listed, c.Listed);
        if (c.Refused.empty()) {
            EXPECT_EQ(seen.Message, "");
        } else {
            EXPECT_EQ(seen.Message,
                      Screen::FitText(Screen::CentreText("Cannot use a name so long: \"" +
                                                         c.Refused + "\"--Press ESC to continue."),
                                      80));
            EXPECT_EQ(seen.Legend, std::string(80, ' ')) << "row 24 stays the picker's";
            EXPECT_EQ(seen.Bells, 1);
            EXPECT_TRUE(AllBlank(1, 24, 80, 25));
            // A refusal gives the prompt window back even when the picker had been open, as with
            // BETA.LOG, unlike a picker left with ESC.
            EXPECT_EQ(Screen::CurrentWindow(), Screen::Window(Screen::PromptWindow));
        }
        // BETA.LOG is refused only after the picker has run, so the typed answer is not expected
        // on the row in that case.
        if (c.Listed.empty() && !c.Refused.empty()) {
            EXPECT_EQ(seen.PromptRow, PromptLine(Zap, c.Answer)) << "nothing echoed";
        }
        EXPECT_EQ(DosFiles::CurrentDirectory(0), deep);
        EXPECT_EQ(DosFiles::TakeResultCode(), 0) << "nothing left pending";
    }
    // The neighbour whose name a cut path would have hit still has its contents.
    EXPECT_EQ(Drive.ReadFile(host + "/ALPHA"), "neighbour\r\n");
}

// Listing C:\DATA takes the search away from the current directory, which must then be entered
// again. The limit of 80 for file names must not apply to that saved path.
TEST_F(ResolveTest, TheSavedDirectoryIsEnteredAgainWholeHoweverDeep) {
    const std::string host =
        "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
    // 86 characters; cut at 80 they would name the sibling JJ.
    Drive.MakeDir(host + "/II/JJ");
    // Both siblings exist, so going back to a cut path would succeed without an error. Only
    // comparing the directory afterwards can reveal it.
    Drive.MakeDir(host + "/II/JJJJJJJJ");
    const std::string deeper = "C:\\" + host + "/II/JJJJJJJJ";
    std::string dos = deeper;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    DosFiles::ChangeDirectory(dos);
    // Makes sure that the long directory is really current and reported whole before the
    // resolution is judged by it.
    ASSERT_EQ(DosFiles::CurrentDirectory(0), dos);
    const Seen seen = Resolve(Commands::TypeProjectCommand, "C:\\DATA\\*.*", "\x1b");
    EXPECT_TRUE(seen.PickerOpened);
    EXPECT_EQ(DosFiles::CurrentDirectory(0), dos);
    EXPECT_EQ(DosFiles::TakeResultCode(), 0);
}

// "session notes 1434.log" and "session notes 9881.log" share the hash digits of
// SENWNO: the one that sorts first is SENWNO~1.LOG.
TEST_F(ResolveTest, TheIdentityIsTheFileTheNameStoodForWhenShownNotAtEnter) {
    const std::string early = "session notes 1434.log", late = "session notes 9881.log";
    struct Case {
        const char* What;
        std::vector<std::string> Hosts;
        const char* Answer;
        const char* PickerKeys;       // empty: typed, the picker does not open
        std::function<void()> Change; // while the page is shown, or after a typed name
        std::string Want;             // the host file behind the name when shown
        const char* NowUnder;         // the name that leads to it afterwards; nullptr: none
    };
    // Returns the change for later use. The host name is captured by value because a string made
    // from a literal for this call is gone by the time the change runs. The file's contents are
    // its own name.
    const auto add = [&](const std::string& host) {
        return [=, this] { Drive.WriteFile("DATA/" + host, host); };
    };
    // The number in an alias depends on which files exist at the moment. With only the late file,
    // SENWNO~1.LOG is that file; once the early one is added, it takes ~1 and the late one moves
    // to ~2. In the second case the early file is removed, ~1 passes to the late one, and the
    // identity must still be the early file, which no name reaches any more.
    const Case cases[] = {
        {"a name sorting first joins the group while the page is shown",
         {late},
         "SENWNO~?.LOG",
         "\r",
         add(early),
         late,
         "SENWNO~2.LOG"},
        {"the listed file goes and another takes its alias",
         {early, late},
         "SENWNO~?.LOG",
         "\r",
         [&] { std::filesystem::remove(Drive.HostPath("DATA/" + early)); },
         early,
         nullptr},
        {"a case twin takes a typed name",
         {"Alpha.log"},
         "ALPHA.LOG",
         "",
         add("alpha.log"),
         "Alpha.log",
         "ALEO0F~1.LOG"},
        {"a name sorting first joins the group of a typed alias",
         {late},
         "SENWNO~1.LOG",
         "",
         add(early),
         late,
         "SENWNO~2.LOG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // All four possible files are removed, whichever the last case left, because a leftover
        // would shift the alias numbers. Removing a file that is not there is no error.
        for (const std::string& host :
             {early, late, std::string("Alpha.log"), std::string("alpha.log")})
            std::filesystem::remove(Drive.HostPath("DATA/" + host));
        for (const std::string& host : c.Hosts) Drive.WriteFile("DATA/" + host, host);
        FreshPrompt();
        const bool picked = *c.PickerKeys != '\0';
        const Seen seen = Resolve(Commands::ZapProjectCommand, c.Answer, c.PickerKeys,
                                  picked ? c.Change : nullptr);
        ASSERT_EQ(seen.PickerOpened, picked);
        ASSERT_EQ(seen.Result,
                  picked ? "C:\\DATA\\SENWNO~1.LOG" : std::string("C:\\DATA\\") + c.Answer);
        // For a typed name the change comes after the resolution but before the identity is read,
        // so an identity looked up only on request would find the wrong file.
        if (!picked) c.Change();

        const DosFiles::FileId id = Picker::ResolvedIdentity();
        EXPECT_TRUE(id.Known);
        EXPECT_EQ(id.Host, c.Want);
        EXPECT_FALSE(DosFiles::StillNames(seen.Result, id)) << "the name leads elsewhere now";
        if (c.NowUnder) {
            const std::string now = std::string("C:\\DATA\\") + c.NowUnder;
            EXPECT_TRUE(DosFiles::StillNames(now, id)) << now;
            // Equal inodes show that the new name leads to the very same file, not just to one of
            // a similar name.
            EXPECT_EQ(DosFiles::IdentityOf(now).Inode, id.Inode);
        }
        EXPECT_EQ(DosFiles::TakeResultCode(), 0);
    }
}

// An identity needs a resolved name and an existing file. NEW.LOG has no file yet, ESC and the
// missing directory give no name, and Start does not resolve its answer, so even the existing
// A.LOG stays unknown there.
TEST_F(ResolveTest, OnlyANameOfAnExistingFileResolvedNowHasAnIdentity) {
    constexpr uint8_t Type = Commands::TypeProjectCommand, Start = Commands::StartProjectCommand;
    const std::string right("\0M", 2);
    struct Case {
        uint8_t Command;
        const char* Answer;
        std::string PickerKeys;
        const char* Host; // nullptr: not Known
    };
    // Host is the bare file name without its directory: picking the second entry of SUB gives
    // B.LOG. Where no picker keys are given, a picker that opened would run out of keys and fail
    // the test.
    const Case cases[] = {
        {Type, "A.LOG", "", "A.LOG"},           {Type, "SUB\\*.*", right + "\r", "B.LOG"},
        {Type, "NEW.LOG", "", nullptr},         {Type, "*.LOG", "\x1b", nullptr},
        {Type, "C:\\NOPE\\X.LOG", "", nullptr}, {Start, "A.LOG", "", nullptr}, // taken as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        // Whatever the name resolved before leaves nothing behind.
        FreshPrompt();
        // Resolving an existing file first leaves a known identity behind, so a case that failed
        // to clear it would be noticed.
        Resolve(Type, "SUB\\B.LOG", "");
        ASSERT_TRUE(Picker::ResolvedIdentity().Known);
        FreshPrompt();
        Resolve(c.Command, c.Answer, c.PickerKeys);
        const DosFiles::FileId id = Picker::ResolvedIdentity();
        EXPECT_EQ(id.Known, c.Host != nullptr);
        if (c.Host) {
            EXPECT_EQ(id.Host, c.Host);
        }
    }
}

} // namespace
