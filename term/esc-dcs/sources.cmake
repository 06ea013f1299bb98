# ESC sequences, device-control strings, the kitty keyboard flag stack and
# the character path.
list(APPEND TERM_SOURCES
  esc-dcs/device-control.cpp
  esc-dcs/esc-dispatch.cpp
  esc-dcs/kitty-keyboard.cpp
  esc-dcs/screen-resets.cpp)
