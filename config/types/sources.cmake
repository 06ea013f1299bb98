# Option value types: lengths and window positions, easing and bells, window
# padding and alignment, width overrides of code points, the enums of single
# options, and dropped file quoting.
list(APPEND CONFIG_SOURCES
  types/dimension.cpp
  types/dropped-file-quoting.cpp
  types/easing.cpp
  types/float-reader.cpp
  types/gui-position.cpp
  types/option-enums.cpp)
