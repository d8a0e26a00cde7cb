# Console services: the in-memory screen, key decoding, glyphs and the two backends.
set(QV_PLATFORM_CONSOLE_SOURCES
  src/platform/text_console.cpp
  src/platform/command_line.cpp
  src/platform/key_decoder.cpp
  src/platform/cp437.cpp
)
set(QV_PLATFORM_TERMINAL_SOURCES
  src/platform/terminal_backend.cpp
)
set(QV_PLATFORM_HEADLESS_SOURCES
  src/platform/headless_backend.cpp
)
