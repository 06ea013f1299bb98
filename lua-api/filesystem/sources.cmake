# File system functions of the corvane module: read_dir and glob, with the wildcard matcher and its walk.
list(APPEND LUA_API_SOURCES
  filesystem/directory-listing.cpp
  filesystem/glob-pattern.cpp
  filesystem/glob-search.cpp
  filesystem/filesystem-functions.cpp)
list(APPEND LUA_API_DEPS executor surface utf8 errors fmt::fmt)
