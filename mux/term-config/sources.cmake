# The terminal's settings from the configuration: TermConfig, which follows reloads, stays on a pinned handle and keeps a client's palette.
list(APPEND MUX_SOURCES
  term-config/palette-from-config.cpp
  term-config/term-config.cpp)
list(APPEND MUX_DEPS config term cell logging fmt::fmt)
