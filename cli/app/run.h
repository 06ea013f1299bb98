#pragma once

// The entry of tondrel-tty: start-up in its order (main thread, the
// configuration error display, the environment bootstrap, umask 077, the
// command line), then the chosen subcommand. GUI subcommands replace the
// process with tondrel-tty-gui; every failure ends with its message alone on
// standard error and status 1, command-line errors with status 2.

namespace cli {

int front_end_main(int argc, char** argv);

}  // namespace cli
