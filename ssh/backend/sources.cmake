# What the two back ends have in common: the interface, the options they
# carry out, the key files they offer.
list(APPEND SSH_SOURCES
  backend/carried-options.cpp
  backend/identity-files.cpp)
