#include "config/actions/spawn-command.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/actions/redaction.h"
#include "config/actions/split-pane.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/debug-text.h"
#include "test-support/command-output.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

struct SpawnCase {
  std::string result;
  std::string_view expected;
};

TEST(SpawnCommand, Conversion) {
  const SpawnCase cases[] = {
      {conversion_text<SpawnCommand>(Value(Object{})), "SpawnCommand domain=CurrentPaneDomain"},
      {conversion_text<SpawnCommand>(Value(Object{{"label", Value()}, {"args", Value()}})),
       "SpawnCommand domain=CurrentPaneDomain"},
      {conversion_text<SpawnCommand>(Value("htop")), "Cannot convert `String` to `SpawnCommand`"},
      {conversion_text<SpawnCommand>(Value(Object{{"domain", "DomainName"}})),
       "Error processing SpawnCommand::domain: `DomainName` is not a valid SpawnTabDomain "
       "variant. Did you mean one of `DomainName`, `DomainId`? Other alternatives are "
       "`CurrentPaneDomain`, `DefaultDomain`.\n{\n    \"domain\": \"DomainName\",\n}"},
      // Keys with a default fail on Null instead of taking the default.
      {conversion_text<SpawnCommand>(Value(Object{{"domain", Value()}})),
       "Error processing SpawnCommand::domain: missing field `domain`.\n{\n    \"domain\": "
       "nil,\n}"},
      {conversion_text<SpawnCommand>(Value(Object{{"set_environment_variables", Value()}})),
       "Error processing SpawnCommand::set_environment_variables: missing field "
       "`set_environment_variables`.\n{\n    \"set_environment_variables\": nil,\n}"},
      {conversion_text<SpawnCommand>(
           Value(Object{{"set_environment_variables", Object{{"N", 1}}}})),
       "Error processing SpawnCommand::set_environment_variables: Cannot convert `I64` to "
       "`String`.\n{\n    \"set_environment_variables\": {\n        \"N\": 1,\n    },\n}"},
      {conversion_text<SpawnCommand>(Value(Object{{"args", "ls -l"}})),
       "Error processing SpawnCommand::args: Cannot convert `String` to `Vec`.\n{\n    \"args\": "
       "\"ls -l\",\n}"},
  };
  for (const SpawnCase& c : cases) EXPECT_EQ(c.result, c.expected);

  auto strict = conversion_text<SpawnCommand>(Value(Object{{"argz", Array{}}}),
                                              ConversionOptions{FieldPolicy::Reject});
  EXPECT_EQ(strict,
            "`argz` is not a valid SpawnCommand field. Did you mean `args`? The other option is "
            "`cwd`, `domain`, `label`, `position`, `set_environment_variables`");
}

TEST(SpawnCommand, WrittenForm) {
  auto empty = dynamic_value::from_dynamic<SpawnCommand>(Value(Object{}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, SpawnCommand{});
  EXPECT_TRUE(dynamic_value::same_content(empty->to_dynamic(),
                                          Value(Object{{"label", Value()},
                                                       {"args", Value()},
                                                       {"cwd", Value()},
                                                       {"set_environment_variables", Object{}},
                                                       {"domain", "CurrentPaneDomain"},
                                                       {"position", Value()}})));

  const Value full =
      Object{{"label", "top"},
             {"args", Array{{Value("htop"), Value("-d"), Value("5")}}},
             {"cwd", "/srv"},
             {"set_environment_variables", Object{{"A", "1"}, {"B", "2"}}},
             {"domain", Object{{"DomainId", std::uint64_t{3}}}},
             {"position", Object{{"x", 10}, {"y", "50%"}, {"origin", "MainScreen"}}}};
  auto command = dynamic_value::from_dynamic<SpawnCommand>(full);
  ASSERT_TRUE(command) << command.error().to_string();
  auto back = dynamic_value::from_dynamic<SpawnCommand>(command->to_dynamic());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *command);
}

TEST(SpawnCommand, DisplayAndLogTexts) {
  SpawnCommand only_args;
  only_args.args = std::vector<std::string>{"htop"};
  EXPECT_EQ(only_args.display_text(), R"(SpawnCommand domain=CurrentPaneDomain args=["htop"])");

  SpawnCommand full;
  full.label = "it's";
  full.args = std::vector<std::string>{"sh", "-c", "echo \"hi\"\n"};
  full.cwd = "/tmp";
  full.domain = SpawnTabDomain::domain_name("my \"box\"");
  full.set_environment_variables = {{"TOKEN", "t0ken"}, {"EDITOR", "vi"}};
  EXPECT_EQ(
      full.display_text(),
      R"(SpawnCommand label='it's' domain=DomainName("my \"box\"") args=["sh", "-c", "echo \"hi\"\n"] cwd=/tmp EDITOR=vi TOKEN=t0ken)");
  EXPECT_EQ(dynamic_value::debug_text(full), full.display_text());
  // Logs and error contexts never see the values.
  const std::string redacted =
      R"(SpawnCommand label='it's' domain=DomainName("my \"box\"") args=["sh", "-c", "echo \"hi\"\n"] cwd=/tmp EDITOR=<redacted> TOKEN=<redacted>)";
  EXPECT_EQ(full.log_text(), redacted);
  EXPECT_EQ(fmt::format("{}", full), redacted);
  EXPECT_EQ(redacted_debug_text(full), redacted);
  EXPECT_FALSE(redacting_secrets());
}

TEST(SpawnCommand, DisplayLabel) {
  using Args = std::optional<std::vector<std::string>>;
  const struct {
    std::optional<std::string> label;
    Args args;
    std::optional<std::string> expected;
  } cases[] = {
      {"top", Args({"htop", std::string("a\0b", 3)}), "top"},
      {std::nullopt, Args({"htop"}), "htop"},
      {std::nullopt, Args({"ls", "my files"}), "ls 'my files'"},
      {std::nullopt, Args({"echo", "it's", ""}), "echo 'it'\\''s' ''"},
      {std::nullopt, Args({"", "x"}), "'' x"},
      {std::nullopt, Args(std::vector<std::string>{}), ""},
      {std::nullopt, Args({"echo", std::string("a\0b", 3)}), std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SpawnCommand command;
    command.label = c.label;
    command.args = c.args;
    EXPECT_EQ(command.display_label(), c.expected) << command.display_text();
  }
}

// The label of a command a shell would mangle reads back as the same words.
TEST(SpawnCommand, DisplayLabelIsWhatAShellReadsBack) {
  SpawnCommand command;
  command.args = std::vector<std::string>{"printf",  "%s|", "two words", "it's", "",    "$(false)",
                                          "`false`", "a;b", "~",         "*",    "\\n", "é"};
  const auto label = command.display_label();
  ASSERT_TRUE(label);
  EXPECT_EQ(test_support::command_output(*label),
            "two words|it's||$(false)|`false`|a;b|~|*|\\n|é|");
}

TEST(SpawnCommand, FromBuilder) {
  auto builder = pty::CommandBuilder::from_argv({"ls", "-l", "my files"});
  builder.env_clear();
  builder.env("EDITOR", "vi");
  builder.env("BAD_VALUE", "\xff");
  builder.env("BAD\xfeNAME", "x");
  builder.cwd("/srv/data");
  auto command = SpawnCommand::from_builder(builder);
  ASSERT_TRUE(command) << command.error().to_string();
  EXPECT_EQ(
      command->display_text(),
      R"(SpawnCommand domain=DefaultDomain args=["ls", "-l", "my files"] cwd=/srv/data EDITOR=vi)");
  EXPECT_EQ(command->label, std::nullopt);
  EXPECT_EQ(command->position, std::nullopt);

  // The default program has no arguments; the inherited environment comes along.
  ::setenv("TONDREL_FROM_BUILDER_TEST", "inherited", 1);
  auto shell = SpawnCommand::from_builder(pty::CommandBuilder::new_default_prog());
  ::unsetenv("TONDREL_FROM_BUILDER_TEST");
  ASSERT_TRUE(shell) << shell.error().to_string();
  EXPECT_EQ(shell->args, std::nullopt);
  EXPECT_EQ(shell->cwd, std::nullopt);
  EXPECT_EQ(shell->domain.kind, SpawnTabDomain::Kind::DefaultDomain);
  EXPECT_EQ(shell->set_environment_variables.at("TONDREL_FROM_BUILDER_TEST"), "inherited");

  auto bad = SpawnCommand::from_builder(pty::CommandBuilder::from_argv({"cat", "\xff.txt"}));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().to_string(), "command argument is not utf8");
}

TEST(SpawnCommand, FailureDumpRedactsEnvironment) {
  const std::string text = conversion_text<SpawnCommand>(
      Value(Object{{"set_environment_variables", Object{{"TOKEN", "t0ken"}}}, {"cwd", 7}}));
  EXPECT_EQ(text,
            "Error processing SpawnCommand::cwd: Cannot convert `I64` to `PathBuf`.\n{\n    "
            "\"cwd\": 7,\n    \"set_environment_variables\": {\n        \"TOKEN\": "
            "\"<redacted>\",\n    },\n}");
}

TEST(SpawnTabDomain, Conversion) {
  const SpawnCase cases[] = {
      {conversion_text<SpawnTabDomain>(Value("DefaultDomain")), "DefaultDomain"},
      {conversion_text<SpawnTabDomain>(Value("CurrentPaneDomain")), "CurrentPaneDomain"},
      {conversion_text<SpawnTabDomain>(Value(Object{{"DomainName", "remote"}})),
       R"(DomainName("remote"))"},
      {conversion_text<SpawnTabDomain>(Value(Object{{"DomainId", 3}})), "DomainId(3)"},
      {conversion_text<SpawnTabDomain>(Value(Object{{"DomainId", -1}})),
       "number too small to fit in target type"},
      {conversion_text<SpawnTabDomain>(Value(Object{{"DomainId", "3"}})),
       "Cannot convert `String` to `usize`"},
      {conversion_text<SpawnTabDomain>(Value(Object{{"DomainName", 3}})),
       "Cannot convert `I64` to `String`"},
      {conversion_text<SpawnTabDomain>(Value(Object{{"DefaultDomain", true}})),
       "`DefaultDomain` is not a valid SpawnTabDomain variant. Did you mean `DefaultDomain`? The "
       "other option is `CurrentPaneDomain`, `DomainId`, `DomainName`"},
      {conversion_text<SpawnTabDomain>(Value(Object{{Value(true), 1}})),
       "`Bool` is not a valid SpawnTabDomain variant. Possible alternatives are "
       "`CurrentPaneDomain`, `DefaultDomain`, `DomainId`, `DomainName`"},
      {conversion_text<SpawnTabDomain>(Value(Object{})),
       "Expected a valid `SpawnTabDomain` variant name as single key in object, but there are 0 "
       "keys"},
      {conversion_text<SpawnTabDomain>(Value(1)), "Cannot convert `I64` to `SpawnTabDomain`"},
  };
  for (const SpawnCase& c : cases) EXPECT_EQ(c.result, c.expected);
  EXPECT_TRUE(dynamic_value::same_content(SpawnTabDomain::domain_id(3).to_dynamic(),
                                          Value(Object{{"DomainId", std::uint64_t{3}}})));
  EXPECT_TRUE(
      dynamic_value::same_content(SpawnTabDomain{}.to_dynamic(), Value("CurrentPaneDomain")));
}

TEST(SplitPane, Conversion) {
  const SpawnCase cases[] = {
      {conversion_text<SplitPane>(Value(Object{{"direction", "Right"}})),
       "SplitPane { direction: Right, size: Percent(50), command: SpawnCommand "
       "domain=CurrentPaneDomain, top_level: false }"},
      {conversion_text<SplitPane>(Value(Object{{"top_level", true}})),
       "Error processing SplitPane::direction: missing field `direction`.\n{\n    "
       "\"top_level\": true,\n}"},
      {conversion_text<SplitPane>(Value(Object{{"direction", "right"}})),
       "Error processing SplitPane::direction: `right` is not a valid PaneDirection variant. Did "
       "you mean `Right`? The other option is `Down`, `Left`, `Next`, `Prev`, `Up`.\n{\n    "
       "\"direction\": \"right\",\n}"},
      {conversion_text<SplitPane>(Value(Object{{"direction", Object{{"Up", 1}}}})),
       "Error processing SplitPane::direction: `Up` is not a valid PaneDirection variant. Did you "
       "mean `Up`? The other option is `Down`, `Left`, `Next`, `Prev`, `Right`.\n{\n    "
       "\"direction\": {\n        \"Up\": 1,\n    },\n}"},
      {conversion_text<SplitPane>(
           Value(Object{{"direction", "Up"}, {"size", Object{{"Percent", 300}}}})),
       "Error processing SplitPane::size: number too large to fit in target type.\n{\n    "
       "\"direction\": \"Up\",\n    \"size\": {\n        \"Percent\": 300,\n    },\n}"},
      {conversion_text<SplitPane>(Value(Object{{"direction", "Up"}, {"size", "Cells"}})),
       "Error processing SplitPane::size: `Cells` is not a valid SplitSize variant. Did you mean "
       "`Cells`? The other option is `Percent`.\n{\n    \"direction\": \"Up\",\n    \"size\": "
       "\"Cells\",\n}"},
      {conversion_text<SplitPane>(Value(
           Object{{"direction", "Down"}, {"size", Object{{"Cells", 10}}}, {"top_level", true}})),
       "SplitPane { direction: Down, size: Cells(10), command: SpawnCommand "
       "domain=CurrentPaneDomain, top_level: true }"},
      {conversion_text<SplitPane>(Value(Object{{"direction", "Up"}, {"command", "htop"}})),
       "Error processing SplitPane::command: Cannot convert `String` to `SpawnCommand`.\n{\n    "
       "\"command\": \"htop\",\n    \"direction\": \"Up\",\n}"},
      // A nested record's field failure keeps its own text under both names.
      {conversion_text<SplitPane>(
           Value(Object{{"direction", "Up"}, {"command", Object{{"cwd", 1}}}})),
       "Error processing command.cwd (types: SplitPane, SpawnCommand) Cannot convert `I64` to "
       "`PathBuf`.\n{\n    \"cwd\": 1,\n}"},
      {conversion_text<SplitPane>(Value(Object{{"direction", "Up"}, {"zzz", 1}}),
                                  ConversionOptions{FieldPolicy::Reject}),
       "`zzz` is not a valid SplitPane field. Possible alternatives are `command`, `direction`, "
       "`size`, `top_level`"},
      {conversion_text<RotationDirection>(Value("CounterClockwise")), "CounterClockwise"},
      {conversion_text<RotationDirection>(Value("clockwise")),
       "`clockwise` is not a valid RotationDirection variant. Did you mean `Clockwise`? The "
       "other option is `CounterClockwise`"},
  };
  for (const SpawnCase& c : cases) EXPECT_EQ(c.result, c.expected);

  auto split = dynamic_value::from_dynamic<SplitPane>(Value(Object{{"direction", "Right"}}));
  ASSERT_TRUE(split);
  const Value written = split->to_dynamic();
  EXPECT_TRUE(dynamic_value::same_content(*written.as_object()->get_by_str("size"),
                                          Value(Object{{"Percent", std::uint64_t{50}}})));
  auto back = dynamic_value::from_dynamic<SplitPane>(written);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *split);
}

}  // namespace
}  // namespace config
