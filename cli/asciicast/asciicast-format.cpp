/*
 * Writes and reads the lines of an asciicast recording: a header, then a JSON array of time, code
 * and data for each event. The writers build their text by hand in a fixed field order. The
 * readers pass the parts of a JSON value through small converters, which throw on a wrong shape;
 * the public readers catch that, and the JSON library's own exceptions, and give an error value.
 * Events first go to a hand-written reader that knows only the compact form; when it gives up, the
 * general reader takes the line from the start and supplies the result or the error.
 */
#include "cli/asciicast/asciicast-format.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "utf8/encode.h"

namespace cli::asciicast {

namespace {

using Json = nlohmann::json;

// A failure found while converting the parsed value; caught below and turned
// into an error value.
struct ShapeError {
  std::string message;
};

// Leaves the whole conversion at once, so the converters below can return plain values. They may
// run only under a catch of ShapeError, as in parse_header and parse_event_reference.
[[noreturn]] void shape_error(std::string message) { throw ShapeError{std::move(message)}; }

std::string type_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", v.get<bool>());
    case Json::value_t::string:
      return fmt::format("string {}", v.dump());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", v.dump());
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", v.dump());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

[[noreturn]] void invalid_type(const Json& v, std::string_view expected) {
  shape_error(fmt::format("invalid type: {}, expected {}", type_name(v), expected));
}

// A whole number from 0 to 4294967295. The library keeps floats apart from integers, so 80.0 is an
// invalid type, while -1 and 4294967296 are integers of an invalid value.
std::uint32_t to_u32(const Json& v) {
  if (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
    const auto n = v.get<std::uint64_t>();
    if (n > 0xFFFFFFFFu) shape_error(fmt::format("invalid value: integer `{}`, expected u32", n));
    return static_cast<std::uint32_t>(n);
  }
  if (v.is_number_integer()) {
    shape_error(fmt::format("invalid value: integer `{}`, expected u32", v.get<std::int64_t>()));
  }
  invalid_type(v, "u32");
}

float to_f32(const Json& v) {
  if (!v.is_number()) invalid_type(v, "f32");
  return static_cast<float>(v.get<double>());
}

std::string to_string_value(const Json& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.get<std::string>();
}

std::optional<float> opt_f32(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return to_f32(v);
}
std::optional<std::string> opt_string(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return to_string_value(v);
}
std::optional<std::int64_t> opt_timestamp(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_number_integer()) invalid_type(v, "i64");
  // Tested before the signed read: 18446744073709551615 would wrap to -1 there and pass the range
  // check below.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > 0x7FFFFFFFFFFFFFFFull) {
    shape_error("invalid timestamp");
  }
  const auto seconds = v.get<std::int64_t>();
  // The range a calendar date can hold (years -262143 to 262142).
  if (seconds < -8334632851200ll || seconds > 8210298412799ll) shape_error("invalid timestamp");
  return seconds;
}
// A missing or null `env` gives an empty map, which header_line leaves out again; a value that is
// neither string nor null refuses the header.
std::map<std::string, std::string> opt_env(const Json& v) {
  std::map<std::string, std::string> env;
  if (v.is_null()) return env;
  if (!v.is_object()) invalid_type(v, "a map");
  // asciinema writes a variable it found unset as null: such an entry holds
  // nothing and is left out rather than refusing the recording.
  for (const auto& [key, value] : v.items()) {
    if (!value.is_null()) env[key] = to_string_value(value);
  }
  return env;
}

// Gives a reference into `object`, which therefore has to outlive it. A member that is present but
// null passes here and is refused by the converter around the call.
const Json& required(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) shape_error(fmt::format("missing field `{}`", name));
  return *it;
}
const Json& optional_member(const Json& object, const char* name) {
  // One lasting null to refer to, so that a missing member and a null one read alike; a reference
  // to a local null would dangle.
  static const Json null_value;
  const auto it = object.find(name);
  return it == object.end() ? null_value : *it;
}

// An object is read by name, a sequence by position: fg, bg, palette. The braces evaluate from
// left to right, so the first bad field is the one reported.
std::optional<Theme> opt_theme(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_object()) {
    return Theme{to_string_value(required(v, "fg")), to_string_value(required(v, "bg")),
                 to_string_value(required(v, "palette"))};
  }
  if (v.is_array()) {
    if (v.size() != 3) {
      shape_error(
          fmt::format("invalid length {}, expected struct Theme with 3 elements", v.size()));
    }
    return Theme{to_string_value(v[0]), to_string_value(v[1]), to_string_value(v[2])};
  }
  invalid_type(v, "struct Theme");
}

// Parses one JSON value, refusing an object member that appears twice in
// the top object or in the object under `nested_key` (serde's struct rule;
// maps such as `env` keep their last value).
Json parse_strict(std::string_view text, const char* nested_key) {
  struct Level {
    std::set<std::string> keys;
    bool checked = false;
    std::string last_key;
  };
  // One level for each object or array still open, innermost last. For
  // {"theme":{"fg":"a","fg":"b"}} the top object is the only level and its last_key is `theme`, so
  // the inner object is checked and its second `fg` refused; under `env` it would not be.
  std::vector<Level> levels;
  auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: {
        bool checked = levels.empty() ||
                       (levels.size() == 1 && nested_key && levels.back().last_key == nested_key);
        levels.push_back(Level{{}, checked, {}});
        break;
      }
      case Json::parse_event_t::array_start:
        // Arrays get a level too, so that the ends pop in step and an object inside an array is
        // not taken for the one directly under `nested_key`.
        levels.push_back(Level{{}, false, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!levels.empty()) levels.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!levels.empty()) {
          Level& level = levels.back();
          level.last_key = parsed.get<std::string>();
          if (level.checked && !level.keys.insert(level.last_key).second) {
            shape_error(fmt::format("duplicate field `{}`", level.last_key));
          }
        }
        break;
      default:
        break;
    }
    return true;
  };
  return Json::parse(text.begin(), text.end(), callback);
}

// Takes off one line end at most: "\r\n" goes whole, since the line feed is tested first. The
// result still points into the caller's text.
std::string_view strip_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

// The shortest digits that read back as the same float: 0.1f gives 0.1, where a detour through
// double would give 0.10000000149011612. JSON has no infinity or NaN, hence null, which a header's
// optional fields read as absent.
std::string float_text(float value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  std::string text(buffer, end);
  // to_chars writes exponents as e-05 or e+10; JSON writers write e-5, e10.
  if (const auto e = text.find('e'); e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string_view exponent = std::string_view(text).substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      negative = exponent[0] == '-';
      exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
    return mantissa + "e" + (negative ? "-" : "") + std::string(exponent);
  }
  // A whole number such as 12 becomes 12.0. Exponent forms have returned by now, so the suffix
  // cannot land behind an exponent.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case 0x08:
        out += "\\b";
        break;
      case 0x09:
        out += "\\t";
        break;
      case 0x0A:
        out += "\\n";
        break;
      case 0x0C:
        out += "\\f";
        break;
      case 0x0D:
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

// An absent optional and an empty `env` leave no member at all, not a null. The map gives the env
// names in sorted order.
std::string header_line(const Header& header) {
  std::string out = fmt::format("{{\"version\":{},\"width\":{},\"height\":{}", header.version,
                                header.width, header.height);
  if (header.timestamp) out += fmt::format(",\"timestamp\":{}", *header.timestamp);
  if (header.duration) out += ",\"duration\":" + float_text(*header.duration);
  if (header.idle_time_limit) out += ",\"idle_time_limit\":" + float_text(*header.idle_time_limit);
  if (header.command) {
    out += ",\"command\":";
    append_json_string(out, *header.command);
  }
  if (header.title) {
    out += ",\"title\":";
    append_json_string(out, *header.title);
  }
  if (!header.env.empty()) {
    out += ",\"env\":{";
    bool first = true;
    for (const auto& [key, value] : header.env) {
      if (!first) out += ',';
      first = false;
      append_json_string(out, key);
      out += ':';
      append_json_string(out, value);
    }
    out += '}';
  }
  if (header.theme) {
    out += ",\"theme\":{\"fg\":";
    append_json_string(out, header.theme->fg);
    out += ",\"bg\":";
    append_json_string(out, header.theme->bg);
    out += ",\"palette\":";
    append_json_string(out, header.theme->palette);
    out += '}';
  }
  out += "}\n";
  return out;
}

// Adds to `out`, so one buffer can gather many events. Line breaks in `data` are escaped, which
// keeps each event on a single line.
void append_event_line(std::string& out, float time, std::string_view code, std::string_view data) {
  out += '[';
  out += float_text(time);
  out += ',';
  append_json_string(out, code);
  out += ',';
  append_json_string(out, data);
  out += "]\n";
}

// Members with other names are ignored, and `version` is only checked to be a u32: no particular
// version is asked for here.
errors::Result<Header> parse_header(std::string_view line) {
  try {
    const Json value = parse_strict(line, "theme");
    Header header;
    if (value.is_object()) {
      header.version = to_u32(required(value, "version"));
      header.width = to_u32(required(value, "width"));
      header.height = to_u32(required(value, "height"));
      header.timestamp = opt_timestamp(optional_member(value, "timestamp"));
      header.duration = opt_f32(optional_member(value, "duration"));
      header.idle_time_limit = opt_f32(optional_member(value, "idle_time_limit"));
      header.command = opt_string(optional_member(value, "command"));
      header.title = opt_string(optional_member(value, "title"));
      header.env = opt_env(optional_member(value, "env"));
      header.theme = opt_theme(optional_member(value, "theme"));
    } else if (value.is_array()) {
      // The sequence form gives the ten fields in the order used below; an optional one is passed
      // as null, not left out.
      if (value.size() != 10) {
        shape_error(fmt::format("invalid length {}, expected struct Header with 10 elements",
                                value.size()));
      }
      header.version = to_u32(value[0]);
      header.width = to_u32(value[1]);
      header.height = to_u32(value[2]);
      header.timestamp = opt_timestamp(value[3]);
      header.duration = opt_f32(value[4]);
      header.idle_time_limit = opt_f32(value[5]);
      header.command = opt_string(value[6]);
      header.title = opt_string(value[7]);
      header.env = opt_env(value[8]);
      header.theme = opt_theme(value[9]);
    } else {
      invalid_type(value, "struct Header");
    }
    return header;
  } catch (const ShapeError& e) {
    return errors::fail(e.message);
  } catch (const Json::exception& e) {
    return errors::fail(e.what());
  }
}

namespace {

// The compact event line, "[time,"code","data"]": nothing when the line
// has any other shape, so that the general reader decides.
class FastEventLine {
 public:
  explicit FastEventLine(std::string_view line) : line_(line) {}

  std::optional<Event> parse() {
    Event event;
    if (!take('[')) return std::nullopt;
    auto time = number();
    if (!time || !take(',')) return std::nullopt;
    // Read as a double and then narrowed, as to_f32 does it, so both readers round alike.
    event.time = static_cast<float>(*time);
    if (!string(event.code) || !take(',') || !string(event.data) || !take(']')) return std::nullopt;
    for (; pos_ < line_.size(); ++pos_) {
      const char c = line_[pos_];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return std::nullopt;
    }
    return event;
  }

 private:
  // Moves on only past a match, so an optional sign can be tried and the result ignored.
  bool take(char c) {
    if (pos_ >= line_.size() || line_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool digit() const { return pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9'; }
  bool digits() {
    if (!digit()) return false;
    while (digit()) ++pos_;
    return true;
  }

  // A number in JSON's grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  std::optional<double> number() {
    const std::size_t start = pos_;
    take('-');
    if (take('0')) {
      // JSON has no leading zeros: 01 is left to the general reader, which refuses it.
      if (digit()) return std::nullopt;
    } else if (!digits()) {
      return std::nullopt;
    }
    if (take('.') && !digits()) return std::nullopt;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return std::nullopt;
    }
    double value = 0;
    // The grammar is checked first because from_chars is laxer: it would take `1.` and `inf`. A
    // number outside double's range, such as 1e999, sets ec and goes to the general reader.
    const auto [end, ec] = std::from_chars(line_.data() + start, line_.data() + pos_, value);
    if (ec != std::errc() || end != line_.data() + pos_) return std::nullopt;
    return value;
  }

  // Four hex digits as a number, 00e9 giving 233, or -1. After a failure pos_ may stand in the
  // middle of them, which does no harm as the whole fast parse is given up.
  int hex4() {
    if (line_.size() - pos_ < 4) return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = line_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= c - '0';
      else if (c >= 'a' && c <= 'f')
        value |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value |= c - 'A' + 10;
      else
        return -1;
    }
    return value;
  }

  // `out` may hold part of the text when this fails; parse() then returns no event, so the part is
  // dropped.
  bool string(std::string& out) {
    if (!take('"')) return false;
    for (;;) {
      const std::size_t run = pos_;
      while (pos_ < line_.size() && line_[pos_] != '"' && line_[pos_] != '\\' &&
             static_cast<unsigned char>(line_[pos_]) >= 0x20) {
        ++pos_;
      }
      out.append(line_.data() + run, pos_ - run);
      if (pos_ >= line_.size()) return false;
      const char c = line_[pos_++];
      if (c == '"') return true;
      if (c != '\\' || pos_ >= line_.size()) return false;  // a raw control character
      switch (line_[pos_++]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          const int code = hex4();
          // Surrogate pairs are rare here: the general reader takes them.
          if (code < 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
          utf8::append(out, static_cast<char32_t>(code));
          break;
        }
        default:
          return false;
      }
    }
  }

  std::string_view line_;
  // Never beyond line_.size(): each step forward follows a bounds check, and hex4 relies on that
  // for its unsigned subtraction.
  std::size_t pos_ = 0;
};

}  // namespace

errors::Result<Event> parse_event(std::string_view line) {
  line = strip_line_end(line);
  if (auto fast = FastEventLine(line).parse()) return std::move(*fast);
  return parse_event_reference(line);
}

// Also takes what the fast reader leaves: blanks between the elements and surrogate pairs.
errors::Result<Event> parse_event_reference(std::string_view line) {
  line = strip_line_end(line);
  try {
    const Json value = Json::parse(line.begin(), line.end());
    if (!value.is_array()) invalid_type(value, "tuple struct Event");
    if (value.size() != 3) {
      shape_error(fmt::format("invalid length {}, expected tuple struct Event with 3 elements",
                              value.size()));
    }
    return Event{to_f32(value[0]), to_string_value(value[1]), to_string_value(value[2])};
  } catch (const ShapeError& e) {
    return errors::fail(e.message);
  } catch (const Json::exception& e) {
    return errors::fail(e.what());
  }
}

}  // namespace cli::asciicast
