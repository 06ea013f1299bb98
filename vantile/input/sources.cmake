# Decoding what a terminal sends: the key map of input sequences, mouse reports, pastes and the input parser.
list(APPEND VANTILE_SOURCES
  input/read-buffer.cpp
  input/input-event.cpp
  input/input-key-map.cpp
  input/leading-mouse-report.cpp
  input/input-parser.cpp)
