set(QV_TEST_PLATFORM_CONSOLE
  tests/platform/key_decoder_test.cpp
  tests/platform/cp437_test.cpp
)
