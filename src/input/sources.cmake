include(src/input/viewer.cmake)
set(QV_INPUT_SOURCES
  src/input/keys.cpp
  src/input/line_editor.cpp
  src/input/messages.cpp
  ${QV_INPUT_VIEWER_SOURCES}
)
