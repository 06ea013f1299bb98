list(APPEND ESCAPE_PARSER_SOURCES
  csi/csi-debug.cpp
  csi/csi-decode.cpp
  csi/csi-encode.cpp
  csi/csi-names.cpp
  csi/sgr-decode.cpp)
list(APPEND ESCAPE_PARSER_DEPS cell color input_types dynamic_value)
