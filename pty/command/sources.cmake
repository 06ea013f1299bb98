# The command builder: arguments and environment of a program to start, the login shell, resolving a program against PATH, the saved file-creation mask.
list(APPEND PTY_DEPS startup_env utf8 fmt::fmt)
list(APPEND PTY_SOURCES
  command/command-builder.cpp
  command/as-command.cpp
  command/search-path.cpp
  command/shell.cpp
  command/shell-quote.cpp
  command/user-database.cpp
  command/umask-saver.cpp)
