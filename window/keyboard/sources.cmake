# Keyboard: key codes to key events through libxkbcommon, with a fallback keymap, compose and dead keys, modifiers and LEDs.
list(APPEND WINDOW_SOURCES
  keyboard/keysym-to-keycode.cpp
  keyboard/phys-key-map.cpp
  keyboard/keyboard.cpp
  keyboard/keyboard-x11.cpp
  keyboard/keyboard-with-fallback.cpp)
list(APPEND WINDOW_DEPS PkgConfig::WINDOW_XKBCOMMON)
