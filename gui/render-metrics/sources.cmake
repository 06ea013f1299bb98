# Render metrics: the cell size and the rows of the lines a cell draws, from the default font's metrics and the options that stretch the cell; a window's font configuration and where its font problems go.
list(APPEND GUI_SOURCES
  render-metrics/render-metrics-compute.cpp
  render-metrics/window-font-configuration.cpp
  render-metrics/window-fonts-ahead.cpp)
list(APPEND GUI_DEPS config font errors desktop_notify)
