# Key assignments with their argument records: spawn and split arguments, overlay arguments, copy-mode, selection and clipboard arguments.
list(APPEND CONFIG_SOURCES
  actions/copy-mode-assignment.cpp
  actions/key-assignment.cpp
  actions/launcher-args.cpp
  actions/overlay-args.cpp
  actions/redaction.cpp
  actions/search-pattern.cpp
  actions/spawn-command.cpp
  actions/split-pane.cpp)
list(APPEND CONFIG_DEPS input_types pty utf8)
