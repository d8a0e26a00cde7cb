set(QV_TEST_CLI
  tests/app/cli/cli_text_test.cpp
)
