list(APPEND ESCAPE_PARSER_SOURCES
  vt/csi-param.cpp
  vt/text-block.cpp
  vt/text-block-wide.cpp
  vt/utf8.cpp
  vt/vt-actor.cpp
  vt/vt-parser.cpp
  vt/vt-table.cpp)
list(APPEND ESCAPE_PARSER_DEPS utf8)

# The shared test logger is for the test binary only, which is made after all
# areas are read; every area's tests use it, so one link serves them all.
cmake_language(DEFER CALL target_link_libraries escape_parser_tests PRIVATE test_support)
