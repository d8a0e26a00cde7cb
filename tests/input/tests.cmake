include(tests/input/viewer_tests.cmake)
set(QV_TEST_INPUT ${QV_TEST_INPUT_VIEWER})
