# Shared data: corvane.GLOBAL, the process-wide tree of plain data and its script-side objects.
list(APPEND LUA_API_SOURCES
  share-data/shared-value.cpp
  share-data/lua-to-shared-value.cpp
  share-data/value-object.cpp
  share-data/share-data.cpp)
list(APPEND LUA_API_DEPS dynamic_value utf8 errors)
