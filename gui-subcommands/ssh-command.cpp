// The arguments of SshCommand and its reading from a parse.

#include "gui-subcommands/ssh-command.h"

#include "gui-subcommands/name-value.h"
#include "gui-subcommands/read-fields.h"
#include "gui-subcommands/shared-args.h"

namespace gui_subcommands {
namespace {

// Serves as the short help and as the opening of the long help. It has no final full stop because
// the long help's format string adds one.
constexpr std::string_view kSshOptionHelp =
    "Override specific SSH configuration options. `tondrel-tty ssh` is able to parse some (but not "
    "all!) options from your `~/.ssh/config` and `/etc/ssh/ssh_config` files. This command line "
    "switch allows you to override or otherwise specify ssh_config style options";

}  // namespace

cmdline::Command& SshCommand::add_arguments(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::positional("user_at_host_and_port", "USER_AT_HOST_AND_PORT")
                  .required_arg()
                  .checked([](std::string_view value) -> std::optional<std::string> {
                    // Parses the destination just to refuse bad text during the command line
                    // parse; the result is dropped and from_matches parses again.
                    auto parsed = config::SshParameters::parse(value);
                    if (parsed) return std::nullopt;
                    return parsed.error().to_string();
                  })
                  .help_is("Specifies the remote system using the form: `[username@]host[:port]`. "
                           "If `username@` is omitted, then your local $USER is used instead. If "
                           "`:port` is omitted, then the standard ssh port (22) is used instead"));
  // The id is literally "name=value", the same as the placeholder, and from_matches must ask for
  // the list under that exact string.
  command.arg(Arg::option("name=value", "name=value")
                  .shorthand('o')
                  .long_name_is("ssh-option")
                  .many()
                  .checked(name_value_check())
                  .help_is(std::string(kSshOptionHelp))
                  .long_help_is(fmt::format("{}.\n\nFor example:\n\n`tondrel-tty ssh "
                                            "-oIdentityFile=/secret/id_ed25519 some-host`",
                                            kSshOptionHelp)));
  // Given a short form only, with no long name set.
  command.arg(Arg::flag("verbose").shorthand('v').help_is(
      "Enable verbose ssh protocol tracing. The trace information is printed to the stderr stream "
      "of the process"));
  command.arg(class_arg());
  command.arg(position_arg(false));
  command.arg(prog_arg("Instead of executing your shell, run PROG. For example: `tondrel-tty ssh "
                       "user@host -- bash -l` will spawn bash as if it were a login shell"));
  return command;
}

// Works in two stages: the raw strings and simple fields are read first, then the destination and
// the option pairs are converted to their types. A lookup failure in any field is therefore
// reported before a conversion failure.
cmdline::ParseResult<SshCommand> SshCommand::from_matches(const cmdline::Matches& matches) {
  SshCommand record;
  FieldReader read(matches);
  std::optional<std::string> destination;
  read.value("user_at_host_and_port", destination);
  std::vector<std::string> pairs;
  read.list("name=value", pairs);
  read.flag("verbose", record.verbose);
  read.value("class", record.class_name);
  read.position(record.position);
  read.list("prog", record.prog);
  // Must precede the conversions: after a failed read `destination` or `pairs` may be empty only
  // because the reader stopped storing values.
  if (auto failed = read.take_error()) return std::unexpected(std::move(*failed));
  if (!destination) {
    return cmdline::parse_failure(
        cmdline::ErrorKind::MissingRequiredArgument,
        "the following required argument was not provided: user_at_host_and_port");
  }
  // Repeats the argument's own check, this time keeping the result. The failure branch turns the
  // parser's error into a ParseError, so the function does not depend on the check having run.
  auto parsed = config::SshParameters::parse(*destination);
  if (!parsed) {
    return cmdline::parse_failure(cmdline::ErrorKind::InvalidValue, parsed.error().to_string());
  }
  record.user_at_host_and_port = std::move(*parsed);
  // Pairs are appended in the order the list gives them and duplicates are kept: `-o A=1 -o A=2`
  // yields two entries, so precedence is left to whoever applies them. The first bad pair abandons
  // the whole record.
  for (const auto& text : pairs) {
    auto pair = parse_name_value_pair(text);
    if (!pair) return cmdline::parse_failure(cmdline::ErrorKind::InvalidValue, pair.error());
    record.config_override.push_back(std::move(*pair));
  }
  return record;
}

// Writes the destination and the overrides by hand, as a nested record and a list of tuples, and
// the remaining members through field().
void SshCommand::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("SshCommand");
  // item() and text() together begin a hand-written member, with the label carrying its own colon
  // and space. Every open_record or open_list needs its own close(), or the members that follow
  // would land inside the nested value.
  w.item();
  w.text("user_at_host_and_port: ");
  w.open_record("SshParameters");
  w.field("username", user_at_host_and_port.username);
  w.field("host_and_port", user_at_host_and_port.host_and_port);
  w.close();
  w.item();
  w.text("config_override: ");
  // With no overrides the loop writes nothing, and the list is opened and closed empty instead of
  // being left out.
  w.open_list();
  for (const auto& [name, value] : config_override) {
    w.item();
    w.tuple("", name, value);
  }
  w.close();
  w.field("verbose", verbose);
  w.field("class", class_name);
  w.field("position", position);
  w.field("prog", prog);
  w.close();
}

}  // namespace gui_subcommands
