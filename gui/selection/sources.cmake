# Selection: a pane's selected range in stable rows and columns, the columns it covers on each row, and the word test of double-click selection.
list(APPEND GUI_SOURCES
  selection/selection-range.cpp
  selection/word-char.cpp)
list(APPEND GUI_DEPS config)
