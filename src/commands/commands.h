// The menu's commands, their codes and the prompts each one asks.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace Commands {

enum CommandCode : uint8_t {
    BeginSessionCommand = 0,
    EndSessionCommand = 1,
    PrintLogCommand = 2,
    RenameProjectCommand = 3,
    TypeProjectCommand = 4,
    StartProjectCommand = 5,
    HelpCommand = 6,
    ZapProjectCommand = 7,
    QuitCommand = 8,
};

struct PromptSpec {
    std::string_view Prompt1;
    std::string_view Prompt2;
    uint8_t NameMode;
    uint8_t PickMode;
};

constexpr std::array<PromptSpec, 8> PromptTable{{
    {"Project filename:", "Module for log entry:", 0, 1},
    {"Project filename:", "", 0, 1},
    {"Project Log to print: ", "", 0, 1},
    {"Project to rename: ", "Rename to: ", 0, 1},
    {"Project to type: ", "", 0, 1},
    {"New project filename: ", "Name of new project: ", 3, 3},
    {"", "", 3, 3},
    {"Project to erase: ", "", 0, 1},
}};
static_assert(PromptTable.size() == QuitCommand, "a prompt for each menu command before Quit");

constexpr std::string_view HelpFileName = "Quorva.hlp";
constexpr std::string_view StartTimeFileName = "ST_TIME.TMP";

} // namespace Commands
