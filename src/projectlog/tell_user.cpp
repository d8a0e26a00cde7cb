#include "projectlog/tell_user.h"

#include "input/keys.h"
#include "input/messages.h"
#include "platform/dos_files.h"
#include "screen/text_format.h"

#include <string>

namespace ProjectLog {

void ReportFailure(uint8_t code, std::string_view fileName, uint8_t command) {
    if (code == DosFiles::ResultOk) return;
    Tell(Input::IOErrorText(code, fileName, command));
}

void Tell(std::string_view message) {
    Input::Beep();
    Input::ShowMessage(message);
}

std::string NoTotalText(std::string_view fileName) {
    return Screen::Cut80("No time used so far in \"" + Screen::Cut80(fileName) + "\" !");
}

std::string NoOpenLineText(std::string_view fileName) {
    return Screen::Cut80("No session is open in \"" + Screen::Cut80(fileName) + "\" !");
}

} // namespace ProjectLog
