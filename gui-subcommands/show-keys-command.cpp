// The arguments of ShowKeysCommand and its reading from a parse.

#include "gui-subcommands/show-keys-command.h"

#include "gui-subcommands/read-fields.h"

namespace gui_subcommands {

cmdline::Command& ShowKeysCommand::add_arguments(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::flag("lua").long_name_is("lua").help_is("Show the keys as lua config statements"));
  // No dependency on "lua" is declared, so a table name given without --lua is still recorded.
  command.arg(Arg::option("key_table", "KEY_TABLE")
                  .long_name_is("key-table")
                  .utf8_text()
                  .help_is("In lua mode, show only the named key table"));
  return command;
}

// Both fields are optional, so a failed lookup is the only error. The reader keeps the first one,
// and it is returned in place of the record.
cmdline::ParseResult<ShowKeysCommand> ShowKeysCommand::from_matches(const cmdline::Matches& matches) {
  ShowKeysCommand record;
  FieldReader read(matches);
  read.flag("lua", record.lua);
  read.value("key_table", record.key_table);
  if (auto failed = read.take_error()) return std::unexpected(std::move(*failed));
  return record;
}

// Labels match the argument ids, which here equal the member names.
void ShowKeysCommand::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("ShowKeysCommand");
  w.field("lua", lua);
  w.field("key_table", key_table);
  w.close();
}

}  // namespace gui_subcommands
