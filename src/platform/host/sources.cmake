# What the system offers beyond POSIX, each call behind a function with its
# POSIX fallback; below both halves of the platform.
set(QV_HOST_SOURCES
  src/platform/host/record_locks.cpp
  src/platform/host/file_creation.cpp
  src/platform/host/file_status.cpp
  src/platform/host/process_identity.cpp
  src/platform/host/waiting.cpp
  src/platform/host/child_process.cpp
  src/platform/host/directory_names.cpp
)
