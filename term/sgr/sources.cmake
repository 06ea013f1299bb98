# Select Graphic Rendition: the pen changes of CSI ... m.
list(APPEND TERM_SOURCES sgr/sgr.cpp sgr/direct-sgr.cpp)
