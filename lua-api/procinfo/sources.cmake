# Process information of the corvane module: the running pid and snapshots of processes from /proc (corvane.procinfo).
list(APPEND LUA_API_SOURCES
  procinfo/procinfo-functions.cpp)
list(APPEND LUA_API_DEPS process_info dynamic_value utf8 errors)
