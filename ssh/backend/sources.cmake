# What the two back ends have in common: the interface, the options they carry out.
list(APPEND SSH_SOURCES
  backend/carried-options.cpp)
