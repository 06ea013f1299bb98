list(APPEND ESCAPE_PARSER_SOURCES
  osc/hyperlink-parse.cpp
  osc/iterm-encode.cpp
  osc/iterm-parse.cpp
  osc/osc-code.cpp
  osc/osc-encode.cpp
  osc/osc-parse.cpp
  osc/osc-text.cpp
  osc/selection.cpp
  osc/semantic-prompt.cpp)
list(APPEND ESCAPE_PARSER_DEPS cell color input_types logging utf8)
