# Animation: fade-in and fade-out curves for blinking text, the blinking cursor and the visual bell.
list(APPEND GUI_SOURCES animation/color-ease.cpp)
list(APPEND GUI_DEPS config)
