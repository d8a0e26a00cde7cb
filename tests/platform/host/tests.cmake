set(QV_TEST_HOST
  tests/platform/host/directory_names_test.cpp
  tests/platform/host/line_scan_test.cpp
  tests/platform/host/process_identity_test.cpp
)
