# Labels: the short key sequences that overlays put on their choices.
list(APPEND GUI_SOURCES labels/alphabet-labels.cpp)
list(APPEND GUI_DEPS utf8 input_types)
