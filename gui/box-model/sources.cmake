# The box model: element trees of the window chrome laid out into window pixels and drawn with hover colours, rounded corners and borders.
list(APPEND GUI_SOURCES
  box-model/element.cpp
  box-model/compute-element.cpp
  box-model/render-element.cpp)
list(APPEND GUI_DEPS font config utf8)
