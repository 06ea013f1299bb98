# The renderer and GPU choice, and the program's version texts and the WSL test.
list(APPEND CONFIG_SOURCES
  frontend/front-end.cpp
  frontend/version-info.cpp)
