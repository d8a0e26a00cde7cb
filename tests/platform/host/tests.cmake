set(QV_TEST_HOST
  tests/platform/host/directory_names_test.cpp
)
