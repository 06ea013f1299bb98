# Pane records (cursor position, dimensions) as dynamic values and Lua tables.
list(APPEND MUX_SOURCES lua/pane-records.cpp)
list(APPEND MUX_DEPS lua_support)
