list(APPEND ESCAPE_PARSER_SOURCES esc/esc.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES esc/tests/esc-test.cpp)
