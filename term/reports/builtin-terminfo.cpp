/*
 * Parses the embedded terminfo bytes on first use and answers capability lookups from the result.
 * A lookup tries the given name among the flags, numbers and strings in that order, then
 * translates it from a termcap code and searches the same three again. A failed parse is kept as
 * well, so it is logged once and later lookups find nothing.
 */
#include "term/reports/builtin-terminfo.h"

#include <string>

#include "logging/log.h"
#include "term/log-targets.h"
#include "terminfo/names.h"

namespace term {

namespace {

#include "term/reports/builtin-terminfo-data.inc"

std::optional<terminfo::TerminfoDatabase> parse_builtin() {
  const std::string_view bytes(reinterpret_cast<const char*>(kBuiltinTerminfo),
                               sizeof(kBuiltinTerminfo));
  auto parsed = terminfo::TerminfoDatabase::parse(bytes);
  if (!parsed) {
    // The table is generated and tested; should it ever be broken the
    // terminal still answers, with every name unknown.
    logging::error(kTerminalStateLogTarget, "built-in terminfo entry does not parse: {}",
                   parsed.error().message);
    return std::nullopt;
  }
  return std::move(*parsed);
}

std::optional<std::string> value_by_short_name(const terminfo::TerminfoDatabase& db,
                                               std::string_view name) {
  if (db.flag_by_short_name(name)) return "1";
  if (auto number = db.number_by_short_name(name)) return std::to_string(*number);
  if (auto text = db.string_by_short_name(name)) return std::string(*text);
  return std::nullopt;
}

}  // namespace

const terminfo::TerminfoDatabase* builtin_terminfo() {
  // A local static is initialised under the language's own guard, so concurrent first callers wait
  // for a single parse.
  static const std::optional<terminfo::TerminfoDatabase> database = parse_builtin();
  return database ? &*database : nullptr;
}

std::optional<std::string> builtin_terminfo_value(std::string_view name) {
  const terminfo::TerminfoDatabase* db = builtin_terminfo();
  if (db == nullptr) return std::nullopt;
  if (auto value = value_by_short_name(*db, name)) return value;
  // Programs that still think in termcap (vim) ask by the two-letter codes.
  const auto capability = terminfo::standard_capability_by_termcap_code(name);
  if (!capability) return std::nullopt;
  // The type picks the name table and the index its entry: "ku" becomes "kcuu1".
  const auto names = terminfo::standard_capability_names(capability->type);
  return value_by_short_name(*db, names[capability->index].short_name);
}

}  // namespace term
