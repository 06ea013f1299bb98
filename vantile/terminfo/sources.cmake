# Finding terminfo entries on disk from the environment, and the terminal capabilities built from them.
list(APPEND VANTILE_SOURCES
  terminfo/environment.cpp
  terminfo/terminfo-lookup.cpp
  terminfo/capabilities.cpp)
list(APPEND VANTILE_TEST_SOURCES
  terminfo/tests/terminfo-lookup-test.cpp
  terminfo/tests/terminfo-infocmp-test.cpp
  terminfo/tests/terminfo-tput-test.cpp
  terminfo/tests/capabilities-test.cpp)
