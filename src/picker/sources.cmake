set(QV_PICKER_SOURCES
  src/picker/dir_scan.cpp
  src/picker/picker.cpp
  src/picker/resolve_name.cpp
)
