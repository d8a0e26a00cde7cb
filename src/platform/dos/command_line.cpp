#include "platform/dos/command_line.h"

namespace CommandLine {
namespace {
int Count = 0;
std::string First;
} // namespace

void Set(int argc, char** argv) {
    Count = argc > 0 ? argc - 1 : 0;
    First = Count > 0 ? argv[1] : "";
}

int ArgumentCount() {
    return Count;
}
std::string FirstArgument() {
    return First;
}

} // namespace CommandLine
