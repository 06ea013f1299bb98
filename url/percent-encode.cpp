// Percent-encoding sets and decoding.

#include "url/percent-encode.h"

#include <array>
#include <optional>

#include "utf8/encode.h"

namespace url {

namespace {

// Holds only printable ASCII, because is_escaped settles controls, DEL and bytes from 0x80 up
// before it looks here. "%" is in no set, so an escape already in the text passes through instead
// of turning into "%25".
constexpr std::string_view extra_characters(EncodeSet set) {
  switch (set) {
    case EncodeSet::C0Control: return "";
    case EncodeSet::Fragment: return " \"<>`";
    case EncodeSet::Query: return " \"#<>";
    case EncodeSet::SpecialQuery: return " \"#<>'";
    case EncodeSet::Path: return " \"#<>?`{}";
    case EncodeSet::Userinfo: return " \"#<>?`{}/:;=@[\\]^|";
  }
  return "";
}

std::optional<unsigned> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

bool is_escaped(EncodeSet set, unsigned char byte) {
  if (byte < 0x20 || byte >= 0x7F) return true;
  return extra_characters(set).find(static_cast<char>(byte)) != std::string_view::npos;
}

void append_percent_encoded(std::string& out, std::string_view text, EncodeSet set) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  for (const char c : text) {
    // Where char is signed, 0xC3 would be negative and the shift below would give a negative
    // index; as unsigned it gives 12 and 3, so "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (!is_escaped(set, byte)) {
      out += c;
      continue;
    }
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set) {
  // Four bytes is the longest UTF-8 sequence of one code point.
  char bytes[4];
  const std::size_t length = utf8::encode(c, bytes);
  append_percent_encoded(out, std::string_view(bytes, length), set);
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: in "%4" the sum 0 + 2 is not below 2, so the "%" is
    // copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        out += static_cast<char>((*high << 4) | *low);
        // The loop's own step passes the third character. Decoded bytes are not read again, so
        // "%2541" gives "%41", not "A".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace url
