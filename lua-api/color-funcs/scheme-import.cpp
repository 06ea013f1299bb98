// The two importers fit the document to a fixed record of texts first, then
// parse the colour texts in the record's order, so the first bad colour in
// that order is the one reported.

#include "lua-api/color-funcs/scheme-import.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "dynamic-value/debug-text.h"
#include "utf8/validate.h"

namespace lua_api::color_funcs {

namespace {

using config::RgbaColor;

// The fields of a record as texts, in the record's order, with the checks
// for repeated and missing fields.
class RecordFields {
 public:
  // names_ is declared before values_, so by the time values_ is sized, names_ already holds the
  // moved list and gives the right count. Swapping the two members would break that.
  explicit RecordFields(std::vector<std::string> names)
      : names_(std::move(names)), values_(names_.size()) {}

  // The index of `key`, or none for a key the record does not know.
  std::optional<std::size_t> find(std::string_view key) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == key) return i;
    }
    return std::nullopt;
  }

  // A slot counts as set once it holds a value, even an empty text, so a second occurrence of a
  // key fails and the first value stays in place.
  errors::Result<void> set(std::size_t index, std::string value) {
    if (values_[index]) return errors::failf("duplicate field `{}`", names_[index]);
    values_[index] = std::move(value);
    return {};
  }

  // The scan follows the record's order, so with several fields absent the earliest name in the
  // record is reported, wherever the others stood in the document.
  errors::Result<void> check_complete() const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (!values_[i]) return errors::failf("missing field `{}`", names_[i]);
    }
    return {};
  }

  // Requires that check_complete has succeeded, since the optional is dereferenced without a test.
  // fit_base16 hands out its fields only after that check.
  const std::string& at(std::size_t index) const { return *values_[index]; }

 private:
  std::vector<std::string> names_;
  // Runs parallel to names_. An empty optional means the key was not seen, which differs from a
  // key seen with an empty text.
  std::vector<std::optional<std::string>> values_;
};

// Turns the parser's failure into this module's error type. The field name is not added, so the
// message speaks of the colour text alone.
errors::Result<RgbaColor> parse_color(const std::string& text) {
  auto parsed = RgbaColor::parse(text);
  if (!parsed) return errors::fail(parsed.error());
  return *parsed;
}

// The positions matter to base16_scheme_from_yaml: 0 is scheme, 1 is author and base colour i sits
// at i + 2. The hex digit is upper case, so i = 10 gives base0A, and a document that writes base0a
// is told that base0A is missing.
std::vector<std::string> base16_field_names() {
  std::vector<std::string> names{"scheme", "author"};
  for (int i = 0; i < 16; ++i) names.push_back(fmt::format("base{:02X}", i));
  return names;
}

std::string yaml_kind(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Sequence:
      return "sequence";
    case YAML::NodeType::Map:
      return "map";
    case YAML::NodeType::Scalar:
      return fmt::format("string {}", dynamic_value::debug_text(node.Scalar()));
    default:
      return "null";
  }
}

std::string yaml_location(const YAML::Node& node) {
  const YAML::Mark mark = node.Mark();
  if (mark.is_null()) return "";
  return fmt::format(" at line {} column {}", mark.line + 1, mark.column + 1);
}

// Checks run from the outside in: syntax, number of documents, top-level type, then each entry,
// and completeness last. Colour texts are not examined here, so a misshapen document is reported
// ahead of a bad colour.
errors::Result<RecordFields> fit_base16(std::string_view text) {
  std::vector<YAML::Node> documents;
  try {
    documents = YAML::LoadAll(std::string(text));
  } catch (const YAML::Exception& error) {
    return errors::fail(error.what());
  }
  if (documents.size() > 1) return errors::fail("deserializing from YAML containing more than one document is not supported");
  RecordFields fields(base16_field_names());
  const YAML::Node document = documents.empty() ? YAML::Node() : documents.front();
  // No document, a null one and an empty plain scalar are treated as a record without fields, so
  // they end in "missing field `scheme`" below. yaml-cpp tags a quoted scalar with "!", so a
  // quoted empty string is not taken as empty and fails as a wrong type.
  const bool empty = !document.IsDefined() || document.IsNull() ||
                     (document.IsScalar() && document.Scalar().empty() && document.Tag() != "!");
  if (!empty) {
    if (!document.IsMap()) {
      return errors::failf("invalid type: {}, expected struct Base16Scheme{}", yaml_kind(document),
                           yaml_location(document));
    }
    // Walking the entries, instead of looking up each name, is what lets a repeated key reach set
    // a second time.
    for (const auto& entry : document) {
      if (!entry.first.IsScalar()) continue;
      const auto index = fields.find(entry.first.Scalar());
      // Unknown keys are dropped before their value is looked at, so they may hold lists or maps
      // without causing a type error.
      if (!index) continue;
      const YAML::Node& value = entry.second;
      // Stays empty for a null value, so "author:" with nothing after it counts as present.
      // Scalars are taken as written: an unquoted 000000 remains those six characters and does not
      // become a number.
      std::string scalar;
      if (value.IsScalar()) {
        scalar = value.Scalar();
      } else if (!value.IsNull()) {
        return errors::failf("{}: invalid type: {}, expected a string{}", entry.first.Scalar(),
                             yaml_kind(value), yaml_location(value));
      }
      // The position given is that of the repeated key, not of its first occurrence.
      if (auto set = fields.set(*index, std::move(scalar)); !set) {
        return errors::failf("{}{}", set.error().to_string(), yaml_location(entry.first));
      }
    }
  }
  if (auto complete = fields.check_complete(); !complete) return std::unexpected(complete.error());
  return fields;
}

std::string json_kind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::string:
      return fmt::format("string {}", dynamic_value::debug_text(value.get<std::string>()));
    case nlohmann::json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case nlohmann::json::value_t::null:
      return "null";
    default:
      return fmt::format("number {}", value.dump());
  }
}

// The library's message without its exception id.
std::string json_message(const nlohmann::json::exception& error) {
  // Cuts a prefix such as "[json.exception.parse_error.101] ", where the 2 covers the bracket and
  // the space. Text without that shape is returned whole. The view points into the exception,
  // hence the copy on return.
  std::string_view text = error.what();
  if (text.starts_with('[')) {
    if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// The order is used three ways: as the order in which missing fields are reported, as the layout
// of the array form, and as the index into parts and texts in fit_sexy, where color must stay at
// 2.
constexpr std::array<std::string_view, 5> kSexyFields = {"name", "author", "color", "foreground",
                                                         "background"};

struct SexyTexts {
  std::string name, author, foreground, background;
  std::vector<std::string> color;
};

errors::Result<std::string> json_text(const nlohmann::json& value, std::string_view field) {
  if (!value.is_string()) return errors::failf("{}: invalid type: {}, expected a string", field, json_kind(value));
  return value.get<std::string>();
}

// The length is tested before the entries, so 15 numbers fail for their length and 16 numbers fail
// for the type of the first one.
errors::Result<std::vector<std::string>> json_colors(const nlohmann::json& value) {
  if (!value.is_array()) return errors::failf("color: invalid type: {}, expected an array of length 16", json_kind(value));
  if (value.size() < 16) return errors::failf("invalid length {}, expected an array of length 16", value.size());
  if (value.size() > 16) return errors::fail("trailing characters: the color array holds more than 16 values");
  std::vector<std::string> colors;
  for (const auto& entry : value) {
    auto text = json_text(entry, "color");
    if (!text) return std::unexpected(text.error());
    colors.push_back(std::move(*text));
  }
  return colors;
}

errors::Result<SexyTexts> fit_sexy(std::string_view text) {
  // Repeated keys of the top-level object are seen here, before the parser
  // keeps only the later value.
  std::optional<std::string> duplicate;
  std::set<std::string> seen;
  const nlohmann::json::parser_callback_t watch = [&](int depth, nlohmann::json::parse_event_t event,
                                                      nlohmann::json& parsed) {
    // Depth 1 is a key directly inside the outermost object. Keys of nested objects, or of objects
    // inside a top-level array, are deeper and do not count as repeats.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      const std::string key = parsed.get<std::string>();
      const bool known = std::find(kSexyFields.begin(), kSexyFields.end(), key) != kSexyFields.end();
      // insert reports false in second when the key was there already. The first repeated key is
      // kept for the message, and repeats of unknown keys are ignored.
      if (known && !seen.insert(key).second && !duplicate) duplicate = key;
    }
    // Returning true keeps the element; the callback observes and filters nothing out.
    return true;
  };
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text, watch);
  } catch (const nlohmann::json::exception& error) {
    return errors::fail(json_message(error));
  }
  // Points into value, which therefore has to stay alive and unchanged until the texts are copied
  // out below.
  std::array<const nlohmann::json*, 5> parts{};
  if (value.is_object()) {
    // Reported only now, after the text has parsed, so a syntax error takes precedence over a
    // repeated field, and a repeated field over a missing one.
    if (duplicate) return errors::failf("duplicate field `{}`", *duplicate);
    for (std::size_t i = 0; i < kSexyFields.size(); ++i) {
      const auto found = value.find(std::string(kSexyFields[i]));
      if (found == value.end()) return errors::failf("missing field `{}`", kSexyFields[i]);
      parts[i] = &*found;
    }
  } else if (value.is_array()) {
    if (value.size() < 5) return errors::failf("invalid length {}, expected struct Sexy with 5 elements", value.size());
    if (value.size() > 5) return errors::fail("trailing characters: the array holds more than 5 values");
    for (std::size_t i = 0; i < 5; ++i) parts[i] = &value[i];
  } else {
    return errors::failf("invalid type: {}, expected struct Sexy", json_kind(value));
  }
  SexyTexts out;
  // Lines up with kSexyFields by index. The null entry stands for color, which is a list and is
  // handled by its own branch, so it is not dereferenced.
  std::string* texts[] = {&out.name, &out.author, nullptr, &out.foreground, &out.background};
  for (std::size_t i = 0; i < 5; ++i) {
    if (i == 2) {
      auto colors = json_colors(*parts[i]);
      if (!colors) return std::unexpected(colors.error());
      out.color = std::move(*colors);
      continue;
    }
    auto field = json_text(*parts[i], kSexyFields[i]);
    if (!field) return std::unexpected(field.error());
    *texts[i] = std::move(*field);
  }
  return out;
}

}  // namespace

errors::Result<config::ColorSchemeFile> base16_scheme_from_yaml(std::string_view text) {
  auto fields = fit_base16(text);
  if (!fields) return std::unexpected(fields.error());
  std::array<RgbaColor, 16> base;
  // Every base colour is parsed before the palette is filled, including those used in one place
  // only, so a single bad text rejects the whole scheme.
  for (std::size_t i = 0; i < 16; ++i) {
    auto parsed = parse_color(fields->at(i + 2));
    if (!parsed) return std::unexpected(parsed.error());
    base[i] = *parsed;
  }
  config::ColorSchemeFile scheme;
  config::Palette& p = scheme.colors;
  p.foreground = base[0x05];
  p.background = base[0x00];
  p.cursor_fg = base[0x00];
  p.cursor_bg = base[0x05];
  p.cursor_border = base[0x05];
  p.selection_fg = base[0x00];
  p.selection_bg = base[0x05];
  p.ansi = {base[0x00], base[0x08], base[0x0B], base[0x0A], base[0x0D], base[0x0E], base[0x0C], base[0x05]};
  // Differs from ansi only at the ends: base03 replaces base00 in the first slot and base07
  // replaces base05 in the last.
  p.brights = {base[0x03], base[0x08], base[0x0B], base[0x0A], base[0x0D], base[0x0E], base[0x0C], base[0x07]};
  // These are the six base colours that neither ansi nor brights uses, placed directly after the
  // sixteen standard slots so that each base colour can be reached by an index.
  const std::pair<std::uint8_t, std::size_t> indexed[] = {{16, 0x09}, {17, 0x0F}, {18, 0x01},
                                                          {19, 0x02}, {20, 0x04}, {21, 0x06}};
  for (const auto& [index, from] : indexed) p.indexed.emplace(index, base[from]);
  scheme.metadata.name = fields->at(0);
  scheme.metadata.author = fields->at(1);
  return scheme;
}

errors::Result<config::ColorSchemeFile> sexy_scheme_from_json(std::string_view text) {
  auto texts = fit_sexy(text);
  if (!texts) return std::unexpected(texts.error());
  config::ColorSchemeFile scheme;
  config::Palette& p = scheme.colors;
  // The two single colours are parsed before the list, so a bad foreground is reported even if
  // color 0 is bad as well.
  auto foreground = parse_color(texts->foreground);
  if (!foreground) return std::unexpected(foreground.error());
  auto background = parse_color(texts->background);
  if (!background) return std::unexpected(background.error());
  p.foreground = *foreground;
  p.background = *background;
  std::array<RgbaColor, 16> colors;
  for (std::size_t i = 0; i < 16; ++i) {
    auto parsed = parse_color(texts->color[i]);
    if (!parsed) return std::unexpected(parsed.error());
    colors[i] = *parsed;
  }
  // Both lists are optional in the palette and must be given a value before the copies write
  // through them. Color 7 then ends up last in ansi and color 8 first in brights.
  p.ansi.emplace();
  p.brights.emplace();
  std::copy_n(colors.begin(), 8, p.ansi->begin());
  std::copy_n(colors.begin() + 8, 8, p.brights->begin());
  scheme.metadata.name = texts->name;
  scheme.metadata.author = texts->author;
  return scheme;
}

errors::Result<std::string> read_text_file(const std::string& file_name) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return errors::fail(std::strerror(errno));
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return errors::fail(std::strerror(errno));
  // The check yields something when it finds a fault, so a true result here is the failure case.
  if (auto bad = utf8::check(text)) return errors::fail(bad->to_string());
  return text;
}

namespace {

// Only a failed read gets the file name as context; an error from the importer is returned as it
// is. The importer receives a view of the local text, which lives until the call returns.
errors::Result<config::ColorSchemeFile> load_with(
    const std::string& file_name, errors::Result<config::ColorSchemeFile> (*read)(std::string_view)) {
  auto text = errors::with_context(read_text_file(file_name), [&] {
    return fmt::format("read file {}", dynamic_value::debug_text(file_name));
  });
  if (!text) return std::unexpected(std::move(text.error()));
  return read(*text);
}

}  // namespace

errors::Result<config::ColorSchemeFile> load_base16_file(const std::string& file_name) {
  return load_with(file_name, base16_scheme_from_yaml);
}

errors::Result<config::ColorSchemeFile> load_sexy_file(const std::string& file_name) {
  return load_with(file_name, sexy_scheme_from_json);
}

}  // namespace lua_api::color_funcs
