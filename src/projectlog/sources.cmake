set(QV_PROJECTLOG_SOURCES
  src/projectlog/project_commands.cpp
)
