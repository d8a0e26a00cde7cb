#include "projectlog/log_file_operations.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/printer.h"
#include "screen/text_format.h"

#include <string>

namespace ProjectLog {
namespace {

constexpr int PrintedLineLength = 80;

FileResult Taken() {
    const uint8_t code = DosFiles::TakeResultCode();
    return {code == DosFiles::ResultOk ? FileOutcome::Done : FileOutcome::Failed, code};
}

} // namespace

FileResult PrintLog(std::string_view fileName) {
    DosFiles::TextFile log;
    DosFiles::Assign(log, Screen::Cut80(fileName));
    DosFiles::Reset(log);
    bool printed = false;
    while (!DosFiles::AtEnd(log)) {
        const std::string line = DosFiles::ReadString(log, PrintedLineLength);
        DosFiles::SkipLine(log);
        Printer::WriteLine(line);
        printed = true;
    }
    DosFiles::Close(log);
    if (printed) Printer::EndJob();
    return Taken();
}

FileResult RenameProject(std::string_view oldName, std::string_view newName) {
    const std::string from = Screen::Cut80(oldName);
    if (!DosFiles::FileExists(from)) return {FileOutcome::NotFound, 0};
    DosFiles::Rename(from, Screen::Cut80(newName));
    return Taken();
}

FileResult ZapProject(std::string_view fileName) {
    DosFiles::Erase(Screen::Cut80(fileName));
    return Taken();
}

} // namespace ProjectLog
