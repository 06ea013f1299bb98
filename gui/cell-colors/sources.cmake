# Cell colours: text, background and cursor colours of a run of cells, the visual bell's fade, and sRGB to linear.
list(APPEND GUI_SOURCES
  cell-colors/linear-color.cpp
  cell-colors/visual-bell.cpp
  cell-colors/compute-cell-colors.cpp)
list(APPEND GUI_DEPS color config surface)
