list(APPEND ESCAPE_PARSER_SOURCES sixel/sixel.cpp sixel/sixel-builder.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES
  sixel/tests/sixel-builder-test.cpp
  sixel/tests/sixel-fixture-test.cpp)
