list(APPEND ESCAPE_PARSER_SOURCES
  vt/csi-param.cpp
  vt/text-block.cpp
  vt/text-block-wide.cpp
  vt/utf8.cpp
  vt/vt-actor.cpp
  vt/vt-parser.cpp
  vt/vt-table.cpp)
list(APPEND ESCAPE_PARSER_DEPS utf8)
# The wide text scan is the one file built for AVX2; it runs only after a
# check of the processor.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set_source_files_properties(vt/text-block-wide.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
endif()
