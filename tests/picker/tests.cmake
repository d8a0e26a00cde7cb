set(QV_TEST_PICKER
  tests/picker/dir_scan_test.cpp
  tests/picker/picker_test.cpp
  tests/picker/resolve_name_test.cpp
)
