set(QV_TEST_DOS
  tests/platform/dos/dos_names_test.cpp
  tests/platform/dos/dos_directories_test.cpp
  tests/platform/dos/dos_files_test.cpp
  tests/platform/dos/dos_long_names_test.cpp
  tests/platform/dos/dos_lookup_test.cpp
  tests/platform/dos/printer_test.cpp
)
