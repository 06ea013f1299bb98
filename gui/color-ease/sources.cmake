# Colour easing: the fade-in and fade-out of blinking text, the blinking cursor and the visual bell.
list(APPEND GUI_SOURCES color-ease/color-ease.cpp)
list(APPEND GUI_DEPS config)
