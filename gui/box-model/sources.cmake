# The box model: element trees of the window chrome laid out into window pixels, drawn with hover colours, rounded corners and borders, and replayed from a recording while unchanged.
list(APPEND GUI_SOURCES
  box-model/element.cpp
  box-model/compute-element.cpp
  box-model/element-quads.cpp
  box-model/element-replay.cpp
  box-model/render-element.cpp)
list(APPEND GUI_DEPS font config utf8)
