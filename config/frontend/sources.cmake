# The renderer and GPU choice, and the program's version texts and the WSL test.
list(APPEND CONFIG_SOURCES
  frontend/front-end.cpp
  frontend/version-info.cpp)
list(APPEND CONFIG_TEST_SOURCES
  frontend/tests/front-end-test.cpp
  frontend/tests/version-info-test.cpp)
