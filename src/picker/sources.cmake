set(QV_PICKER_SOURCES
  src/picker/resolve_name.cpp
)
