# The configuration options the multiplexer reads, from a source the program
# installs (config-option-sources.cpp: the current configuration's).
list(APPEND MUX_SOURCES options/mux-options.cpp options/config-option-sources.cpp)
list(APPEND MUX_DEPS config)
