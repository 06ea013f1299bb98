list(APPEND ESCAPE_PARSER_SOURCES ansi-colors/ansi-color.cpp)
list(APPEND ESCAPE_PARSER_DEPS dynamic_value)
