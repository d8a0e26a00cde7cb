/*
 * Answers a first argument that begins with a dash and tells main to exit with the code set here.
 * Help and version go to stdout, an unknown option to stderr with code 2. Every path then closes
 * stdout, and output that was not fully taken also makes the code 2.
 */
#include "app/program_options.h"

#include "app/cli/cli.h"
#include "app/outcome_messages.h"
#include "app/startup.h"
#include "platform/console/standard_output.h"
#include "platform/console/terminal_text.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace App {
namespace {

constexpr std::string_view UsageLine = "Usage: quorvant [C|M|B] | -h | --help | --version\n";
constexpr std::string_view Details = "A full-screen time logger for projects.\n"
                                     "  C          colour screen\n"
                                     "  M or B     monochrome screen\n"
                                     "  -h, --help show this text\n"
                                     "  --version  show the version\n";
constexpr std::string_view Settings =
    "Settings: QUORVANT_DRIVE_<letter> maps a drive to a directory;\n"
    "QUORVANT_PRINTER names the printer file, or |command;\n"
    "ESCDELAY sets how many milliseconds a lone ESC waits.\n"
    "Keep them as KEY=value lines in ~/.config/quorvant/config to outlive the shell.\n";

// The length is passed because a string_view need not end in a null. A short write is not noticed
// here but left for StandardOutput::Close to report.
void Put(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

} // namespace

bool HandleOptions(int argc, char** argv, int& exitCode) {
    // An empty argument has a null as its first character and is left to main; a lone "-" counts
    // as an unknown option.
    if (argc < 2 || argv[1][0] != '-') return false;
    const std::string_view option = argv[1];
    exitCode = 0;
    StandardOutput::EndWhenReaderGoes();
    if (option == "-h" || option == "--help") {
        Put(stdout, UsageLine);
        Put(stdout, Details);
        Put(stdout,
            "Subcommands ('quorvant help' tells more):\n  " + Cli::SubcommandNames() + ".\n");
        Put(stdout, Settings);
    } else if (option == "--version") {
        Put(stdout, "quorvant " + std::string(VersionText) + "\n");
    } else {
        Put(stderr, "quorvant: unknown option '" + TerminalText::Escaped(option) + "'\n");
        Put(stderr, UsageLine);
        exitCode = 2;
    }
    if (int error = 0; !StandardOutput::Close(error)) {
        Put(stderr, "quorvant: " + OutputFailureText(error) + "\n");
        exitCode = 2;
    }
    return true;
}

} // namespace App
