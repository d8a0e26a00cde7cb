set(QV_TEST_APP
  tests/app/startup_test.cpp
  tests/app/menu_test.cpp
  tests/app/session_commands_test.cpp
  tests/app/log_file_commands_test.cpp
  tests/app/outcome_messages_test.cpp
)
