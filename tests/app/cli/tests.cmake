set(QV_TEST_CLI
  tests/app/cli/cli_text_test.cpp
  tests/app/cli/log_names_test.cpp
  tests/app/cli/completion_test.cpp
  tests/app/cli/export_writer_test.cpp
  tests/app/cli/subcommands_test.cpp
)
