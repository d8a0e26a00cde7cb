include(tests/platform/console_tests.cmake)
include(tests/platform/files_tests.cmake)
set(QV_TEST_PLATFORM
  tests/platform/text_console_test.cpp
  ${QV_TEST_PLATFORM_CONSOLE} ${QV_TEST_PLATFORM_FILES})
