set(QV_CLI_SOURCES
  src/app/cli/subcommands.cpp
  src/app/cli/session_commands.cpp
  src/app/cli/log_commands.cpp
  src/app/cli/report_commands.cpp
  src/app/cli/cli_text.cpp
  src/app/cli/completion.cpp
)
