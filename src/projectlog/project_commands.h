// The commands that create and change project logs.
#pragma once
#include <cstdint>
#include <string_view>

namespace ProjectLog {

// Creates the log with its title, running total 000:00:00 and headings.
void StartProject(std::string_view fileName, std::string_view projectName, uint8_t command);
// Records the open session in ST_TIME.TMP and appends module, date and start to the log.
void BeginSession(std::string_view fileName, std::string_view module, uint8_t command);
// Completes the open session's line and adds its time to the running total.
void EndSession(uint8_t command);
// Sends the log to the printer, each line cut to 80 characters.
void PrintLog(std::string_view fileName);
void RenameProject(std::string_view oldName, std::string_view newName);
// Erases the log after the user has said yes.
void ZapProject(std::string_view fileName);

} // namespace ProjectLog
