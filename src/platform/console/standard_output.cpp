#include "platform/console/standard_output.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace StandardOutput {

bool IsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

int Columns() {
    winsize size{};
    if (IsTerminal() && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

bool Utf8() {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

} // namespace StandardOutput
