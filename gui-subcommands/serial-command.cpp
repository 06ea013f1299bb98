// The arguments of SerialCommand and its reading from a parse.

#include "gui-subcommands/serial-command.h"

#include "gui-subcommands/read-fields.h"
#include "gui-subcommands/shared-args.h"

namespace gui_subcommands {

// Registers the device as a required positional and the rest as options. Registration order
// differs from the order from_matches reads in, which is harmless because values are looked up by
// id.
cmdline::Command& SerialCommand::add_arguments(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::option("baud", "BAUD")
                  .long_name_is("baud")
                  .checked([](std::string_view value) -> std::optional<std::string> {
                    // The number is parsed here only to refuse bad text early. A check cannot hand
                    // back a value, so from_matches parses the same text again with the same
                    // function.
                    auto parsed = parse_unsigned_word(value);
                    if (parsed) return std::nullopt;
                    return parsed.error();
                  })
                  .help_is("Set the baud rate.  The default is 9600 baud"));
  command.arg(class_arg());
  command.arg(position_arg(false));
  command.arg(Arg::positional("port", "PORT").required_arg().utf8_text().help_is(
      "Specifies the serial device name. On Windows systems this can be a name like `COM0`. On "
      "posix systems this will be something like `/dev/ttyUSB0`"));
  return command;
}

cmdline::ParseResult<SerialCommand> SerialCommand::from_matches(const cmdline::Matches& matches) {
  SerialCommand record;
  FieldReader read(matches);
  std::optional<std::string> baud;
  read.value("baud", baud);
  read.value("class", record.class_name);
  read.position(record.position);
  std::optional<std::string> port;
  read.value("port", port);
  // Tested before `baud` and `port` are used, since a failed read leaves them empty and they would
  // pass for arguments that were not given.
  if (auto failed = read.take_error()) return std::unexpected(std::move(*failed));
  // Without --baud the field stays empty, so "not given" remains distinct from an explicit 9600.
  // "+9600" is stored as 9600, and 0 is accepted because no range is applied.
  if (baud) {
    auto parsed = parse_unsigned_word(*baud);
    if (!parsed) return cmdline::parse_failure(cmdline::ErrorKind::InvalidValue, parsed.error());
    record.baud = *parsed;
  }
  if (!port) {
    return cmdline::parse_failure(cmdline::ErrorKind::MissingRequiredArgument,
                                  "the following required argument was not provided: port");
  }
  record.port = std::move(*port);
  return record;
}

// Writes the fields in declaration order; an absent baud is passed on as absent, not as 9600.
void SerialCommand::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("SerialCommand");
  w.field("baud", baud);
  w.field("class", class_name);
  w.field("position", position);
  w.field("port", port);
  w.close();
}

}  // namespace gui_subcommands
