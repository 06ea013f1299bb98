list(APPEND ESCAPE_PARSER_SOURCES
  kitty/kitty-image.cpp
  kitty/kitty-image-parse.cpp
  kitty/kitty-payload.cpp
  kitty/temporary-file-rule.cpp)
list(APPEND ESCAPE_PARSER_TEST_DEPS startup_env)
