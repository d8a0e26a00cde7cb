set(QV_TEST_APP
  tests/app/startup_test.cpp
  tests/app/menu_test.cpp
)
