# The option records of the layers below the GUI, filled from the configuration: the font stack's and the window layer's, with the look of the frame the window layer draws.
list(APPEND GUI_SOURCES
  layer-options/frame-style-options.cpp
  layer-options/layer-options.cpp)
list(APPEND GUI_DEPS config font window)
