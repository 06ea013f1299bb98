list(APPEND ESCAPE_PARSER_SOURCES
  parser/action-stream.cpp
  parser/action.cpp
  parser/char-debug.cpp
  parser/collecting-actor.cpp
  parser/control-code.cpp
  parser/parser-actor.cpp
  parser/parser.cpp
  parser/status-text-sink.cpp)
list(APPEND ESCAPE_PARSER_DEPS cell)
list(APPEND ESCAPE_PARSER_DEPS utf8)
