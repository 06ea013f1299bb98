// Help pages: the short and the long layout, what stays hidden.

#include "cmdline/help.h"

#include <gtest/gtest.h>

namespace cmdline {
namespace {

Command sample() {
  Command root("tool");
  root.about = "A tool";
  root.version = "1";
  root.arg(Arg::flag("quiet").shorthand('q').long_name_is("quiet").help_is("Say less"));
  root.arg(Arg::option("file", "FILE").long_name_is("file").help_is("Read FILE").long_help_is(
      "Read FILE.\n\nOne per line"));
  root.arg(Arg::flag("secret").shorthand('s').hide().help_is("Never shown"));
  Command run("run");
  run.about = "Run it";
  run.arg(Arg::positional("prog", "PROG").many().help_is("What to run"));
  Command hidden("hide");
  hidden.hidden = true;
  root.subcommand(std::move(run)).subcommand(std::move(hidden));
  return root;
}

TEST(CmdlineHelp, ShortPageKeepsEachEntryOnOneLine) {
  const Command root = sample();
  EXPECT_EQ(help_page({&root}, false),
            "A tool\n"
            "\n"
            "Usage: tool [OPTIONS] [COMMAND]\n"
            "\n"
            "Commands:\n"
            "  run   Run it\n"
            "  help  Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "  -q, --quiet        Say less\n"
            "      --file <FILE>  Read FILE\n"
            "  -h, --help         Print help (see more with '--help')\n"
            "  -V, --version      Print version\n");
}

TEST(CmdlineHelp, LongPageUsesLongHelpBelowEachEntry) {
  const Command root = sample();
  EXPECT_EQ(help_page({&root}, true),
            "A tool\n"
            "\n"
            "Usage: tool [OPTIONS] [COMMAND]\n"
            "\n"
            "Commands:\n"
            "  run   Run it\n"
            "  help  Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "  -q, --quiet\n"
            "          Say less\n"
            "\n"
            "      --file <FILE>\n"
            "          Read FILE.\n"
            "\n"
            "          One per line\n"
            "\n"
            "  -h, --help\n"
            "          Print help\n"
            "\n"
            "  -V, --version\n"
            "          Print version\n");
}

TEST(CmdlineHelp, SubcommandPageListsItsArguments) {
  const Command root = sample();
  EXPECT_EQ(help_page({&root, &root.subcommands[0]}, false),
            "Run it\n"
            "\n"
            "Usage: tool run [PROG]...\n"
            "\n"
            "Arguments:\n"
            "  [PROG]...  What to run\n"
            "\n"
            "Options:\n"
            "  -h, --help  Print help\n");
}

}  // namespace
}  // namespace cmdline
