set(QV_SCREEN_SOURCES
  src/screen/windows.cpp
  src/screen/text_format.cpp
  src/screen/text_output.cpp
  src/screen/corner_clock.cpp
  src/screen/cursor.cpp
  src/screen/shutdown.cpp
)
