set(QV_PROJECTLOG_SOURCES
  src/projectlog/log_format.cpp
  src/projectlog/log_file_operations.cpp
  src/projectlog/running_total.cpp
  src/projectlog/sessions.cpp
  src/projectlog/start_project.cpp
  src/projectlog/start_time_file.cpp
)
