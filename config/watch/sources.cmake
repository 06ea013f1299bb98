# Watching the configuration's files: inotify notifications, the watch list of a load, and the thread that reloads once per burst.
list(APPEND CONFIG_SOURCES
  watch/watch-event.cpp
  watch/file-watcher.cpp
  watch/watch-list.cpp
  watch/config-watch.cpp)
list(APPEND CONFIG_DEPS lua_support logging Threads::Threads)
