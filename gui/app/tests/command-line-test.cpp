// The GUI's command line read into Opt, and the subcommand chosen from it
// or from default_gui_startup_args.

#include "gui/app/command-line.h"

#include <gtest/gtest.h>

#include "gui/app/run.h"

namespace gui::app {
namespace {

using gui_subcommands::BlockingStart;
using gui_subcommands::Start;

// An empty argument list parses successfully with no subcommand; only choose_subcommand insists on
// one, as the emptied startup args below show.
TEST(GuiCommandLine, NoArgumentsHasNoSubcommand) {
  auto opt = parse_command_line({});
  ASSERT_TRUE(opt);
  EXPECT_EQ(*opt, Opt{});
}

TEST(GuiCommandLine, GlobalOptionsInOrder) {
  // The text after `--` belongs to the program, so `-l` reaches bash instead of being parsed as an
  // option of the GUI.
  auto opt = parse_command_line({"-n", "--config", "a=b", "--config", " c = d=e ", "--attach-parent-console",
                                 "start", "--", "bash", "-l"});
  ASSERT_TRUE(opt) << opt.error().message;
  EXPECT_TRUE(opt->skip_config);
  EXPECT_TRUE(opt->attach_parent_console);
  // Overrides keep their order. Each is split at its first `=` and trimmed on both sides: " c =
  // d=e " gives the name "c" and the value "d=e", whose own `=` survives.
  EXPECT_EQ(opt->config_override,
            (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "d=e"}}));
  ASSERT_TRUE(opt->cmd);
  const auto* start = std::get_if<Start>(&opt->cmd->value);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->options.prog, (std::vector<std::string>{"bash", "-l"}));
}

TEST(GuiCommandLine, ConfigFileIsTakenByteForByte) {
  // The byte 0xff never occurs in valid UTF-8, so a parser that checked or converted the path's
  // encoding would fail here.
  auto opt = parse_command_line({"--config-file", "/tmp/\xff.lua"});
  ASSERT_TRUE(opt);
  EXPECT_EQ(opt->config_file, std::optional<std::string>("/tmp/\xff.lua"));
}

TEST(GuiCommandLine, DashEIsBlockingStart) {
  // `-e` takes everything after it without needing `--`, so `-d 2` goes to htop.
  auto opt = parse_command_line({"-e", "htop", "-d", "2"});
  ASSERT_TRUE(opt);
  // The parser keeps BlockingStart as a kind of its own; it becomes a Start later, in
  // choose_subcommand.
  const auto* blocking = std::get_if<BlockingStart>(&opt->cmd->value);
  ASSERT_NE(blocking, nullptr);
  EXPECT_EQ(blocking->options.prog, (std::vector<std::string>{"htop", "-d", "2"}));
}

TEST(GuiCommandLine, Errors) {
  // `--config` takes one value each time, so a second pair is read as a subcommand. Global options
  // are refused after the subcommand, and messages name the long form even where `-n` was typed.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--config", "a=b", "c=d"}, "unrecognized subcommand 'c=d'"},
      {{"--config", "a"}, "invalid value 'a' for '--config <name=value>': Expected name=value, but got a"},
      {{"--config", "a="},
       "invalid value 'a=' for '--config <name=value>': Got empty name/value `a=`; expected name=value"},
      {{"--config-file", "x", "-n"},
       "the argument '--config-file <CONFIG_FILE>' cannot be used with '--skip-config'"},
      {{"start", "-n"}, "unexpected argument '-n' found"},
      {{"start", "--version"}, "unexpected argument '--version' found"},
      {{"--skip-config", "--skip-config"}, "the argument '--skip-config' cannot be used multiple times"},
  };
  for (const auto& [args, message] : cases) {
    auto opt = parse_command_line(args);
    ASSERT_FALSE(opt) << message;
    EXPECT_EQ(opt.error().message, message);
    EXPECT_EQ(opt.error().exit_status(), 2);
  }
}

TEST(GuiCommandLine, HelpListsTheVisibleSubcommandsInOrder) {
  // Help comes back through the error side, told apart from a real mistake by exit status 0
  // instead of 2.
  auto help = parse_command_line({"-h"});
  ASSERT_FALSE(help);
  EXPECT_EQ(help.error().exit_status(), 0);
  const std::string& page = help.error().message;
  std::size_t at = 0;
  for (const char* name : {"start", "ssh", "serial", "connect", "ls-fonts", "show-keys", "help"}) {
    // Searching from the previous match enforces the order. The newline and two spaces tie the
    // name to the start of a row, and the trailing space rejects longer names that begin the same
    // way.
    const auto found = page.find(std::string("\n  ") + name + " ", at);
    ASSERT_NE(found, std::string::npos) << name << " in\n" << page;
    at = found;
  }
  // Hidden from the list, though still accepted as a subcommand.
  EXPECT_EQ(page.find("blocking-start"), std::string::npos);
  EXPECT_NE(page.find("-n, --skip-config"), std::string::npos);
}

TEST(GuiCommandLine, SubcommandFromStartupArgs) {
  config::Config config;
  auto from_default = choose_subcommand(Opt{}, config);
  ASSERT_TRUE(from_default) << from_default.error().to_string();
  EXPECT_EQ(from_default->value.index(), 0u);  // Start

  // Startup args go through subcommand parsing too, and blocking-start comes out as a Start with
  // always_new_process set.
  config.default_gui_startup_args = {"blocking-start", "--", "top"};
  auto blocking = choose_subcommand(Opt{}, config);
  ASSERT_TRUE(blocking);
  const auto* start = std::get_if<Start>(&blocking->value);
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->options.always_new_process);
  EXPECT_EQ(start->options.prog, std::vector<std::string>{"top"});

  // Unlike an empty command line, empty startup args are an error, since nothing is left to fall
  // back on.
  config.default_gui_startup_args = {};
  auto none = choose_subcommand(Opt{}, config);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().to_string(),
            "parsing the default_gui_startup_args config: error: a subcommand is required but one was "
            "not provided\n\nUsage: corvane-gui [COMMAND]\n\nFor more information, try '--help'.\n");

  config.default_gui_startup_args = {"walk"};
  auto unknown = choose_subcommand(Opt{}, config);
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().to_string().find("unrecognized subcommand 'walk'"), std::string::npos);

  // The command line wins; its blocking-start is a start too.
  Opt opt;
  opt.cmd = gui_subcommands::SubCommand{BlockingStart{}};
  // The config still holds the invalid "walk", so success here shows that the startup args were
  // not consulted.
  auto chosen = choose_subcommand(opt, config);
  ASSERT_TRUE(chosen);
  ASSERT_NE(std::get_if<Start>(&chosen->value), nullptr);
  EXPECT_TRUE(std::get<Start>(chosen->value).options.always_new_process);
}

}  // namespace
}  // namespace gui::app
