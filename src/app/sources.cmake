set(QV_APP_SOURCES
  src/app/cursor.cpp
  src/app/shutdown.cpp
  src/app/startup.cpp
  src/app/menu.cpp
)
