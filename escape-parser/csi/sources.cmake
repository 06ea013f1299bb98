list(APPEND ESCAPE_PARSER_SOURCES
  csi/csi-debug.cpp
  csi/csi-decode.cpp
  csi/csi-encode.cpp
  csi/csi-names.cpp
  csi/sgr-decode.cpp)
list(APPEND ESCAPE_PARSER_TEST_SOURCES
  csi/tests/attribute-dynamic-test.cpp
  csi/tests/csi-decode-test.cpp
  csi/tests/csi-encode-test.cpp
  csi/tests/csi-round-trip-test.cpp
  csi/tests/sequence-decoder.cpp
  csi/tests/sgr-sequence-test.cpp
  csi/tests/sgr-shortcut-test.cpp
  csi/tests/terminfo-caps-test.cpp)
list(APPEND ESCAPE_PARSER_DEPS cell color input_types dynamic_value)
