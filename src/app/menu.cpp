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

// Apart from ESCape, each label begins with the key ReadMenuCommand takes for it, so a relabelled
// item needs its key and case changed there too.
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
    // Built once, on the first call. ESC has no case below and becomes quit by default, as would a
    // key added here without a case.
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

namespace {

// The steps of a menu command: what it refuses before any prompt, what it
// refuses of the name typed, what of the second answer, and what it runs.
// A step left null is none; a false from one has said why.
struct CommandSteps {
    bool (*Before)();
    bool Named; // asks for a file name first
    bool (*OfName)(const std::string& name);
    bool (*OfAnswer)(std::string& answer);
    void (*Run)(const std::string& name, const std::string& answer);
};

bool Refused(const Commands::MessageText& message) {
    if (message.Empty()) return false;
    Refuse(message);
    return true;
}

// Every state of ST_TIME.TMP but the one the command needs is told before any prompt.
bool SessionCanBegin() {
    if (Refused(SessionRefusal(true))) return false;
    // The same rule as the command line's begin: one session at a time down a tree.
    const std::string above = ProjectLog::SessionDirectoryAbove();
    return above.empty() || !Refused(Commands::Message(Commands::MessageId::StartedAbove, {above}));
}

bool SessionCanEnd() {
    return !Refused(SessionRefusal(false));
}

bool IsSessionLog(const std::string& name) {
    if (!Input::FileExists(name)) return !Refused(CannotFindFileText(name));
    const ProjectLog::LogCheckResult check = ProjectLog::CheckSessionLog(name);
    return check.Check == ProjectLog::LogCheck::ProjectLog ||
           !Refused(LogCheckText(check, name, BeginSessionCommand));
}

// Start project takes the name as typed, so only its full form tells.
bool IsNewName(const std::string& name) {
    if (Input::RefuseNameTooLong(name)) return false;
    return !Input::FileExists(name) || !Refused(AlreadyExistsText(name));
}

bool ModuleCut(std::string& answer) {
    if (answer.size() > 14) answer.resize(14);
    return true;
}

bool NewNameFits(std::string& answer) {
    return !Input::RefuseNameTooLong(answer);
}

constexpr std::array<CommandSteps, QuitCommand> Steps{{
    {SessionCanBegin, true, IsSessionLog, ModuleCut,
     [](const std::string& name, const std::string& module) {
         RunBeginSession(name, module, Picker::ResolvedIdentity());
     }},
    {SessionCanEnd, false, nullptr, nullptr,
     [](const std::string&, const std::string&) { RunEndSession(); }},
    {nullptr, true, nullptr, nullptr,
     [](const std::string& name, const std::string&) { RunPrintLog(name); }},
    {nullptr, true, nullptr, NewNameFits,
     [](const std::string& name, const std::string& to) {
         RunRenameProject(name, to, Picker::ResolvedIdentity());
     }},
    {nullptr, true, nullptr, nullptr,
     [](const std::string& name, const std::string&) { Input::ViewFile(name); }},
    {nullptr, true, IsNewName, nullptr,
     [](const std::string& name, const std::string& title) { RunStartProject(name, title); }},
    {nullptr, false, nullptr, nullptr, [](const std::string&, const std::string&) { ShowHelp(); }},
    {nullptr, true, nullptr, nullptr,
     [](const std::string& name, const std::string&) {
         RunZapProject(name, Picker::ResolvedIdentity());
     }},
}};
static_assert(Steps.size() == PromptTable.size(), "the steps of each menu command, in code order");

} // namespace

void DispatchCommand(CommandCode code) {
    if (code >= QuitCommand) return;
    const CommandSteps& steps = Steps[code];
    if (steps.Before != nullptr && !steps.Before()) return;
    std::string name;
    if (steps.Named) {
        name = Picker::ResolveFileName(code);
        if (name == Input::CancelText) return;
        if (steps.OfName != nullptr && !steps.OfName(name)) return;
    }
    std::string answer;
    if (const PromptSpec& spec = PromptTable[code]; !spec.Prompt2.empty()) {
        answer = Input::Prompt(spec.Prompt2, 2);
        if (answer == Input::CancelText || answer.empty()) return;
        if (steps.OfAnswer != nullptr && !steps.OfAnswer(answer)) return;
    }
    steps.Run(name, answer);
}

} // namespace App
