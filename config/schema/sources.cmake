# The configuration record: its option table, the checks of single options,
# and the built-in hyperlink rules.
list(APPEND CONFIG_SOURCES
  schema/checks.cpp
  schema/config.cpp
  schema/default-hyperlink-rules.cpp)
list(APPEND CONFIG_DEPS surface)
