set(QV_TEST_PROJECTLOG
  tests/projectlog/log_ends_test.cpp
  tests/projectlog/log_format_test.cpp
  tests/projectlog/operations_test.cpp
  tests/projectlog/overlaps_test.cpp
  tests/projectlog/changed_session_test.cpp
  tests/projectlog/session_record_test.cpp
)
