#include "app/startup.h"

#include "app/menu.h"
#include "app/project_commands.h"
#include "input/keys.h"
#include "input/messages.h"
#include "platform/console/console.h"
#include "platform/dos/command_line.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "screen/corner_clock.h"
#include "screen/cursor.h"
#include "screen/shutdown.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

namespace App {

using namespace Commands;

namespace {

// Holds the command being run, so that MenuChoice can tell it to other code during a dispatch.
CommandCode Choice = QuitCommand;

constexpr std::string_view ProductName = "QUORVANT";
constexpr std::string_view MakerNotice1 = "Time logger for your projects";
constexpr std::string_view MakerNotice2 = "(c) 2026 The QUORVANT team";

// The program still starts, but says at once that no 8.3 name fits here.
void WarnIfTooDeep() {
    const std::string here = DosFiles::CurrentDirectory(0);
    if (Input::RoomForNames(here)) return;
    Input::Beep();
    Input::ShowMessage(Input::TooDeepText(here));
}

// The longest the menu waits for a lock, so its message comes within 2 s.
constexpr int MenuLockWaitMs = 1500;

// While the menu waits for a lock the corner clock goes on, and the keys typed
// meanwhile are taken in as they come, so an ESC and the key after it stay two
// keys, queued for the menu.
bool KeepScreenAlive(int waitedMs) {
    Screen::UpdateClock();
    Console::ShowScreen();
    Console::KeyWaiting();
    return waitedMs < MenuLockWaitMs;
}

} // namespace

bool WantsMonochrome() {
    const std::string arg = CommandLine::FirstArgument();
    // The blank stands in for a missing argument, so that [0] has a character to read and the
    // video mode decides. An argument such as "mono" counts by its first letter, M.
    const char first = Screen::UpperText(arg.empty() ? std::string(" ") : arg.substr(0, 1))[0];
    if (first == 'B' || first == 'M') return true;
    if (first == 'C') return false;
    return Console::GetVideoMode() != 3;
}

void ShowSplash() {
    const Screen::WindowSpec splash = Screen::Window(Screen::SplashWindow);
    Screen::OpenWindow(splash);
    Screen::WriteAt(ProductName, 1, 3, 2);
    Screen::WriteAt(VersionText, 1, 30, 2);
    Screen::WriteAt("IBM-PC and Compatibles", 1, 3, 3);
    Screen::WriteAt(MakerNotice1, 1, 3, 4);
    Screen::WriteAt(MakerNotice2, 1, 3, 5);
    for (int counter = 1;;) {
        Console::Pause(100);
        ++counter;
        // Starting from 1, the counter passes 15 after fifteen pauses of 100; a key ends the wait
        // sooner. The keys pressed are then read away so that they do not choose a menu command.
        if (counter > 15 || Console::KeyWaiting()) break;
    }
    while (Console::KeyWaiting()) Input::WaitKey(false);
    Screen::EraseWindow(splash);
}

void DrawTitleBar() {
    Screen::SelectWindow(Screen::Window(Screen::TitleWindow));
    // Padded to 66 characters so the bar is filled past the name.
    Screen::WriteAt(Screen::FitText("        " + std::string(ProductName), 66), 3, 1, 1);
}

void StartUp() {
    DosFiles::SetLockWaitHook(KeepScreenAlive);
    Screen::HideCursor();
    Console::ClearWindow();
    Screen::ForgetShownClock();
    if (WantsMonochrome()) Screen::UseMonoPalette();
    ShowSplash();
    DrawTitleBar();
    DrawMenu();
    Screen::UpdateClock();
    WarnIfTooDeep();
}

CommandCode MenuChoice() {
    return Choice;
}

void RunProgram() {
    StartUp();
    Choice = ReadMenuCommand();
    while (Choice != QuitCommand) {
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
        DispatchCommand(Choice);
        Screen::EraseWindow(Screen::Window(Screen::PromptWindow));
        ReportLatePrintJobs();
        Choice = ReadMenuCommand();
    }
    // A print job found failed only now is not lost: the shell keeps the line.
    Screen::ExitProgram(LatePrintJobText());
}

} // namespace App
