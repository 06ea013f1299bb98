# Option value types: lengths and window positions, easing and bells, window
# padding and alignment, and the enums of single options.
list(APPEND CONFIG_SOURCES
  types/dimension.cpp
  types/easing.cpp
  types/float-reader.cpp
  types/gui-position.cpp
  types/option-enums.cpp)
list(APPEND CONFIG_TEST_SOURCES
  types/tests/dimension-test.cpp
  types/tests/easing-test.cpp
  types/tests/gui-position-test.cpp
  types/tests/option-enums-test.cpp
  types/tests/window-padding-test.cpp)
