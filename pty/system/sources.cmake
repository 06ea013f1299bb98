# The pseudo-terminal interfaces every pane programs against: sizes, masters, slaves, children, killers, exit statuses.
list(APPEND PTY_SOURCES
  system/exit-status.cpp)
