#include "term/reports/builtin-terminfo.h"

#include <string>

#include "logging/log.h"
#include "term/log-targets.h"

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

}  // namespace

const terminfo::TerminfoDatabase* builtin_terminfo() {
  static const std::optional<terminfo::TerminfoDatabase> database = parse_builtin();
  return database ? &*database : nullptr;
}

std::optional<std::string> builtin_terminfo_value(std::string_view name) {
  const terminfo::TerminfoDatabase* db = builtin_terminfo();
  if (db == nullptr) return std::nullopt;
  if (db->flag_by_short_name(name)) return "1";
  if (auto number = db->number_by_short_name(name)) return std::to_string(*number);
  if (auto text = db->string_by_short_name(name)) return std::string(*text);
  return std::nullopt;
}

}  // namespace term
