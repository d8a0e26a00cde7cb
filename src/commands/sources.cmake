set(QV_COMMANDS_SOURCES
  src/commands/message_texts.cpp
)
