// The menu's project commands: each runs its log operation on the names the
// dispatcher has asked for and shows the outcome on the message row.
#pragma once
#include "platform/dos/dos_files.h"
#include <string_view>

namespace App {

void RunBeginSession(std::string_view fileName, std::string_view module,
                     const DosFiles::FileId& shown = {});
void RunEndSession();
void RunStartProject(std::string_view fileName, std::string_view projectName);
void RunPrintLog(std::string_view fileName);
// Shows each print job found failed since the last look (a command that ended
// badly after Print log had returned to the menu).
void ReportLatePrintJobs();
// The first such failure as a closing line for the shell; empty when none.
std::string LatePrintJobText();
void RunRenameProject(std::string_view oldName, std::string_view newName,
                      const DosFiles::FileId& shown = {});
// Asks "Destroy NAME (Y/N)?" first; erases only on Y.
void RunZapProject(std::string_view fileName, const DosFiles::FileId& shown = {});

} // namespace App
