// The subcommand records read from parses of their definitions: defaults,
// program lines, value parsers, rules, and reading from a parse of another
// definition.

#include <gtest/gtest.h>

#include "cmdline/parse.h"
#include "gui-subcommands/shared-args.h"
#include "gui-subcommands/subcommand.h"

namespace gui_subcommands {
namespace {

// add_gui_subcommands returns a reference to the local command; the by-value return type copies it
// before the local is gone.
cmdline::Command gui() {
  cmdline::Command command("gui");
  return add_gui_subcommands(command);
}

// Failures of the parser and failures of reading the record come out through the same result, so
// the error tests below need not care which stage refused the line. The arguments start at the
// subcommand word, without a program name.
cmdline::ParseResult<SubCommand> read(const std::vector<std::string>& args) {
  auto matches = cmdline::parse(gui(), args);
  if (!matches) return std::unexpected(matches.error());
  return SubCommand::from_matches(*matches);
}

// The checks are EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
// functions returning void. After a failure the caller gets default options and goes on. `args`
// must not be empty, since the messages use its first word.
template <class V>
auto options_of(const std::vector<std::string>& args) {
  auto sub = read(args);
  EXPECT_TRUE(sub) << args.front() << ": " << (sub ? "" : sub.error().message);
  // get_if gives null when another alternative is held, so asking for Start also proves that the
  // line was not read as BlockingStart, although both carry the same record type.
  const V* variant = sub ? std::get_if<V>(&sub->value) : nullptr;
  EXPECT_NE(variant, nullptr) << args.front();
  return variant != nullptr ? variant->options : decltype(V{}.options){};
}

// Comparing whole records through the defaulted operator== covers each field, including any added
// later.
TEST(GuiSubcommands, StartAloneHasEveryDefault) {
  EXPECT_EQ(options_of<Start>({"start"}), StartCommand{});
}

// A program can follow `--`, stand bare, or follow -e, and the three forms must give identical
// words. In the bare form `-l` must reach bash and not be taken for an option of `start`.
TEST(GuiSubcommands, ProgramLineForms) {
  const std::vector<std::string> bash{"bash", "-l"};
  EXPECT_EQ(options_of<Start>({"start", "--", "bash", "-l"}).prog, bash);
  EXPECT_EQ(options_of<Start>({"start", "bash", "-l"}).prog, bash);
  auto dash_e = options_of<Start>({"start", "-e", "bash", "-l"});
  EXPECT_EQ(dash_e.prog, bash);
  EXPECT_TRUE(dash_e._cmd);
  // -e in place of the subcommand word is the hidden blocking-start.
  EXPECT_EQ(options_of<BlockingStart>({"-e", "htop", "-d", "2"}).prog,
            (std::vector<std::string>{"htop", "-d", "2"}));
  // No program word is demanded after -e, so an empty list is a valid result.
  EXPECT_EQ(options_of<BlockingStart>({"-e"}).prog, std::vector<std::string>{});
  // `--cwd` appears twice on purpose. The first is the option and takes /tmp; the second comes
  // after `vim` and must stay a program word without disturbing the value already read.
  auto full = options_of<Start>({"start", "--cwd", "/tmp", "--class", "x.y", "--workspace", "w",
                                 "--domain", "d", "--attach", "--no-auto-connect", "vim", "--cwd"});
  EXPECT_EQ(full.cwd, std::optional<std::string>("/tmp"));
  EXPECT_EQ(full.class_name, std::optional<std::string>("x.y"));
  EXPECT_EQ(full.workspace, std::optional<std::string>("w"));
  EXPECT_EQ(full.domain, std::optional<std::string>("d"));
  EXPECT_TRUE(full.attach);
  EXPECT_TRUE(full.no_auto_connect);
  EXPECT_EQ(full.prog, (std::vector<std::string>{"vim", "--cwd"}));
}

// Plain numbers are pixels and a pair without a prefix keeps the default origin. In `main:10%,5px`
// the part before the colon picks the origin, each coordinate has its own unit, and the percentage
// is stored as a fraction, 0.1 for 10%. That case goes through `connect` to show that the option
// is read there too.
TEST(GuiSubcommands, PositionValues) {
  auto screen = options_of<Start>({"start", "--position", "10,20"}).position;
  ASSERT_TRUE(screen);
  EXPECT_EQ(*screen, (config::GuiPosition{config::Dimension::pixels(10), config::Dimension::pixels(20),
                                          config::GeometryOrigin{}}));
  auto main = options_of<Connect>({"connect", "--position", "main:10%,5px", "dom"}).position;
  ASSERT_TRUE(main);
  EXPECT_EQ(*main, (config::GuiPosition{config::Dimension::percent(0.1f), config::Dimension::pixels(5),
                                        {config::GeometryOrigin::Kind::MainScreen, ""}}));
  auto named = options_of<Start>({"start", "--position", ":1,2"}).position;
  ASSERT_TRUE(named);
  EXPECT_EQ(named->origin, config::GeometryOrigin::named(""));
}

// Repeated -o options add up in the order given, whether the value is a separate word or joined as
// in `-oc=d`. The destination is split at the `@` alone: the port stays with the host,
// "host:2222".
TEST(GuiSubcommands, SshDestinationsAndOptions) {
  auto ssh = options_of<Ssh>({"ssh", "-o", "a=b", "-oc=d", "-v", "user@host:2222", "--", "top"});
  EXPECT_EQ(ssh.config_override,
            (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "d"}}));
  EXPECT_TRUE(ssh.verbose);
  EXPECT_EQ(ssh.user_at_host_and_port, (config::SshParameters{"user", "host:2222"}));
  EXPECT_EQ(ssh.prog, std::vector<std::string>{"top"});
  // Without an `@` the user name is absent, not an empty string.
  EXPECT_EQ(options_of<Ssh>({"ssh", "--ssh-option", "x=y", "host"}).user_at_host_and_port,
            (config::SshParameters{std::nullopt, "host"}));
}

TEST(GuiSubcommands, SerialBaud) {
  auto serial = options_of<Serial>({"serial", "--baud", "115200", "/dev/ttyUSB0"});
  EXPECT_EQ(serial.baud, std::optional<std::size_t>(115200));
  EXPECT_EQ(serial.port, "/dev/ttyUSB0");
  // A leading plus sign is accepted and dropped, so `+9600` reads as 9600.
  EXPECT_EQ(options_of<Serial>({"serial", "--baud", "+9600", "p"}).baud, std::optional<std::size_t>(9600));
  EXPECT_EQ(options_of<Serial>({"serial", "p"}).baud, std::nullopt);
}

// The full message text is pinned, so rewording an error or renaming a value placeholder breaks
// these cases. The `--text` and `--codepoints` pair is tried in both orders and must give the same
// sentence, so the wording does not depend on which was typed first. The twenty nines exceed
// 18446744073709551615, the largest 64-bit unsigned value, and must be refused rather than
// wrapped. `10, 20` fails because the space after the comma is not trimmed.
TEST(GuiSubcommands, ParseErrorsOfTheRecords) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"start", "--new-tab", "--always-new-process"},
       "the argument '--new-tab' cannot be used with '--always-new-process'"},
      {{"start", "--attach"}, "the following required arguments were not provided:\n  --domain <DOMAIN>"},
      {{"ssh"}, "the following required arguments were not provided:\n  <USER_AT_HOST_AND_PORT>"},
      {{"ssh", "a@b@c"},
       "invalid value 'a@b@c' for '<USER_AT_HOST_AND_PORT>': failed to parse ssh parameters from "
       "`a@b@c`"},
      {{"ssh", "-o", "ab", "h"},
       "invalid value 'ab' for '--ssh-option <name=value>': Expected name=value, but got ab"},
      {{"serial"}, "the following required arguments were not provided:\n  <PORT>"},
      {{"serial", "--baud", "96k", "p"},
       "invalid value '96k' for '--baud <BAUD>': invalid digit found in string"},
      {{"serial", "--baud=-1", "p"},
       "invalid value '-1' for '--baud <BAUD>': invalid digit found in string"},
      {{"serial", "--baud=", "p"},
       "invalid value '' for '--baud <BAUD>': cannot parse integer from empty string"},
      {{"serial", "--baud", "99999999999999999999", "p"},
       "invalid value '99999999999999999999' for '--baud <BAUD>': number too large to fit in target "
       "type"},
      {{"start", "--position", "a:b:1,2"},
       "invalid value 'a:b:1,2' for '--position <POSITION>': invalid position spec a:b:1,2"},
      {{"start", "--position", "10"},
       "invalid value '10' for '--position <POSITION>': expected x,y coordinates"},
      {{"start", "--position", "10, 20"},
       "invalid value '10, 20' for '--position <POSITION>': invalid float literal"},
      {{"ls-fonts", "--text", "a", "--codepoints", "41"},
       "the argument '--text <TEXT>' cannot be used with '--codepoints <CODEPOINTS>'"},
      {{"ls-fonts", "--codepoints", "41", "--text", "a"},
       "the argument '--text <TEXT>' cannot be used with '--codepoints <CODEPOINTS>'"},
      {{"ls-fonts", "--list-system", "--text", "a"},
       "the argument '--text <TEXT>' cannot be used with '--list-system'"},
      {{"ls-fonts", "--rasterize-ascii", "--codepoints", "41"},
       "the following required arguments were not provided:\n  --text <TEXT>"},
  };
  for (const auto& [args, message] : cases) {
    auto sub = read(args);
    // The expected message is printed here because a result that succeeded has no error to show.
    ASSERT_FALSE(sub) << message;
    EXPECT_EQ(sub.error().message, message);
    EXPECT_EQ(sub.error().exit_status(), 2);
  }
}

// The counterpart of the refusals above: `--attach` passes once `--domain` is there, and
// `--rasterize-ascii` once `--text` is.
TEST(GuiSubcommands, AcceptedCombinations) {
  EXPECT_TRUE(options_of<Connect>({"connect", "--new-tab", "dom"}).new_tab);
  EXPECT_TRUE(options_of<Start>({"start", "--attach", "--domain", "d"}).attach);
  EXPECT_TRUE(options_of<LsFonts>({"ls-fonts", "--text", "a", "--rasterize-ascii"}).rasterize_ascii);
  EXPECT_EQ(options_of<ShowKeys>({"show-keys", "--key-table", "copy_mode"}).key_table,
            std::optional<std::string>("copy_mode"));
}

// This definition has "start" and "ssh" without any arguments, so the lines parse but the records
// cannot be filled. "walk" reaches the final branch of SubCommand::from_matches, and the empty
// line reaches its null check.
TEST(GuiSubcommands, ReadingFromAnotherDefinitionNamesTheFirstMissingField) {
  cmdline::Command other("other");
  other.subcommand(cmdline::Command("start")).subcommand(cmdline::Command("ssh"));
  other.subcommand(cmdline::Command("walk"));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"start"}, "the following required argument was not provided: no_auto_connect"},
      {{"ssh"}, "the following required argument was not provided: user_at_host_and_port"},
      {{"walk"}, "the subcommand 'walk' wasn't recognized"},
      {{}, "a subcommand is required but one was not provided"},
  };
  for (const auto& [args, message] : cases) {
    auto matches = cmdline::parse(other, args);
    // The parse itself must succeed, otherwise the error compared below would come from the parser
    // and not from from_matches.
    ASSERT_TRUE(matches);
    auto sub = SubCommand::from_matches(*matches);
    ASSERT_FALSE(sub) << message;
    EXPECT_EQ(sub.error().message, message);
  }
}

// A help request comes back as a failed parse whose message is the help page, hence the
// ASSERT_FALSE on a result that is wanted.
TEST(GuiSubcommands, BlockingStartIsHiddenFromTheList) {
  auto help = cmdline::parse(gui(), {"--help"});
  ASSERT_FALSE(help);
  const std::string& page = help.error().message;
  for (const char* listed : {"start", "ssh", "serial", "connect", "ls-fonts", "show-keys", "help"}) {
    // The line break, the two spaces and the trailing space tie the match to an entry of the list;
    // a bare search for "start" could also be satisfied by other text on the page. "help" is
    // expected although add_gui_subcommands does not add it.
    EXPECT_NE(page.find(std::string("\n  ") + listed + " "), std::string::npos) << listed;
  }
  EXPECT_EQ(page.find("blocking-start"), std::string::npos);
  // Hiding affects the list alone: the subcommand can still be called by name and has its own help
  // page.
  auto own = cmdline::parse(gui(), {"blocking-start", "--help"});
  ASSERT_FALSE(own);
  EXPECT_NE(own.error().message.find("Start the GUI in blocking mode."), std::string::npos);
}

// Checks the argument's help directly, without a parse, so the default class named in the text
// cannot change unnoticed.
TEST(GuiSubcommands, ClassHelpNamesTheDefaultClass) {
  EXPECT_NE(class_arg().help.find("The default is \"org.tondrel.tty\". Under X11"), std::string::npos);
}

}  // namespace
}  // namespace gui_subcommands
