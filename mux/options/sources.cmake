# The configuration options the multiplexer reads, from a source the program installs.
list(APPEND MUX_SOURCES options/mux-options.cpp)
