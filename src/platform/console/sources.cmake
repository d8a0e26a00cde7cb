# The text console: the in-memory screen, key decoding, code page 437 glyphs,
# and the two backends, one of which is linked into each program.
set(QV_CONSOLE_SOURCES
  src/platform/console/text_console.cpp
  src/platform/console/key_decoder.cpp
  src/platform/console/cp437.cpp
  src/platform/console/standard_output.cpp
  src/platform/console/terminal_text.cpp
  src/platform/console/terminal_frame.cpp
  src/platform/console/clock.cpp
)
set(QV_CONSOLE_TERMINAL_SOURCES
  src/platform/console/terminal_backend.cpp
  src/platform/console/terminal_description.cpp
  src/platform/console/terminal_shades.cpp
)
set(QV_CONSOLE_HEADLESS_SOURCES
  src/platform/console/headless_backend.cpp
)
