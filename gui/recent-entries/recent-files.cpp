/*
 * Reads, ranks, updates and rewrites the two lists of recent entries as JSON. A load goes from
 * file text through a duplicate-checking parse and one reader per record to a sorted vector; a
 * save runs that load, counts the use in memory, serializes the whole list and replaces the file.
 * Failures travel back as errors::Result values, and JSON exceptions are turned into them next to
 * the library calls that raise them. The only state kept between calls is the directory override,
 * which is read and set under one mutex.
 */
#include "gui/recent-entries/recent-files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "startup-env/replaced-files.h"
#include "startup-env/directories.h"

namespace gui::recent_entries {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// Guards dir_override. As a function-local static it is built on first use, so it does not depend
// on the initialization order of other files.
std::mutex& dir_mutex() {
  static std::mutex mutex;
  return mutex;
}
// An empty path means no override. Hold dir_mutex for as long as the returned reference is used.
std::filesystem::path& dir_override() {
  static std::filesystem::path dir;
  return dir;
}

// Words a value for an error message. Strings go through dump, so they appear quoted and escaped,
// while arrays and objects give only their kind.
std::string kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::string: return fmt::format("string {}", value.dump());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", value.dump());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", value.dump());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

errors::Error invalid_type(const Json& value, std::string_view expected) {
  return errors::Error(fmt::format("invalid type: {}, expected {}", kind_of(value), expected));
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so both have to
// be accepted. A literal too large for 64 bits, such as 99999999999999999999, arrives as floating
// point and ends in the type error at the bottom.
errors::Result<std::int64_t> read_i64(const Json& value) {
  // is_number_integer is also true for unsigned values, hence the second test; without it a value
  // above the signed maximum would be converted before its range is checked.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(u);
    }
    return errors::failf("invalid value: integer `{}`, expected i64", u);
  }
  return std::unexpected(invalid_type(value, "i64"));
}

// A record's fields by name: from an object (any order, unknown keys
// skipped) or an array of exactly the listed fields.
errors::Result<std::vector<const Json*>> fields_of(const Json& record, std::string_view type,
                                                   std::initializer_list<std::string_view> names) {
  // The pointers refer into the record, so it must outlive them. They follow the order of names,
  // and callers index them by that position.
  std::vector<const Json*> out;
  if (record.is_array()) {
    if (record.size() != names.size()) {
      return errors::failf("invalid length {}, expected struct {} with {} elements", record.size(), type,
                           names.size());
    }
    for (const Json& field : record) out.push_back(&field);
    return out;
  }
  if (!record.is_object()) return std::unexpected(invalid_type(record, fmt::format("struct {}", type)));
  // Lookup goes in the order of names, so when several fields are missing the first listed one is
  // reported.
  for (std::string_view name : names) {
    auto found = record.find(std::string(name));
    if (found == record.end()) return errors::failf("missing field `{}`", name);
    out.push_back(&*found);
  }
  return out;
}

// Comes to 9223372036 seconds, about 292 years on either side of zero.
constexpr std::int64_t kMaxSecondsInNanos = std::numeric_limits<std::int64_t>::max() / 1'000'000'000;

errors::Result<nanoseconds> seconds_to_nanos(std::int64_t s, std::string_view what) {
  // The check has to come before the conversion, which multiplies by 1,000,000,000 and would
  // overflow a signed 64-bit count. A last_accessed of 9223372036854775807 is refused here.
  if (s > kMaxSecondsInNanos || s < -kMaxSecondsInNanos) {
    return errors::failf("{} {} is outside the supported range", what, s);
  }
  return nanoseconds(seconds(s));
}

// Checks the fields in their listed order and stops at the first bad one. Type errors get the
// field name as context; range errors already carry it in their text.
errors::Result<Frecency> read_frecency(const Json& value) {
  auto fields = fields_of(value, "Frecency", {"half_life", "last_accessed", "frecency", "num_accesses"});
  if (!fields) return std::unexpected(std::move(fields.error()));
  const auto& f = *fields;
  Frecency out;
  auto half_life = read_i64(*f[0]);
  if (!half_life) return std::unexpected(half_life.error().add_context(std::string("half_life")));
  auto half_life_ns = seconds_to_nanos(*half_life, "half_life");
  if (!half_life_ns) return std::unexpected(std::move(half_life_ns.error()));
  out.half_life = *half_life_ns;
  auto last = read_i64(*f[1]);
  if (!last) return std::unexpected(last.error().add_context(std::string("last_accessed")));
  auto last_ns = seconds_to_nanos(*last, "last_accessed");
  if (!last_ns) return std::unexpected(std::move(last_ns.error()));
  // The clock's tick may be coarser than a nanosecond on some platforms, so the conversion must be
  // explicit.
  out.last_accessed = Clock::time_point(std::chrono::duration_cast<Clock::duration>(*last_ns));
  // Any JSON number will do, so 2 is read as 2.0.
  if (!f[2]->is_number()) return std::unexpected(invalid_type(*f[2], "f64").add_context(std::string("frecency")));
  out.frecency = f[2]->get<double>();
  // Negative counts are stored as signed and fractions as floating point, so this one test refuses
  // both.
  if (!f[3]->is_number_unsigned()) {
    return std::unexpected(invalid_type(*f[3], "u64").add_context(std::string("num_accesses")));
  }
  out.num_accesses = f[3]->get<std::uint64_t>();
  return out;
}

errors::Result<std::string> read_string(const Json& value, std::string_view field) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string").add_context(std::string(field)));
  return value.get<std::string>();
}

// Parses the whole text as one array; repeated keys in any object fail.
errors::Result<Json> parse_array(std::string_view text) {
  // One set of seen keys per open object, innermost last. A record holds "frecency" and so does
  // the object inside it; with a single shared set that would count as a repeat.
  std::vector<std::set<std::string>> keys;
  std::optional<std::string> duplicate;
  // The library accepts a repeated key without an error, so this callback watches the keys go by.
  // It stays valid only while the locals it captures by reference exist.
  Json::parser_callback_t check = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: keys.emplace_back(); break;
      case Json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case Json::parse_event_t::key:
        // Only the first repeated key is kept for the message.
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second && !duplicate) {
          duplicate = parsed.get<std::string>();
        }
        break;
      default: break;
    }
    // True keeps the value just parsed; false would drop it from the result.
    return true;
  };
  Json parsed;
  try {
    // The parse must use up the whole text, so "[] x" throws here.
    parsed = Json::parse(text.begin(), text.end(), check);
  } catch (const Json::exception& e) {
    return errors::fail(e.what());
  }
  // Looked at only after a complete parse, so a syntax error later in the text is reported in
  // preference to a duplicate.
  if (duplicate) return errors::failf("duplicate field `{}`", *duplicate);
  if (!parsed.is_array()) return std::unexpected(invalid_type(parsed, "a sequence"));
  return parsed;
}

// One unreadable record fails the whole list. The number in the error counts from zero, since out
// holds exactly the records read before it.
template <class Recent, class ReadOne>
errors::Result<std::vector<Recent>> parse_list(std::string_view text, Clock::time_point now, ReadOne read_one) {
  auto parsed = parse_array(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  std::vector<Recent> out;
  for (const Json& record : *parsed) {
    auto one = read_one(record);
    if (!one) return std::unexpected(one.error().add_context(fmt::format("record {}", out.size())));
    out.push_back(std::move(*one));
  }
  sort_by_score(out, now);
  return out;
}

// Whole seconds, halves away from zero.
std::int64_t rounded_seconds(nanoseconds d) {
  // Division truncates toward zero and the remainder takes the sign of ns: 1.5 s gives 1 and a
  // rest of +500,000,000, so 2; -1.5 s gives -1 and -500,000,000, so -2. Comparing the rest avoids
  // adding half a second first, which could overflow near the limits.
  const std::int64_t ns = d.count();
  const std::int64_t s = ns / 1'000'000'000;
  const std::int64_t rest = ns % 1'000'000'000;
  if (rest >= 500'000'000) return s + 1;
  if (rest <= -500'000'000) return s - 1;
  return s;
}

// Uses the ordered JSON type because keys are written in insertion order; reordering these lines
// changes the file text.
OrderedJson frecency_json(const Frecency& f) {
  OrderedJson out = OrderedJson::object();
  out["half_life"] = rounded_seconds(f.half_life);
  out["last_accessed"] = rounded_seconds(f.last_accessed.time_since_epoch());
  // Not-a-number would be written as null, which no later load reads.
  out["frecency"] = std::isfinite(f.frecency) ? f.frecency : 0.0;
  out["num_accesses"] = f.num_accesses;
  return out;
}

// An indent of -1 gives compact output, and non-ASCII text is written as it is. The strict handler
// throws on invalid UTF-8, so such a string fails the write instead of being altered.
errors::Result<std::string> dump(const OrderedJson& json) {
  try {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::strict);
  } catch (const OrderedJson::exception& e) {
    return errors::fail(e.what());
  }
}

// A missing file is an error like any other here; it is the save functions that treat it as an
// empty list.
errors::Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errors::failf("cannot open {}", path.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return errors::failf("cannot read {}", path.string());
  return text.str();
}

// On a new account the data directory does not exist before the first
// save; it is made private, as the other files there are.
errors::Result<void> write_file(std::string_view name, const std::string& text) {
  const std::filesystem::path dir = recents_dir();
  if (auto made = startup_env::create_user_only_dirs(dir); !made) {
    return std::unexpected(
        std::move(made.error()).add_context(fmt::format("writing {}", (dir / name).string())));
  }
  // Mode 0600 lets only the owner read and write the file.
  return startup_env::replace_files({{dir / name, text, 0600}});
}

// The list of names fixes both the index used for each field and the order expected when the
// record is an array, so change names and indexes together.
errors::Result<RecentCommand> read_command(const Json& record) {
  auto fields = fields_of(record, "Recent", {"brief", "frecency"});
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto brief = read_string(*(*fields)[0], "brief");
  if (!brief) return std::unexpected(std::move(brief.error()));
  auto frecency = read_frecency(*(*fields)[1]);
  if (!frecency) return std::unexpected(frecency.error().add_context(std::string("frecency")));
  return RecentCommand{std::move(*brief), *frecency};
}

errors::Result<RecentEmoji> read_emoji(const Json& record) {
  auto fields = fields_of(record, "Recent", {"glyph", "name", "frecency"});
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto glyph = read_string(*(*fields)[0], "glyph");
  if (!glyph) return std::unexpected(std::move(glyph.error()));
  auto name = read_string(*(*fields)[1], "name");
  if (!name) return std::unexpected(std::move(name.error()));
  auto frecency = read_frecency(*(*fields)[2]);
  if (!frecency) return std::unexpected(frecency.error().add_context(std::string("frecency")));
  return RecentEmoji{std::move(*glyph), std::move(*name), *frecency};
}

// Parse errors gain the path here; read_file has already put it in its own messages.
template <class Recent, class Parse>
errors::Result<std::vector<Recent>> load(std::string_view name, Clock::time_point now, Parse parse) {
  const auto path = recents_dir() / name;
  auto text = read_file(path);
  if (!text) return std::unexpected(std::move(text.error()));
  auto list = parse(*text, now);
  if (!list) return std::unexpected(list.error().add_context(fmt::format("reading {}", path.string())));
  return list;
}

}  // namespace

template <class Recent>
void sort_by_score(std::vector<Recent>& list, Clock::time_point now) {
  // Each score is computed once and kept beside its record, so the comparisons work on fixed
  // values and do not repeat the exponential.
  std::vector<std::pair<double, Recent>> scored;
  scored.reserve(list.size());
  // std::move is only a cast, and the score is computed before emplace_back moves the record out,
  // so the score still reads an intact record.
  for (auto& r : list) scored.emplace_back(r.frecency.score(now), std::move(r));
  // Comparisons with not-a-number are all false, which would make it equivalent to every score and
  // break the strict weak ordering the sort requires. Here such scores tie with one another and
  // come after every real number.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a.first)) return false;
    if (std::isnan(b.first)) return true;
    return a.first > b.first;
  });
  list.clear();
  for (auto& [score, r] : scored) list.push_back(std::move(r));
}

// The template body is visible only in this source file, so each record type used elsewhere needs
// an instantiation here.
template void sort_by_score(std::vector<RecentCommand>&, Clock::time_point);
template void sort_by_score(std::vector<RecentEmoji>&, Clock::time_point);

// Returns a copy made under the lock, so a later override does not affect a path already handed
// out.
std::filesystem::path recents_dir() {
  std::lock_guard lock(dir_mutex());
  if (!dir_override().empty()) return dir_override();
  return startup_env::data_dir();
}

// Passing an empty path restores the normal data directory.
void set_recents_dir_for_tests(std::filesystem::path dir) {
  std::lock_guard lock(dir_mutex());
  dir_override() = std::move(dir);
}

errors::Result<std::vector<RecentCommand>> parse_recent_commands(std::string_view json, Clock::time_point now) {
  return parse_list<RecentCommand>(json, now, read_command);
}

errors::Result<std::vector<RecentEmoji>> parse_recent_emoji(std::string_view json, Clock::time_point now) {
  return parse_list<RecentEmoji>(json, now, read_emoji);
}

errors::Result<std::string> write_recent_commands(const std::vector<RecentCommand>& list) {
  OrderedJson out = OrderedJson::array();
  for (const auto& r : list) {
    OrderedJson record = OrderedJson::object();
    record["brief"] = r.brief;
    record["frecency"] = frecency_json(r.frecency);
    out.push_back(std::move(record));
  }
  return dump(out);
}

errors::Result<std::string> write_recent_emoji(const std::vector<RecentEmoji>& list) {
  OrderedJson out = OrderedJson::array();
  for (const auto& r : list) {
    OrderedJson record = OrderedJson::object();
    record["glyph"] = r.glyph;
    record["name"] = r.name;
    record["frecency"] = frecency_json(r.frecency);
    out.push_back(std::move(record));
  }
  return dump(out);
}

errors::Result<std::vector<RecentCommand>> load_recent_commands(Clock::time_point now) {
  return load<RecentCommand>(kRecentCommandsFile, now, parse_recent_commands);
}

errors::Result<std::vector<RecentEmoji>> load_recent_emoji(Clock::time_point now) {
  return load<RecentEmoji>(kRecentEmojiFile, now, parse_recent_emoji);
}

// Finds the record by exact text, counts the use and writes the whole list back. The updated
// record keeps its place or a new one goes to the end; the order is not redone here because every
// load sorts.
errors::Result<void> save_recent_command(std::string_view brief, Clock::time_point now) {
  // Any load failure, whether a missing file or one that does not parse, yields an empty list. The
  // first save therefore works, and an unreadable file is replaced by one holding just this entry.
  std::vector<RecentCommand> list = load_recent_commands(now).value_or(std::vector<RecentCommand>{});
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.brief == brief; });
  if (found != list.end()) {
    found->frecency.register_access(now);
  } else {
    RecentCommand fresh{std::string(brief), Frecency::fresh(now)};
    // A fresh record starts at score 0 with no accesses, so this gives 0 + 1 = 1.0 and a count of
    // 1.
    fresh.frecency.register_access(now);
    list.push_back(std::move(fresh));
  }
  auto text = write_recent_commands(list);
  if (!text) return std::unexpected(std::move(text.error()));
  return write_file(kRecentCommandsFile, *text);
}

// Works like save_recent_command, but only the glyph identifies a record: a later use under
// another name counts toward the same record, which keeps its first name.
errors::Result<void> save_recent_emoji(std::string_view glyph, std::string_view name, Clock::time_point now) {
  std::vector<RecentEmoji> list = load_recent_emoji(now).value_or(std::vector<RecentEmoji>{});
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.glyph == glyph; });
  if (found != list.end()) {
    found->frecency.register_access(now);
  } else {
    RecentEmoji fresh{std::string(glyph), std::string(name), Frecency::fresh(now)};
    fresh.frecency.register_access(now);
    list.push_back(std::move(fresh));
  }
  auto text = write_recent_emoji(list);
  if (!text) return std::unexpected(std::move(text.error()));
  return write_file(kRecentEmojiFile, *text);
}

}  // namespace gui::recent_entries
