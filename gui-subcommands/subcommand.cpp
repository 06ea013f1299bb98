// The subcommand table and reading the chosen one.

#include "gui-subcommands/subcommand.h"

#include <fmt/format.h>

namespace gui_subcommands {
namespace {

// Record must offer a static add_arguments. The finished command is returned by value, so the
// caller can still change it before attaching it, as is done for "blocking-start".
template <class Record>
cmdline::Command definition(std::string name, std::string about) {
  cmdline::Command command(std::move(name));
  command.about = std::move(about);
  Record::add_arguments(command);
  return command;
}

// Variant is given apart from Record because two alternatives can share one record: Start and
// BlockingStart both hold a StartCommand, and just the wrapper tells them apart.
template <class Variant, class Record>
cmdline::ParseResult<SubCommand> read(const cmdline::Matches& matches) {
  auto record = Record::from_matches(matches);
  // ParseResult of a record and ParseResult<SubCommand> are different types, so the error has to
  // be wrapped again rather than returned as it is.
  if (!record) return std::unexpected(record.error());
  return SubCommand{Variant{std::move(*record)}};
}

}  // namespace

// The names given here must match the strings compared in SubCommand::from_matches. A new
// subcommand needs an entry here, an alternative in the variant, a branch there and a name in
// debug.
cmdline::Command& add_gui_subcommands(cmdline::Command& command) {
  command.subcommand(definition<StartCommand>(
      "start", "Start the GUI, optionally running an alternative program [aliases: -e]"));
  auto blocking = definition<StartCommand>(
      "blocking-start",
      "Start the GUI in blocking mode. You shouldn't see this, but you may see it in shell "
      "completions because of a limitation of the command-line parser: hidden subcommands are "
      "still offered there");
  blocking.hidden = true;
  // With this alias `-e htop -d 2` selects blocking-start with prog {"htop", "-d", "2"}. An -e
  // after the word `start` is a different thing, the _cmd flag of StartCommand.
  blocking.short_alias = 'e';
  command.subcommand(std::move(blocking));
  command.subcommand(definition<SshCommand>("ssh", "Establish an ssh session"));
  command.subcommand(definition<SerialCommand>("serial", "Open a serial port"));
  command.subcommand(definition<ConnectCommand>("connect", "Connect to a tondrel-tty multiplexer"));
  command.subcommand(definition<LsFontsCommand>("ls-fonts", "Display information about fonts"));
  command.subcommand(definition<ShowKeysCommand>("show-keys", "Show key assignments"));
  return command;
}

cmdline::ParseResult<SubCommand> SubCommand::from_matches(const cmdline::Matches& matches) {
  const cmdline::SubcommandMatch* chosen = matches.subcommand();
  // This has to come before chosen->matches is followed below; a parse without a subcommand gives
  // null here.
  if (chosen == nullptr) {
    return cmdline::parse_failure(cmdline::ErrorKind::MissingSubcommand,
                                  "a subcommand is required but one was not provided");
  }
  const cmdline::Matches& sub = *chosen->matches;
  if (chosen->name == "start") return read<Start, StartCommand>(sub);
  if (chosen->name == "blocking-start") return read<BlockingStart, StartCommand>(sub);
  if (chosen->name == "ssh") return read<Ssh, SshCommand>(sub);
  if (chosen->name == "serial") return read<Serial, SerialCommand>(sub);
  if (chosen->name == "connect") return read<Connect, ConnectCommand>(sub);
  if (chosen->name == "ls-fonts") return read<LsFonts, LsFontsCommand>(sub);
  if (chosen->name == "show-keys") return read<ShowKeys, ShowKeysCommand>(sub);
  // Reached when the parse was made with another definition, for instance one that has a "walk"
  // subcommand.
  return cmdline::parse_failure(cmdline::ErrorKind::InvalidSubcommand,
                                fmt::format("the subcommand '{}' wasn't recognized", chosen->name));
}

void SubCommand::debug(dynamic_value::DebugWriter& w) const {
  std::visit(
      [&w]<class V>(const V& variant) {
        // The name is picked at compile time for each alternative. ShowKeys is the fallback of the
        // chain, so a new alternative needs its own comparison ahead of it or it would print as
        // "ShowKeys".
        constexpr std::string_view name = std::is_same_v<V, Start>           ? "Start"
                                          : std::is_same_v<V, BlockingStart> ? "BlockingStart"
                                          : std::is_same_v<V, Ssh>           ? "Ssh"
                                          : std::is_same_v<V, Serial>        ? "Serial"
                                          : std::is_same_v<V, Connect>       ? "Connect"
                                          : std::is_same_v<V, LsFonts>       ? "LsFonts"
                                                                             : "ShowKeys";
        w.tuple(name, variant.options);
      },
      value);
}

}  // namespace gui_subcommands
