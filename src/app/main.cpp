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

#include <cstdio>

int main(int argc, char** argv) {
    ProgramFiles::NoteInvocation(argc > 0 ? argv[0] : nullptr);
    if (argc >= 2 && Cli::IsSubcommand(argv[1])) return Cli::Run(argc, argv);
    if (int status = 0; App::HandleOptions(argc, argv, status)) return status;
    CommandLine::Set(argc, argv);
    DosFiles::StartFailure why;
    if (!DosFiles::StartUp(why)) {
        std::fprintf(stderr, "quorvant: %s\n",
                     TerminalText::Escaped(App::StartFailureText(why)).c_str());
        return 1;
    }
    Backend::Open();
    Console::StartUp();
    App::RunProgram();
}
