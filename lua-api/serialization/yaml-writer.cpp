// The YAML writer over the library's emitter.

#include "lua-api/serialization/yaml-writer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include <yaml-cpp/emitter.h>
#include <yaml-cpp/null.h>

#include "lua-api/serialization/yaml-scalars.h"

namespace lua_api::serialization {

namespace {

// U+0085, U+2028 and U+2029 end a line for YAML 1.1 readers.
bool has_unicode_line_break(std::string_view text) {
  // These are the UTF-8 bytes of the three characters, so the search works on raw bytes without
  // decoding.
  return text.find("\xc2\x85") != std::string_view::npos ||
         text.find("\xe2\x80\xa8") != std::string_view::npos ||
         text.find("\xe2\x80\xa9") != std::string_view::npos;
}

// Plain words that YAML 1.1 readers take for booleans; YAML 1.2 reads them
// as text, but a document should mean the same to both.
bool is_yaml11_boolean(std::string_view text) {
  static constexpr std::string_view kWords[] = {"y",  "Y",   "yes", "Yes", "YES", "n",
                                                "N",  "no",  "No",  "NO",  "on",  "On",
                                                "ON", "off", "Off", "OFF"};
  return std::find(std::begin(kWords), std::end(kWords), text) != std::end(kWords);
}

bool needs_quotes(const std::string& text) {
  const bool control = std::any_of(text.begin(), text.end(), [](char c) {
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed and
    // would count as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  // Any one reason is enough: "no" is caught by the YAML 1.1 words, "12" and "~" because they
  // would not read back as text.
  return control || has_unicode_line_break(text) || is_yaml11_boolean(text) ||
         !reads_back_as_text(text);
}

void emit_text(YAML::Emitter& out, const std::string& text) {
  if (!needs_quotes(text)) {
    // The emitter still chooses quotes itself where the syntax needs them, for example in a text
    // containing ": ".
    out << text;
    return;
  }
  // Escaped, the line breaks cannot be folded away inside the quotes.
  const bool escape = has_unicode_line_break(text);
  // Escaping applies to the whole text, so its other non-ASCII characters are escaped as well. The
  // setting is switched back afterwards so that later texts keep theirs readable.
  if (escape) out << YAML::EscapeNonAscii;
  out << YAML::DoubleQuoted << text;
  if (escape) out << YAML::EmitNonAscii;
}

// Each call writes exactly one node, nested ones included, which keeps sequences and key-value
// pairs balanced.
void emit(YAML::Emitter& out, const JsonValue& value) {
  using Type = JsonValue::value_t;
  switch (value.type()) {
    case Type::boolean:
      out << value.get<bool>();
      return;
    case Type::number_integer:
      out << static_cast<long long>(value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      out << static_cast<unsigned long long>(value.get<std::uint64_t>());
      return;
    case Type::number_float:
      // Floats are formatted by float_text, not by the emitter's own number output.
      out << float_text(value.get<double>());
      return;
    case Type::string:
      emit_text(out, value.get_ref<const std::string&>());
      return;
    case Type::array:
      out << YAML::BeginSeq;
      for (const JsonValue& element : value) emit(out, element);
      out << YAML::EndSeq;
      return;
    case Type::object:
      out << YAML::BeginMap;
      for (const auto& [key, element] : value.items()) {
        out << YAML::Key;
        // Keys follow the same quoting rules as values; a key "~" left plain would read as null,
        // which the YAML reader refuses as a key.
        emit_text(out, key);
        out << YAML::Value;
        emit(out, element);
      }
      out << YAML::EndMap;
      return;
    case Type::null:
    case Type::discarded:
    case Type::binary:
      break;
  }
  // Null, discarded and binary values are all written as null, so the node is never left out.
  out << YAML::Null;
}

}  // namespace

errors::Result<std::string> write_yaml(const JsonValue& value) {
  YAML::Emitter out;
  emit(out, value);
  // The emitter records an error instead of throwing, so one check after the whole tree is enough.
  if (!out.good()) return errors::fail(out.GetLastError());
  // The text belongs to the emitter, so it is copied out before the emitter is destroyed.
  return std::string(out.c_str(), out.size());
}

}  // namespace lua_api::serialization
