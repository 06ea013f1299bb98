list(APPEND ESCAPE_PARSER_SOURCES
  dcs/device-control.cpp
  dcs/xtgettcap-builder.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES
  dcs/tests/device-control-test.cpp
  dcs/tests/xtgettcap-builder-test.cpp)
list(APPEND ESCAPE_PARSER_DEPS utf8)
