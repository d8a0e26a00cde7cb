include(tests/input/viewer_tests.cmake)
set(QV_TEST_INPUT
  tests/input/keys_test.cpp
  tests/input/line_editor_test.cpp
  tests/input/messages_test.cpp
  tests/input/message_texts_test.cpp
  ${QV_TEST_INPUT_VIEWER})
