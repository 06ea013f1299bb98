# Child processes for scripts: running programs to completion, starting them in the background, and the desktop opener.
list(APPEND LUA_API_SOURCES
  spawn-funcs/child-start.cpp
  spawn-funcs/child-watcher.cpp
  spawn-funcs/open-url.cpp
  spawn-funcs/spawn-args.cpp
  spawn-funcs/spawn-funcs.cpp)
list(APPEND LUA_API_DEPS executor logging pty startup_env utf8 errors)
