list(APPEND ESCAPE_PARSER_SOURCES ansi-colors/ansi-color.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES ansi-colors/tests/ansi-color-test.cpp)
list(APPEND ESCAPE_PARSER_DEPS dynamic_value)
