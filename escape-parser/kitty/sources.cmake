list(APPEND ESCAPE_PARSER_SOURCES
  kitty/kitty-image.cpp
  kitty/kitty-image-parse.cpp
  kitty/kitty-payload.cpp
  kitty/temporary-file-rule.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES
  kitty/tests/kitty-image-parse-test.cpp
  kitty/tests/kitty-payload-test.cpp
  kitty/tests/temporary-file-rule-test.cpp)
list(APPEND ESCAPE_PARSER_TEST_DEPS startup_env)
