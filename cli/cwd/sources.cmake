# cwd: set-working-directory's announcement and the tmux passthrough wrap
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/set-working-directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmux-passthru.cpp)
list(APPEND CLI_APP_DEPS url utf8 startup_env)
