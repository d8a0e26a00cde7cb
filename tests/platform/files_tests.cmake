set(QV_TEST_PLATFORM_FILES
  tests/platform/dos_names_test.cpp
  tests/platform/dos_directories_test.cpp
  tests/platform/dos_files_test.cpp
  tests/platform/printer_test.cpp
)
