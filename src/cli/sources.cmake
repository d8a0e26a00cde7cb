set(QV_CLI_SOURCES
  src/cli/subcommands.cpp
  src/cli/session_commands.cpp
  src/cli/report_commands.cpp
  src/cli/cli_text.cpp
)
