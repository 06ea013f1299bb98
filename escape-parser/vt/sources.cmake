list(APPEND ESCAPE_PARSER_SOURCES
  vt/csi-param.cpp
  vt/utf8.cpp
  vt/vt-actor.cpp
  vt/vt-parser.cpp
  vt/vt-table.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES
  vt/tests/recording-actor.cpp
  vt/tests/utf8-test.cpp
  vt/tests/vt-table-test.cpp
  vt/tests/vt-parser-test.cpp
  vt/tests/vt-parser-chunking-test.cpp)
