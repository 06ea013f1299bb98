# The multiplexer window: its tabs, the active tab after changes and removals.
list(APPEND MUX_SOURCES window/window.cpp)
