// The grammar over a small definition: value forms, trailing lists, the
// subcommand alias, rules, and the texts and exit statuses of errors.

#include "cmdline/parse.h"

#include <gtest/gtest.h>

namespace cmdline {
namespace {

Command tool() {
  Command root("tool");
  root.version = "1.2";
  root.arg(Arg::flag("quiet").shorthand('q').long_name_is("quiet").help_is("Say less"));
  root.arg(Arg::option("set", "name=value").long_name_is("set").many().checked(
      [](std::string_view v) -> std::optional<std::string> {
        if (v.find('=') == std::string_view::npos) return "no equals sign";
        return std::nullopt;
      }));
  root.arg(Arg::option("file", "FILE").long_name_is("file").conflicts("quiet"));

  Command run("run");
  run.about = "Run a program";
  run.arg(Arg::option("dir", "DIR").shorthand('d').long_name_is("dir"));
  run.arg(Arg::flag("keep").long_name_is("keep").needs("dir"));
  run.arg(Arg::option("name", "NAME").long_name_is("name").utf8_text());
  run.arg(Arg::positional("prog", "PROG").many());
  Command hidden = run;
  hidden.name = "hidden-run";
  hidden.hidden = true;
  hidden.short_alias = 'e';
  Command port("port");
  port.arg(Arg::positional("device", "DEVICE").required_arg());
  root.subcommand(std::move(run)).subcommand(std::move(hidden)).subcommand(std::move(port));
  return root;
}

TEST(CmdlineParse, ValueFormsAllGiveTheSameValue) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"run", "--dir", "/x"}, {"run", "--dir=/x"}, {"run", "-d", "/x"},
           {"run", "-d/x"}, {"run", "-d=/x"}}) {
    auto matches = parse(tool(), args);
    ASSERT_TRUE(matches) << args.back() << ": " << matches.error().message;
    ASSERT_NE(matches->subcommand(), nullptr);
    EXPECT_EQ(*matches->subcommand()->matches->value("dir"), std::optional<std::string>("/x"))
        << args.back();
  }
}

TEST(CmdlineParse, TrailingListTakesEverythingFromItsFirstWord) {
  const std::vector<std::string> expected{"bash", "-l", "--", "-d"};
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"run", "bash", "-l", "--", "-d"}, {"run", "--", "bash", "-l", "--", "-d"}}) {
    auto matches = parse(tool(), args);
    ASSERT_TRUE(matches) << matches.error().message;
    const Matches& run = *matches->subcommand()->matches;
    EXPECT_EQ(*run.list("prog"), expected);
    EXPECT_FALSE(run.present("dir"));
  }
}

TEST(CmdlineParse, AListBetweenOptionsTakesOptionWordsOnlyAfterTheSeparator) {
  Command serve("serve");
  serve.arg(Arg::flag("detach").long_name_is("detach"));
  serve.arg(Arg::positional("prog", "PROG").many_between_options());
  auto matches = parse(serve, {"bash", "--detach", "x", "--", "-l", "--detach"});
  ASSERT_TRUE(matches) << matches.error().message;
  EXPECT_TRUE(*matches->flag("detach"));
  EXPECT_EQ(*matches->list("prog"), (std::vector<std::string>{"bash", "x", "-l", "--detach"}));
  auto unknown = parse(serve, {"bash", "-l"});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ErrorKind::UnknownArgument);
}

TEST(CmdlineParse, ShortAliasSelectsTheHiddenSubcommand) {
  auto matches = parse(tool(), {"-e", "htop", "-d", "2"});
  ASSERT_TRUE(matches) << matches.error().message;
  EXPECT_EQ(matches->subcommand()->name, "hidden-run");
  EXPECT_EQ(*matches->subcommand()->matches->list("prog"),
            (std::vector<std::string>{"htop", "-d", "2"}));
}

TEST(CmdlineParse, RepeatedListOptionKeepsOrder) {
  auto matches = parse(tool(), {"--set", "a=b", "--set=c=d"});
  ASSERT_TRUE(matches);
  EXPECT_EQ(*matches->list("set"), (std::vector<std::string>{"a=b", "c=d"}));
  EXPECT_EQ(matches->subcommand(), nullptr);
}

struct ErrorCase {
  std::vector<std::string> args;
  ErrorKind kind;
  std::string message;
  std::string usage;
};

TEST(CmdlineParse, ErrorsNameTheOffendingWord) {
  const std::vector<ErrorCase> cases = {
      {{"--nope"}, ErrorKind::UnknownArgument, "unexpected argument '--nope' found",
       "Usage: tool [OPTIONS] [COMMAND]"},
      {{"-x"}, ErrorKind::UnknownArgument, "unexpected argument '-x' found",
       "Usage: tool [OPTIONS] [COMMAND]"},
      {{"walk"}, ErrorKind::InvalidSubcommand, "unrecognized subcommand 'walk'",
       "Usage: tool [OPTIONS] [COMMAND]"},
      {{"-q", "-q"}, ErrorKind::UsedTwice, "the argument '--quiet' cannot be used multiple times",
       "Usage: tool [OPTIONS] [COMMAND]"},
      {{"--file"}, ErrorKind::NoValue, "a value is required for '--file <FILE>' but none was supplied",
       "Usage: tool [OPTIONS] [COMMAND]"},
      {{"--file", "-q"}, ErrorKind::NoValue,
       "a value is required for '--file <FILE>' but none was supplied", "Usage: tool [OPTIONS] [COMMAND]"},
      {{"--quiet=yes"}, ErrorKind::UnknownArgument,
       "unexpected value 'yes' for '--quiet' found; no more were expected",
       "Usage: tool [OPTIONS] [COMMAND]"},
      {{"--set", "ab"}, ErrorKind::InvalidValue,
       "invalid value 'ab' for '--set <name=value>': no equals sign", "Usage: tool [OPTIONS] [COMMAND]"},
      // Both orders of a one-sided conflict rule.
      {{"--file", "f", "-q"}, ErrorKind::ArgumentConflict,
       "the argument '--file <FILE>' cannot be used with '--quiet'", "Usage: tool [OPTIONS] [COMMAND]"},
      {{"-q", "--file", "f"}, ErrorKind::ArgumentConflict,
       "the argument '--file <FILE>' cannot be used with '--quiet'", "Usage: tool [OPTIONS] [COMMAND]"},
      {{"run", "--keep"}, ErrorKind::MissingRequiredArgument,
       "the following required arguments were not provided:\n  --dir <DIR>",
       "Usage: tool run [OPTIONS] [PROG]..."},
      {{"port"}, ErrorKind::MissingRequiredArgument,
       "the following required arguments were not provided:\n  <DEVICE>", "Usage: tool port <DEVICE>"},
      {{"port", "a", "b"}, ErrorKind::UnknownArgument, "unexpected argument 'b' found",
       "Usage: tool port <DEVICE>"},
      // An option of the parent after the subcommand word.
      {{"run", "-q"}, ErrorKind::UnknownArgument, "unexpected argument '-q' found",
       "Usage: tool run [OPTIONS] [PROG]..."},
      {{"run", "--version"}, ErrorKind::UnknownArgument, "unexpected argument '--version' found",
       "Usage: tool run [OPTIONS] [PROG]..."},
      {{"run", "--name", "a\xff"}, ErrorKind::InvalidUtf8,
       "invalid UTF-8 was detected in one or more arguments", "Usage: tool run [OPTIONS] [PROG]..."},
  };
  for (const auto& c : cases) {
    auto matches = parse(tool(), c.args);
    ASSERT_FALSE(matches) << c.message;
    EXPECT_EQ(matches.error().kind, c.kind) << c.message;
    EXPECT_EQ(matches.error().message, c.message);
    EXPECT_EQ(matches.error().usage, c.usage) << c.message;
    EXPECT_EQ(matches.error().exit_status(), 2) << c.message;
  }
}

TEST(CmdlineParse, ByteValuesPassUnchecked) {
  auto matches = parse(tool(), {"run", "--dir", "a\xff"});
  ASSERT_TRUE(matches);
  EXPECT_EQ(*matches->subcommand()->matches->value("dir"), std::optional<std::string>("a\xff"));
}

TEST(CmdlineParse, ErrorRendersWithUsageAndPointer) {
  auto matches = parse(tool(), {"--nope"});
  ASSERT_FALSE(matches);
  EXPECT_EQ(render(matches.error()),
            "error: unexpected argument '--nope' found\n\nUsage: tool [OPTIONS] [COMMAND]\n\n"
            "For more information, try '--help'.\n");
}

TEST(CmdlineParse, HelpAndVersionAreRequestsWithStatusZero) {
  auto version = parse(tool(), {"-V"});
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error().kind, ErrorKind::DisplayVersion);
  EXPECT_EQ(render(version.error()), "tool 1.2\n");
  EXPECT_EQ(version.error().exit_status(), 0);

  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-h"}, {"--help"}, {"run", "--help"}, {"help"}, {"help", "port"}, {"hidden-run", "-h"}}) {
    auto help = parse(tool(), args);
    ASSERT_FALSE(help);
    EXPECT_EQ(help.error().kind, ErrorKind::DisplayHelp) << args.front();
    EXPECT_EQ(help.error().exit_status(), 0);
  }
  auto unknown = parse(tool(), {"help", "walk"});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ErrorKind::InvalidSubcommand);
}

TEST(CmdlineParse, GettersOfAnIdOutsideTheDefinitionNameIt) {
  auto matches = parse(tool(), {});
  ASSERT_TRUE(matches);
  EXPECT_EQ(*matches->flag("quiet"), false);
  auto missing = matches->flag("loud");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::MissingRequiredArgument);
  EXPECT_EQ(missing.error().message, "the following required argument was not provided: loud");
}

}  // namespace
}  // namespace cmdline
