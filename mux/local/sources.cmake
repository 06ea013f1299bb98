# Local panes: the pty-backed pane, its process state and exit messages, the caches of what runs in it, the tmux hand-off handler, logical lines and search, and the options they read.
list(APPEND MUX_SOURCES
  local/local-options.cpp
  local/pane-writer.cpp
  local/terminal-modes-cache.cpp
  local/child-waiter.cpp
  local/exit-message.cpp
  local/process-state.cpp
  local/leader-info.cpp
  local/leader-refresh-queue.cpp
  local/control-handler.cpp
  local/logical-scan.cpp
  local/pane-search.cpp
  local/local-pane.cpp
  local/local-pane-process.cpp
  local/local-pane-search.cpp)
if(NOT TARGET PkgConfig::MUX_UTF8PROC)
  pkg_check_modules(MUX_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
endif()
list(APPEND MUX_DEPS config lua_support process_info pty term utf8 PkgConfig::MUX_UTF8PROC)
