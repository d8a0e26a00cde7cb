/*
 * Decides what the process was started for and hands over: to a subcommand, to an option that only
 * prints, or to the full-screen program. The settings go into the environment before any of the
 * three runs. On the full-screen path the drives start before the backend opens, so their failure
 * is still told on plain stderr.
 */
#include "app/cli/cli.h"
#include "app/outcome_messages.h"
#include "app/program_options.h"
#include "app/startup.h"
#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/console/terminal_text.h"
#include "platform/dos/command_line.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/program_files.h"
#include "platform/dos/settings_file.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

void Say(const std::string& text) {
    std::fprintf(stderr, "quorvant: %s\n", TerminalText::Escaped(text).c_str());
}

// The settings file read into the environment, its faults told; a first
// command line with no drive anywhere is told where to keep one.
void LoadSettings(bool commandLine) {
    const SettingsFile::Loaded loaded = SettingsFile::Load();
    for (const SettingsFile::Problem& p : loaded.Problems)
        Say(loaded.Path + (p.Line > 0 ? ":" + std::to_string(p.Line) : "") + ": " + p.What +
            (p.Line > 0 ? "; the line is passed over" : "; it is not read"));
    // FirstTime stands last, so it is asked only when the hint would otherwise be shown.
    if (commandLine && !loaded.Found && !SettingsFile::AnyDriveSet() &&
        SettingsFile::FirstTime("drive-hint"))
        Say("no drive is mapped, so C: is the whole of /; to keep your logs on a drive of "
            "their own, write QUORVANT_DRIVE_C=/path/to/them in " +
            (loaded.Path.empty() ? std::string("~/.config/quorvant/config") : loaded.Path) +
            " (said once)");
}

} // namespace

int main(int argc, char** argv) {
    ProgramFiles::NoteInvocation(argc > 0 ? argv[0] : nullptr);
    const bool subcommand = argc >= 2 && Cli::IsSubcommand(argv[1]);
    LoadSettings(subcommand && std::string_view(argv[1]) != "help");
    if (subcommand) return Cli::Run(argc, argv);
    if (int status = 0; App::HandleOptions(argc, argv, status)) return status;
    if (argc >= 2 && Cli::RefusedFirstWord(argv[1])) return 2;
    CommandLine::Set(argc, argv);
    DosFiles::StartFailure why;
    if (!DosFiles::StartUp(why)) {
        std::fprintf(stderr, "quorvant: %s\n",
                     TerminalText::Escaped(App::StartFailureText(why)).c_str());
        return 1;
    }
    Backend::Open();
    Console::StartUp();
    // Reaching the end of main returns 0.
    App::RunProgram();
}
