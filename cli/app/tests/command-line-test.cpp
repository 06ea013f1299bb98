// The command line: what a parse yields, and which lines end the program
// with which status before anything runs.

#include <gtest/gtest.h>

#include "cli/app/command-line.h"
#include "test-support/child-process.h"

namespace cli {
namespace {

// As the program parses: through the definition built for the line.
std::expected<Opt, EarlyExit> parse(std::vector<std::string> args) {
  // build_for sees the arguments first, so the definition may hold just the branch that the line
  // names.
  auto definition = Definition::build_for(args);
  return parse_command_line(*definition, args);
}

// The reference for the comparison below: this definition is built without a look at the
// arguments, so nothing in it is narrowed to the line.
std::expected<Opt, EarlyExit> parse_whole(std::vector<std::string> args) {
  auto definition = Definition::build();
  return parse_command_line(*definition, args);
}

// A cli line reads the same through the cli branch alone (with only the
// subcommand it names, when it names one) as through the whole definition:
// the same record, or the same status and text.
TEST(CommandLineTest, TheCliBranchAloneReadsCliLinesAsTheWholeDefinition) {
  // Accepted and refused lines mixed. Some could mislead a search for the subcommand: in `--class
  // list list-clients` the word `list` is the value of --class, in `list list-clients` the second
  // name follows a subcommand already chosen, and `start` belongs to the program, not to cli.
  const std::vector<std::vector<std::string>> lines{
      {"-n", "cli", "--prefer-mux", "--no-auto-start", "list"},
      {"--config", "font_size=12", "cli", "list", "--format", "json"},
      {"cli", "--class", "k", "spawn", "--", "bash", "-l"},
      {"cli", "split-pane", "--right", "--percent", "30"},
      {"cli"},
      {"cli", "lst"},
      {"cli", "list", "--format", "JSON"},
      {"cli", "split-pane", "--left", "--top"},
      {"cli", "start"},
      {"-n", "--config-file", "x", "cli", "list"},
      {"cli", "list", "--help"},
      {"cli", "--class=k", "--prefer-mux", "get-text", "--start-line", "-3"},
      {"cli", "--class", "list", "list-clients"},
      {"cli", "list", "list-clients"},
      {"cli", "list", "extra"},
      {"cli", "activate-pane-direction"},
      {"cli", "activate-pane-direction", "sideways"},
      {"cli", "zoom-pane", "--zoom", "--unzoom"},
      {"cli", "--no-auto-start", "kill-pane", "--pane-id", "x"},
      {"cli", "--unknown", "list"},
      {"cli", "proxy"},
  };
  for (const auto& line : lines) {
    // Goes into each failure message, as the loop would otherwise not tell which line differed.
    const std::string shown = ::testing::PrintToString(line);
    auto narrow = parse(line);
    auto whole = parse_whole(line);
    // An ASSERT, since the lines below read either the errors or the records of both sides and
    // would touch an absent one if only one side had parsed.
    ASSERT_EQ(narrow.has_value(), whole.has_value()) << shown;
    if (!whole) {
      EXPECT_EQ(narrow.error().status, whole.error().status) << shown;
      EXPECT_EQ(narrow.error().to_stdout, whole.error().to_stdout) << shown;
      EXPECT_EQ(narrow.error().text, whole.error().text) << shown;
      continue;
    }
    EXPECT_EQ(narrow->global.skip_config, whole->global.skip_config) << shown;
    EXPECT_EQ(narrow->global.config_overrides, whole->global.config_overrides) << shown;
    ASSERT_TRUE(narrow->sub && whole->sub) << shown;
    const auto& n = std::get<CliCommand>(*narrow->sub);
    const auto& w = std::get<CliCommand>(*whole->sub);
    // Compares which subcommand was chosen, by its place in the variant, and not that subcommand's
    // own options.
    EXPECT_EQ(n.sub.index(), w.sub.index()) << shown;
    EXPECT_EQ(n.prefer_mux, w.prefer_mux) << shown;
    EXPECT_EQ(n.no_auto_start, w.no_auto_start) << shown;
    EXPECT_EQ(n.class_name, w.class_name) << shown;
  }
}

// Repeated --config options are kept in the order given and split at the `=`, with the blanks
// around it dropped: `a = b` yields the pair a and b.
TEST(CommandLineTest, GlobalOptionsAndOverridesInOrder) {
  auto opt = parse({"--config", "a = b", "--config", "font_size=12", "cli", "list"});
  ASSERT_TRUE(opt.has_value()) << opt.error().text;
  ASSERT_EQ(opt->global.config_overrides.size(), 2u);
  EXPECT_EQ(opt->global.config_overrides[0], (std::pair<std::string, std::string>{"a", "b"}));
  EXPECT_EQ(opt->global.config_overrides[1],
            (std::pair<std::string, std::string>{"font_size", "12"}));
  ASSERT_TRUE(opt->sub.has_value());
  // get_if gives null for another alternative, so a wrong parse fails the check below instead of
  // throwing.
  const auto* cli = std::get_if<CliCommand>(&*opt->sub);
  ASSERT_NE(cli, nullptr);
  EXPECT_TRUE(std::holds_alternative<ListCommand>(cli->sub));
}

// Refused lines and requests for help or the version both come back as an EarlyExit, told apart by
// status and stream: 2 on standard error for the first, 0 on standard output for the second.
TEST(CommandLineTest, ExitStatusesOfLinesThatEndTheProgram) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool to_stdout;
    std::string contains;
  };
  // Several rows are the counterpart of lines accepted in the tests below: `split-pane bash -l`
  // fails where `split-pane -- bash -l` passes, --percent 256 fails where 100 passes, and
  // --no-wrap fails alone where it passes beside --tab-relative.
  const std::vector<Case> cases{
      {{"-n", "--config-file", "x"}, 2, false, "excludes"},
      {{"cli"}, 2, false, "list-clients"},
      {{"cli", "--prefer-mux"}, 2, false, "error"},
      {{"--help"}, 0, true, "set-working-directory"},
      {{"--version"}, 0, true, "tondrel-tty "},
      {{"--config", "font_size", "cli", "list"}, 2, false, "Expected name=value, but got font_size"},
      {{"--config", "a=", "cli", "list"}, 2, false, "Got empty name/value `a=`; expected name=value"},
      {{"set-working-directory", "--tmux-passthru", "Enable"}, 2, false, "disable, enable, detect"},
      {{"set-working-directory", "a", "b", "c"}, 2, false, "error"},
      {{"shell-completion"}, 2, false, "--shell"},
      {{"shell-completion", "--shell", "powershell"}, 2, false, "power-shell"},
      {{"ls-fonts", "--config-file", "x"}, 2, false, "--config-file"},
      {{"start", "--no-such-option"}, 2, false, "--no-such-option"},
      {{"start", "--help"}, 0, true, "Usage"},
      {{"cli", "list", "--format", "JSON"}, 2, false, "unknown output format"},
      {{"cli", "split-pane", "--left", "--top"}, 2, false, "error"},
      {{"cli", "split-pane", "--cells", "10", "--percent", "20"}, 2, false, "error"},
      {{"cli", "split-pane", "--percent", "256"}, 2, false, "--percent: invalid value '256': expected"},
      {{"cli", "activate-tab"}, 2, false, "one of --tab-id, --tab-index or --tab-relative is required"},
      {{"cli", "split-pane", "--move-pane-id", "4", "--", "bash"}, 2, false, "error"},
      {{"cli", "split-pane", "bash", "-l"}, 2, false, "error"},
      {{"cli", "spawn", "--workspace", "w"}, 2, false, "error"},
      {{"cli", "spawn", "--window-id", "3", "--new-window"}, 2, false, "error"},
      {{"cli", "activate-tab", "--no-wrap"}, 2, false, "error"},
      {{"cli", "activate-tab", "--tab-id", "1", "--pane-id", "2"}, 2, false, "error"},
      {{"cli", "zoom-pane", "--zoom", "--toggle"}, 2, false, "error"},
      {{"cli", "get-pane-direction", "upward"}, 2, false,
       "invalid direction upward, possible values are [\"Up\", \"Down\", \"Left\", \"Right\", "
       "\"Next\", \"Prev\"]"},
      {{"cli", "send-text", "-x"}, 2, false, "error"},
      {{"cli", "nosuchcmd"}, 2, false, "error: unknown subcommand 'nosuchcmd'"},
      {{"cli", "--prefer-mux", "nosuchcmd", "--pane-id", "1"}, 2, false, "unknown subcommand 'nosuchcmd'"},
      {{"cli", "adjust-pane-size", "Next"}, 2, false,
       "invalid direction Next, possible values are [\"Up\", \"Down\", \"Left\", \"Right\"]"},
      {{"cli", "set-tab-title"}, 2, false, "TITLE"},
  };
  for (const auto& c : cases) {
    auto opt = parse(c.args);
    const std::string line = ::testing::PrintToString(c.args);
    ASSERT_FALSE(opt.has_value()) << line;
    EXPECT_EQ(opt.error().status, c.status) << line << "\n" << opt.error().text;
    EXPECT_EQ(opt.error().to_stdout, c.to_stdout) << line;
    // `contains` may stand anywhere in the text, so a row pins the part it cares about and leaves
    // the rest of the wording free.
    EXPECT_NE(opt.error().text.find(c.contains), std::string::npos) << line << "\n" << opt.error().text;
  }
}

// The name is all that is checked of the record: run() hands the GUI program the raw arguments,
// not the parsed ones.
TEST(CommandLineTest, GuiSubcommandsAndTheirAlias) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> gui;  // none: no subcommand
  };
  // `-e` names no subcommand yet yields `blocking-start`, while an empty line yields none; run()
  // hands both to the GUI program. The `--clean` after `--` belongs to vim and must not be taken
  // for an unknown option.
  const std::vector<Case> cases{
      {{}, std::nullopt},
      {{"--config", "font_size=12", "start", "--cwd", "/tmp"}, "start"},
      {{"-e", "vim"}, "blocking-start"},
      {{"start", "--", "sleep", "3"}, "start"},
      {{"-n", "start", "--class", "k", "--", "vim", "--clean", "x"}, "start"},
      {{"ls-fonts"}, "ls-fonts"},
  };
  for (const auto& c : cases) {
    auto opt = parse(c.args);
    const std::string line = ::testing::PrintToString(c.args);
    ASSERT_TRUE(opt.has_value()) << line << "\n" << opt.error().text;
    if (!c.gui) {
      EXPECT_FALSE(opt->sub.has_value()) << line;
      continue;
    }
    ASSERT_TRUE(opt->sub.has_value()) << line;
    const auto* gui = std::get_if<GuiSubCommand>(&*opt->sub);
    ASSERT_NE(gui, nullptr) << line;
    EXPECT_EQ(gui->name, *c.gui);
  }
}

TEST(CommandLineTest, CliRecords) {
  // Values that begin with a sign must be read as numbers, not as options: -20 stays negative,
  // while +3 and +7 give 3 and 7.
  auto opt = parse({"cli", "--no-auto-start", "--class", "k", "get-text", "--start-line", "-20",
                    "--end-line", "+3", "--pane-id", "+7"});
  ASSERT_TRUE(opt.has_value()) << opt.error().text;
  const auto& cli = std::get<CliCommand>(*opt->sub);
  EXPECT_TRUE(cli.no_auto_start);
  EXPECT_EQ(cli.class_name, "k");
  const auto& get = std::get<GetText>(cli.sub);
  EXPECT_EQ(get.start_line, -20);
  EXPECT_EQ(get.end_line, 3);
  EXPECT_EQ(get.pane_id, 7u);

  // Without a flag zoom-pane means --zoom; --toggle turns that default off, so just one of the two
  // is set.
  auto zoom = parse({"cli", "zoom-pane"});
  ASSERT_TRUE(zoom.has_value());
  const auto& z = std::get<ZoomPane>(std::get<CliCommand>(*zoom->sub).sub);
  EXPECT_TRUE(z.zoom);
  auto toggle = parse({"cli", "zoom-pane", "--toggle"});
  ASSERT_TRUE(toggle.has_value());
  const auto& t = std::get<ZoomPane>(std::get<CliCommand>(*toggle->sub).sub);
  EXPECT_FALSE(t.zoom);
  EXPECT_TRUE(t.toggle);

  // The words after `--` go to prog whole, so -l is bash's option and not one of split-pane.
  auto split = parse({"cli", "split-pane", "--percent", "100", "--", "bash", "-l"});
  ASSERT_TRUE(split.has_value()) << split.error().text;
  const auto& s = std::get<SplitPane>(std::get<CliCommand>(*split->sub).sub);
  EXPECT_EQ(s.percent, 100);
  EXPECT_EQ(s.prog, (std::vector<std::string>{"bash", "-l"}));

  // The letter case of a direction does not count: `uP` is Up.
  auto direction = parse({"cli", "get-pane-direction", "uP"});
  ASSERT_TRUE(direction.has_value()) << direction.error().text;
  EXPECT_EQ(std::get<GetPaneDirection>(std::get<CliCommand>(*direction->sub).sub).direction,
            mux::PaneDirection::Up);

  // The two positional words are the directory and the host, in that order; the option may follow
  // them.
  auto cwd = parse({"set-working-directory", "src", "box", "--tmux-passthru", "enable"});
  ASSERT_TRUE(cwd.has_value()) << cwd.error().text;
  const auto& c = std::get<SetCwdCommand>(*cwd->sub);
  EXPECT_EQ(c.cwd, "src");
  EXPECT_EQ(c.host, "box");
  EXPECT_EQ(c.tmux_passthru, TmuxPassthru::Mode::Enable);

  // Index and relative offset are accepted together, both negative; the parser keeps both and
  // chooses neither.
  auto tab = parse({"cli", "activate-tab", "--tab-index", "-1", "--tab-relative", "-2", "--no-wrap"});
  ASSERT_TRUE(tab.has_value()) << tab.error().text;
  const auto& a = std::get<ActivateTab>(std::get<CliCommand>(*tab->sub).sub);
  EXPECT_EQ(a.tab_index, -1);
  EXPECT_EQ(a.tab_relative, -2);
  EXPECT_TRUE(a.no_wrap);
}

}  // namespace
}  // namespace cli

namespace cli {
namespace {

// The statuses as the program itself ends with them.
TEST(ProgramStatusTest, HelpVersionAndCommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Here the built program runs as a child, so the statuses have passed through run() and _Exit
  // and do not come from an EarlyExit alone.
  const std::vector<Case> cases{{{"--help"}, 0}, {{"-V"}, 0}, {{"cli"}, 2}, {{"-n", "--config-file", "x"}, 2}};
  for (const auto& c : cases) {
    std::vector<std::string> argv{TONDREL_TTY_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto out = test_support::run_child(argv);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->exit_status, c.status) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace cli
