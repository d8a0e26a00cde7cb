set(QV_TEST_CLI
  tests/cli/cli_text_test.cpp
)
