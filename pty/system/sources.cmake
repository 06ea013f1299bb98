# The pseudo-terminal interfaces every pane programs against: sizes, masters, slaves, children, killers, exit statuses.
list(APPEND PTY_SOURCES
  system/exit-status.cpp)
list(APPEND PTY_TEST_SOURCES
  system/tests/exit-status-test.cpp)
