# Background layers, their sources and placement, colour transforms, and configured gradients.
list(APPEND CONFIG_SOURCES
  background/background.cpp
  background/gradient.cpp)
list(APPEND CONFIG_DEPS color_gradient)
