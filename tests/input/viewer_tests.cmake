set(QV_TEST_INPUT_VIEWER tests/input/viewer_test.cpp)
