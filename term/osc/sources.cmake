# OSC handling: titles (the Titles value), hyperlinks, clipboard,
# notifications, progress, the working directory, prompt marks, colours and
# the iTerm2 commands.
list(APPEND TERM_SOURCES
  osc/absolute-url.cpp
  osc/fresh-line.cpp
  osc/iterm-commands.cpp
  osc/osc-colors.cpp
  osc/osc-dispatch.cpp)
list(APPEND TERM_DEPS utf8)
