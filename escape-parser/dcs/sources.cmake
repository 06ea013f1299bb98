list(APPEND ESCAPE_PARSER_SOURCES
  dcs/device-control.cpp
  dcs/xtgettcap-builder.cpp)
list(APPEND ESCAPE_PARSER_DEPS utf8)
