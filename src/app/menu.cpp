#include "app/menu.h"

#include "app/outcome_messages.h"
#include "app/project_commands.h"
#include "input/keys.h"
#include "input/line_editor.h"
#include "input/messages.h"
#include "input/viewer.h"
#include "picker/resolve_name.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/program_files.h"
#include "projectlog/session_directory.h"
#include "screen/text_output.h"
#include "screen/windows.h"

#include <array>

namespace App {

using namespace Commands;

namespace {

struct MenuItem {
    std::string_view Label;
    int Column;
    int Row;
};

constexpr std::array<MenuItem, 9> MenuItems{{
    {"Begin session", 3, 2},
    {"Start project", 20, 2},
    {"End session", 3, 3},
    {"Rename project", 20, 3},
    {"Print log", 3, 4},
    {"Zap project", 20, 4},
    {"Type project", 3, 5},
    {"Help", 20, 5},
    {"ESCape", 12, 6},
}};

void Refuse(const Commands::MessageText& message) {
    Input::Beep();
    Input::ShowMessage(message);
}

std::string HelpPath() {
    const std::string dir = DosFiles::CurrentDirectory(0);
    if (dir.size() < 4) return std::string(HelpFileName);
    return dir + "\\" + std::string(HelpFileName);
}

// The current directory's help file first, so a user's own stays in reach; then
// the one installed with the program, or lying beside it in a build tree.
// Found nowhere, the viewer reports the current directory's as missing.
void ShowHelp() {
    const std::string here = HelpPath();
    if (DosFiles::Probe(here) == DosFiles::FileState::Missing) {
        const std::string installed = ProgramFiles::FindDataFile(HelpFileName);
        if (!installed.empty()) return Input::ViewHostFile(installed);
    }
    Input::ViewFile(here);
}

} // namespace

void DrawMenu() {
    Screen::OpenWindow(Screen::Window(Screen::MenuWindow));
    for (const MenuItem& item : MenuItems) Screen::WriteMenuItem(item.Label, item.Column, item.Row);
}

CommandCode ReadMenuCommand() {
    static const Input::KeySet keys =
        Input::MakeKeySet({'B', 'R', 'T', 'E', 'P', 'S', 'H', 'Z', Input::KeyEsc});
    switch (Input::ReadKeyFrom(keys, false)) {
    case 'B':
        return BeginSessionCommand;
    case 'E':
        return EndSessionCommand;
    case 'P':
        return PrintLogCommand;
    case 'R':
        return RenameProjectCommand;
    case 'T':
        return TypeProjectCommand;
    case 'S':
        return StartProjectCommand;
    case 'H':
        return HelpCommand;
    case 'Z':
        return ZapProjectCommand;
    default:
        return QuitCommand;
    }
}

void DispatchCommand(CommandCode code) {
    if (code >= QuitCommand) return;
    if (code == BeginSessionCommand || code == EndSessionCommand) {
        // Every state of ST_TIME.TMP but the one the command needs is told before any prompt.
        if (const Commands::MessageText refusal = SessionRefusal(code == BeginSessionCommand);
            !refusal.Empty()) {
            Refuse(refusal);
            return;
        }
        // The same rule as the command line's begin: one session at a time down a tree.
        if (code == BeginSessionCommand)
            if (const std::string above = ProjectLog::SessionDirectoryAbove(); !above.empty()) {
                Refuse(Commands::Message(Commands::MessageId::StartedAbove, {above}));
                return;
            }
        if (code == EndSessionCommand) {
            RunEndSession();
            return;
        }
    }
    std::string name;
    if (code != HelpCommand) {
        name = Picker::ResolveFileName(code);
        if (name == Input::CancelText) return;
        // Start project takes the name as typed, so only its full form tells.
        if (code == StartProjectCommand && Input::RefuseNameTooLong(name)) return;
        if (code == StartProjectCommand && Input::FileExists(name)) {
            Refuse(AlreadyExistsText(name));
            return;
        }
        if (code == BeginSessionCommand && !Input::FileExists(name)) {
            Refuse(CannotFindFileText(name));
            return;
        }
        if (code == BeginSessionCommand) {
            const ProjectLog::LogCheckResult check = ProjectLog::CheckSessionLog(name);
            if (check.Check != ProjectLog::LogCheck::ProjectLog) {
                Refuse(LogCheckText(check, name, code));
                return;
            }
        }
    }
    std::string answer;
    const PromptSpec& spec = PromptTable[code];
    if (!spec.Prompt2.empty()) {
        answer = Input::Prompt(spec.Prompt2, 2);
        if (answer == Input::CancelText || answer.empty()) return;
        if (code == BeginSessionCommand && answer.size() > 14) answer.resize(14);
        if (code == RenameProjectCommand && Input::RefuseNameTooLong(answer)) return;
    }
    switch (code) {
    case BeginSessionCommand:
        RunBeginSession(name, answer, Picker::ResolvedIdentity());
        break;
    case PrintLogCommand:
        RunPrintLog(name);
        break;
    case RenameProjectCommand:
        RunRenameProject(name, answer, Picker::ResolvedIdentity());
        break;
    case TypeProjectCommand:
        Input::ViewFile(name);
        break;
    case StartProjectCommand:
        RunStartProject(name, answer);
        break;
    case HelpCommand:
        ShowHelp();
        break;
    case ZapProjectCommand:
        RunZapProject(name, Picker::ResolvedIdentity());
        break;
    default:
        break;
    }
}

} // namespace App
