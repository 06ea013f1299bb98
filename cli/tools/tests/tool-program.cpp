// A stand-in for tondrel-tty in the tools' tests: the tools' subcommands on a
// command line of its own. With "--repeat N" first, the parsed tool runs N
// times in the one process.

#include <cstdlib>
#include <cstring>

#include <CLI/CLI.hpp>

#include "cli/tools/tool-subcommands.h"

int main(int argc, char** argv) {
  int repeat = 1;
  if (argc > 2 && std::strcmp(argv[1], "--repeat") == 0) {
    repeat = std::atoi(argv[2]);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  CLI::App app{"tools"};
  app.require_subcommand(1);
  auto tools = cli::add_tool_subcommands(app);
  CLI11_PARSE(app, argc, argv);
  int status = 0;
  for (int i = 0; i < repeat && status == 0; ++i) status = cli::run_chosen_tool(*tools).value_or(2);
  return status;
}
