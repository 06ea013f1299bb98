/*
 * Encodes and decodes UTF-8 and trims Unicode white space. decode_one() is the shared core: the
 * strict, lossy and trimming functions call it and differ in how they treat an ill-formed
 * sequence. It consumes at least one byte per call, which is what lets the loops over the text
 * finish.
 */
#include "input-types/utf8_text.h"

#include <cstddef>
#include <cstdint>

namespace input_types {
namespace {

struct Decoded {
  std::optional<char32_t> value;  // none for an ill-formed sequence
  std::size_t length;             // bytes consumed, at least 1
};

// Decodes one sequence at `pos`. An ill-formed sequence consumes its longest
// well-formed prefix (at least one byte), so each one gives one U+FFFD.
Decoded decode_one(std::string_view text, std::size_t pos) {
  // Where char is signed, bytes from 0x80 up would be negative without this cast.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) return {lead, 1};

  std::size_t need = 0;
  // Bounds for the first continuation byte; some lead bytes narrow them below.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  // C0 and C1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    value = lead & 0x0F;
    // After E0 a lower second byte would be an overlong form.
    if (lead == 0xE0) low = 0xA0;
    // After ED a higher second byte would encode a surrogate, U+D800 to U+DFFF.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    // After F4 a higher second byte would exceed U+10FFFF.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {std::nullopt, 1};
  }

  std::size_t i = pos + 1;
  for (std::size_t k = 0; k < need; ++k, ++i) {
    if (i >= text.size()) return {std::nullopt, i - pos};
    const std::uint8_t b = byte(i);
    const std::uint8_t lo = k == 0 ? low : 0x80;
    const std::uint8_t hi = k == 0 ? high : 0xBF;
    // The offending byte is not counted, so the next call starts on it and a valid character there
    // is kept.
    if (b < lo || b > hi) return {std::nullopt, i - pos};
    // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  return {value, need + 1};
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
  // Must come first: the branches below would encode surrogates without complaint.
  if (!is_scalar_value(c)) c = kReplacementChar;
  const auto put = [&](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

std::optional<char32_t> single_scalar(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const Decoded d = decode_one(text, 0);
  // The length test refuses text with anything after the first character.
  if (!d.value || d.length != text.size()) return std::nullopt;
  return d.value;
}

std::vector<char32_t> decode_utf8_lossy(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode_one(text, pos);
    out.push_back(d.value.value_or(kReplacementChar));
    pos += d.length;
  }
  return out;
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_white_space(std::string_view text) {
  // Leading: decode forward.
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded d = decode_one(text, begin);
    if (!d.value || !is_white_space(*d.value)) break;
    begin += d.length;
  }
  // Trailing: step back over continuation bytes to each sequence start.
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    // A sequence has at most four bytes, so the search back is limited to that.
    while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80 &&
           end - start < 4) {
      --start;
    }
    const Decoded d = decode_one(text, start);
    // The sequence must finish exactly at end. For x followed by a stray A0, decoding at x covers
    // one byte of two, so the trimming stops and keeps both.
    if (!d.value || start + d.length != end || !is_white_space(*d.value)) break;
    end = start;
  }
  // The result points into the caller's text and is valid no longer than that.
  return text.substr(begin, end - begin);
}

}  // namespace input_types
