set(QV_APP_SOURCES
  src/app/startup.cpp
  src/app/menu.cpp
  src/app/project_commands.cpp
  src/app/outcome_messages.cpp
  src/app/program_options.cpp
)
