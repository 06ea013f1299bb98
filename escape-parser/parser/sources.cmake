list(APPEND ESCAPE_PARSER_SOURCES
  parser/action-stream.cpp
  parser/action.cpp
  parser/char-debug.cpp
  parser/collecting-actor.cpp
  parser/control-code.cpp
  parser/parser-actor.cpp
  parser/parser.cpp
  parser/status-text-sink.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES
  parser/tests/action-test.cpp
  parser/tests/collecting-actor-test.cpp
  parser/tests/control-code-test.cpp
  parser/tests/control-mode-test.cpp
  parser/tests/device-control-parse-test.cpp
  parser/tests/parser-test-support.cpp
  parser/tests/parser-test.cpp
  parser/tests/recording-chunking-test.cpp
  parser/tests/status-text-sink-test.cpp
  parser/tests/stream-route-test.cpp)
list(APPEND ESCAPE_PARSER_DEPS cell)
list(APPEND ESCAPE_PARSER_DEPS utf8)
