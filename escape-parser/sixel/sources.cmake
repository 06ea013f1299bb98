list(APPEND ESCAPE_PARSER_SOURCES sixel/sixel.cpp sixel/sixel-builder.cpp)
