set(QV_TEST_SCREEN
  tests/screen/text_format_test.cpp
  tests/screen/windows_test.cpp
  tests/screen/corner_clock_test.cpp
)
