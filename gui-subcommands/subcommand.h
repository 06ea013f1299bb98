#pragma once

// The seven GUI subcommands as one value, and the definitions that attach
// them to a command: "start", the hidden "blocking-start" (also reached as
// "-e"), "ssh", "serial", "connect", "ls-fonts" and "show-keys".
//
//   cmdline::Command command("tondrel-tty-gui");
//   gui_subcommands::add_gui_subcommands(command);
//   auto matches = cmdline::parse(command, args);
//   auto sub = gui_subcommands::SubCommand::from_matches(*matches);

#include <variant>

#include "cmdline/command.h"
#include "cmdline/matches.h"
#include "dynamic-value/debug-text.h"
#include "gui-subcommands/connect-command.h"
#include "gui-subcommands/ls-fonts-command.h"
#include "gui-subcommands/serial-command.h"
#include "gui-subcommands/show-keys-command.h"
#include "gui-subcommands/ssh-command.h"
#include "gui-subcommands/start-command.h"

namespace gui_subcommands {

struct Start {
  StartCommand options;
  friend bool operator==(const Start&, const Start&) = default;
};
struct BlockingStart {
  StartCommand options;
  friend bool operator==(const BlockingStart&, const BlockingStart&) = default;
};
struct Ssh {
  SshCommand options;
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
struct Serial {
  SerialCommand options;
  friend bool operator==(const Serial&, const Serial&) = default;
};
struct Connect {
  ConnectCommand options;
  friend bool operator==(const Connect&, const Connect&) = default;
};
struct LsFonts {
  LsFontsCommand options;
  friend bool operator==(const LsFonts&, const LsFonts&) = default;
};
struct ShowKeys {
  ShowKeysCommand options;
  friend bool operator==(const ShowKeys&, const ShowKeys&) = default;
};

struct SubCommand {
  std::variant<Start, BlockingStart, Ssh, Serial, Connect, LsFonts, ShowKeys> value;

  // The chosen subcommand of `matches`: "a subcommand is required but one was
  // not provided" without one, "the subcommand '{}' wasn't recognized" for a
  // name that is none of the seven.
  static cmdline::ParseResult<SubCommand> from_matches(const cmdline::Matches& matches);
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SubCommand&, const SubCommand&) = default;
};

// Adds the seven subcommands with their records' arguments.
cmdline::Command& add_gui_subcommands(cmdline::Command& command);

}  // namespace gui_subcommands
