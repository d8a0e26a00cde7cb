set(QV_INPUT_VIEWER_SOURCES src/input/viewer.cpp)
