set(QV_INPUT_SOURCES
  src/input/keys.cpp
  src/input/line_editor.cpp
  src/input/messages.cpp
  src/input/viewer.cpp
)
