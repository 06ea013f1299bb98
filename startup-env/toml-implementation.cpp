// The compiled part of toml++, built here from its header rather than
// linked as its shared library: one shared library fewer for every program
// to load and relocate at start. Every other file includes the header with
// the package's own flags (TOML_HEADER_ONLY=0) and finds these definitions.

#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
