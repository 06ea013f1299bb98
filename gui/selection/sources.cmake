# Selection: a pane's selected range in stable rows and columns, the columns it covers on each row, the word test of double-click selection, the gestures of the five selection modes and the selected text.
list(APPEND GUI_SOURCES
  selection/selection-modes.cpp
  selection/selection-range.cpp
  selection/selection-text.cpp
  selection/word-char.cpp)
list(APPEND GUI_DEPS config mux utf8)
list(APPEND GUI_TEST_DEPS test_support_mux)
