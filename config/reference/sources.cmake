# The reference of the configuration (docs/configuration.md) written from
# the option table and the action names, with a line on each, and the Lua
# text of the defaults.
list(APPEND CONFIG_SOURCES
  reference/action-summaries.cpp
  reference/lua-text.cpp
  reference/option-summaries.cpp
  reference/reference-text.cpp
  reference/summaries.cpp)
