/*
 * Checks which command lines the tools' definitions accept, by parsing each one for real and
 * looking for a telling part of the error text. No tool is run: validators and option rules act
 * during the parse, so files such as a.png need not exist.
 */
#include "cli/tools/tool-subcommands.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

// Parses `args` (after the program name) on a definition of the test's own;
// the parse error's text, or empty on success.
std::string parse_error(std::vector<std::string> args) {
  // A new app and a new ToolSubcommands for each call keep values and option counts of one case
  // out of the next.
  CLI::App app{"tools"};
  auto tools = add_tool_subcommands(app);
  // CLI11 takes a vector of arguments from the back, so the first argument has to be the last
  // element.
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    return std::string(e.get_name()) + ": " + e.what();
  }
  return {};
}

TEST(ToolSubcommandsTest, CommandLineRulesOfTheThreeTools) {
  struct Case {
    std::vector<std::string> args;
    std::string error_part;  // empty: the parse succeeds
  };
  // The first two replay cases differ on purpose: --cat may join --explain-only but not --explain.
  // The `--` in the record case hands -c to bash instead of to record.
  const Case cases[] = {
      {{"replay", "--cat", "--explain-only", "x.cast"}, ""},
      {{"replay", "--explain", "--cat", "x.cast"}, "excludes"},
      {{"replay", "--explain", "--explain-only", "x.cast"}, "excludes"},
      {{"replay"}, "CAST_FILE"},
      {{"record", "-o", "out.cast", "--", "bash", "-c", "echo hi"}, ""},
      {{"record", "--cwd", "/tmp"}, ""},
      {{"imgcat", "--tmux-passthru", "enable", "a.png"}, ""},
      {{"imgcat", "--tmux-passthru", "Enable", "a.png"}, "Enable"},
      {{"imgcat", "--resize", "100x50"}, ""},
      {{"imgcat", "--resize", "100X50"}, "Expected WxH, but got 100X50"},
      {{"imgcat", "--position", "3"}, "Expected x,y, but got 3"},
      {{"imgcat", "--position", "a,1"}, "Expected x,y to be integer values, got a,1. 'a':"},
      {{"imgcat", "--width", "50%", "--height", "10px"}, ""},
      {{"imgcat", "--width", "wide"}, "--width"},
      {{"imgcat", "--resample-filter", "bicubic"}, "bicubic"},
      {{"imgcat", "--resample-format", "gif"}, "gif"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    const std::string error = parse_error(c.args);
    // An empty error_part would be found at position 0 of any text, so success needs a comparison
    // of its own.
    if (c.error_part.empty()) {
      EXPECT_EQ(error, "") << label;
    } else {
      EXPECT_NE(error.find(c.error_part), std::string::npos) << label << "-> " << error;
    }
  }
}

TEST(ToolSubcommandsTest, NoToolChosenRunsNothing) {
  CLI::App app{"tools"};
  app.add_subcommand("other", "a subcommand of the rest of the program");
  auto tools = add_tool_subcommands(app);
  app.parse(std::vector<std::string>{"other"});
  EXPECT_EQ(run_chosen_tool(*tools), std::nullopt);
}

}  // namespace
}  // namespace cli
