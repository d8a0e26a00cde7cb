/*
 * Defines the six commands on project logs with empty bodies, so a call returns at once and
 * changes nothing.
 */
#include "projectlog/project_commands.h"

namespace ProjectLog {

void StartProject(std::string_view, std::string_view, uint8_t) {}
void BeginSession(std::string_view, std::string_view, uint8_t) {}
void EndSession(uint8_t) {}
void PrintLog(std::string_view) {}
void RenameProject(std::string_view, std::string_view) {}
void ZapProject(std::string_view) {}

} // namespace ProjectLog
