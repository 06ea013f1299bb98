# Keys: the window layer's keys brought to the form that bindings and the terminal's encoder use.
list(APPEND GUI_SOURCES keys/normalize-key.cpp)
list(APPEND GUI_DEPS input_types)
