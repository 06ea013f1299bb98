# The terminal state: construction, owner-facing operations, answers, alerts,
# configuration interface, cursor motion shared by the handlers.
find_package(Threads REQUIRED)
list(APPEND TERM_SOURCES
  terminal/alerts.cpp
  terminal/answer-writer.cpp
  terminal/color-palette.cpp
  terminal/cursor-scroll.cpp
  terminal/dynamic-forms.cpp
  terminal/mouse-event.cpp
  terminal/tab-stops.cpp
  terminal/terminal-configuration.cpp
  terminal/terminal-state.cpp
  terminal/terminal.cpp)
list(APPEND TERM_DEPS escape_parser surface cell color bidi input_types dynamic_value
  logging errors startup_env Threads::Threads)
