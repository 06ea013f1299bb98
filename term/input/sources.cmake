# Input from the pane: keys, mouse reports and pastes encoded for the program.
list(APPEND TERM_SOURCES
  input/key-input.cpp
  input/mouse-report.cpp
  input/mouse-input.cpp
  input/paste.cpp)
list(APPEND TERM_DEPS input_types logging utf8)
