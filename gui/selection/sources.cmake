# Selection: a pane's selected range in stable rows and columns, and the columns it covers on each row.
list(APPEND GUI_SOURCES selection/selection-range.cpp)
