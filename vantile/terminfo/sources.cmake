# Finding terminfo entries on disk from the environment, and the terminal capabilities built from them.
list(APPEND VANTILE_SOURCES
  terminfo/environment.cpp
  terminfo/terminfo-lookup.cpp
  terminfo/capabilities.cpp)
