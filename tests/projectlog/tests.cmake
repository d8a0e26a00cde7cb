set(QV_TEST_PROJECTLOG
  tests/projectlog/log_format_test.cpp
  tests/projectlog/sessions_test.cpp
  tests/projectlog/log_file_commands_test.cpp
)
