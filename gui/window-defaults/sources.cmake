# The process-wide defaults of new windows set from the command line: the class name and the first window's position.
list(APPEND GUI_SOURCES window-defaults/window-defaults.cpp)
list(APPEND GUI_DEPS config gui_subcommands)
