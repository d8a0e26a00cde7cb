# DOS drives, names, files, directory search and the printer over the host.
set(QV_PLATFORM_FILES_SOURCES
  src/platform/dos_files.cpp
  src/platform/printer.cpp
)
