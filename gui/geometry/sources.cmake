# Geometry: where the terminal content, the window border and the tab bar sit in the OS window.
list(APPEND GUI_SOURCES geometry/placement.cpp)
list(APPEND GUI_DEPS config font color)
