set(QV_TEST_CONSOLE
  tests/platform/console/text_console_test.cpp
  tests/platform/console/key_decoder_test.cpp
  tests/platform/console/cp437_test.cpp
  tests/platform/console/terminal_text_test.cpp
  tests/platform/console/terminal_frame_test.cpp
  tests/platform/console/model_terminal.cpp
)
