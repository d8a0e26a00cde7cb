# DOS drives, names, files, directory search and the printer over the host.
set(QV_PLATFORM_FILES_SOURCES
  src/platform/dos_files.cpp
  src/platform/dos_names.cpp
  src/platform/dos_tables.cpp
  src/platform/dos_host_io.cpp
  src/platform/dos_text_files.cpp
  src/platform/dos_record_files.cpp
  src/platform/dos_whole_files.cpp
  src/platform/dos_create_whole.cpp
  src/platform/dos_search.cpp
  src/platform/printer.cpp
)
