# DOS drives, names, files, directory search, the printer, the command line and
# the program's own files over the host.
set(QV_DOS_SOURCES
  src/platform/dos/dos_files.cpp
  src/platform/dos/dos_names.cpp
  src/platform/dos/dos_tables.cpp
  src/platform/dos/dos_host_io.cpp
  src/platform/dos/dos_host_lines.cpp
  src/platform/dos/dos_text_files.cpp
  src/platform/dos/dos_record_files.cpp
  src/platform/dos/dos_whole_files.cpp
  src/platform/dos/dos_create_whole.cpp
  src/platform/dos/dos_search.cpp
  src/platform/dos/dos_probe.cpp
  src/platform/dos/dos_lock_directory.cpp
  src/platform/dos/dos_lock_holder.cpp
  src/platform/dos/dos_locks.cpp
  src/platform/dos/dos_changes.cpp
  src/platform/dos/host_error.cpp
  src/platform/dos/printer.cpp
  src/platform/dos/command_line.cpp
  src/platform/dos/program_files.cpp
  src/platform/dos/settings_file.cpp
)
