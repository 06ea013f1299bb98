# Input from the pane: keys, mouse reports and pastes encoded for the program.
list(APPEND TERM_SOURCES
  input/key-input.cpp
  input/mouse-report.cpp
  input/mouse-input.cpp
  input/paste.cpp)
list(APPEND TERM_TEST_SOURCES
  input/tests/input-test-support.cpp
  input/tests/key-input-test.cpp
  input/tests/mouse-report-test.cpp
  input/tests/paste-test.cpp
  input/tests/input-logging-test.cpp
  input/tests/bracketed-paste-pty-test.cpp)
list(APPEND TERM_DEPS input_types logging)
