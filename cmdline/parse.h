#pragma once

// Parsing a command line against a definition (command.h).
//
// The grammar: the command's own options come first, then at most one
// subcommand word (or a subcommand's short alias, "-e"), after which only
// that subcommand's arguments are recognised. "--name value", "--name=value",
// "-x value", "-xvalue" and "-x=value" give an option its value; a value
// given in a separate word may not begin with "-". "--" ends the options.
// A trailing positional list takes every word from its first one on, also
// words that begin with "-". -h/--help is on every command, -V/--version
// where the command has a version, and a command with subcommands has the
// subcommand "help" that shows the page of the words after it.

#include <string>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "cmdline/parse-error.h"

namespace cmdline {

// `args` without the program name.
ParseResult<Matches> parse(const Command& command, const std::vector<std::string>& args);

}  // namespace cmdline
