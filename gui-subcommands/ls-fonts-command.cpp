// The arguments of LsFontsCommand and its reading from a parse.

#include "gui-subcommands/ls-fonts-command.h"

#include "gui-subcommands/read-fields.h"

namespace gui_subcommands {

// Listing the system fonts excludes both ways of asking about particular characters. The clash
// between "text" and "codepoints" is declared once, on "text".
cmdline::Command& LsFontsCommand::add_arguments(cmdline::Command& command) {
  using cmdline::Arg;
  command.arg(Arg::flag("list_system")
                  .long_name_is("list-system")
                  .help_is("Whether to list all fonts available to the system"));
  command.arg(Arg::option("text", "TEXT")
                  .long_name_is("text")
                  .utf8_text()
                  .conflicts("list_system")
                  .conflicts("codepoints")
                  .help_is("Explain which fonts are used to render the supplied text string"));
  // Only declared as UTF-8 text: no check for hex digits or commas is attached, so whoever uses
  // the value has to parse it and handle bad input.
  command.arg(Arg::option("codepoints", "CODEPOINTS")
                  .long_name_is("codepoints")
                  .utf8_text()
                  .conflicts("list_system")
                  .help_is("Explain which fonts are used to render the specified unicode code "
                           "point sequence. Code points are comma separated hex values"));
  command.arg(Arg::flag("rasterize_ascii")
                  .long_name_is("rasterize-ascii")
                  .needs("text")
                  .help_is("Show rasterized glyphs for the text in --text or --codepoints using "
                           "ascii blocks"));
  return command;
}

// Fills the record straight from the parse. No field is mandatory, so there is no presence test
// after the reads, and the exclusions declared in add_arguments are not tested again here.
cmdline::ParseResult<LsFontsCommand> LsFontsCommand::from_matches(const cmdline::Matches& matches) {
  LsFontsCommand record;
  FieldReader read(matches);
  read.flag("list_system", record.list_system);
  read.value("text", record.text);
  read.value("codepoints", record.codepoints);
  read.flag("rasterize_ascii", record.rasterize_ascii);
  // One test covers all four reads. After the first failure the reader ignores later results, so
  // the error belongs to the earliest failing field, and the partly filled record is dropped.
  if (auto failed = read.take_error()) return std::unexpected(std::move(*failed));
  return record;
}

// Both optionals are handed to the writer as they are, so an absent value is not replaced by a
// default here.
void LsFontsCommand::debug(dynamic_value::DebugWriter& w) const {
  w.open_record("LsFontsCommand");
  w.field("list_system", list_system);
  w.field("text", text);
  w.field("codepoints", codepoints);
  w.field("rasterize_ascii", rasterize_ascii);
  w.close();
}

}  // namespace gui_subcommands
