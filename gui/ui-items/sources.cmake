# UI items: the clickable regions of a frame (tab bar items, close buttons, scroll bar, split dividers) and which one lies under a point.
list(APPEND GUI_SOURCES ui-items/ui-item.cpp)
list(APPEND GUI_DEPS mux input_types)
