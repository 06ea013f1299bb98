/*
 * Builds whole-text reading on decode_at, whose length of at least one byte moves every step
 * forward, so the loop ends.
 */
#include "utf8/decode.h"

namespace utf8 {

char32_t next_lossy(std::string_view text, std::size_t& pos) {
  const Decoded d = decode_at(text, pos);
  pos += d.length;
  return d.value.value_or(kReplacementChar);
}

std::vector<char32_t> decode_lossy(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_lossy(text, pos));
  return out;
}

std::optional<char32_t> single_scalar(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const Decoded d = decode_at(text, 0);
  // Bytes left over mean more than one sequence, as in "ab".
  if (d.length != text.size()) return std::nullopt;
  return d.value;
}

}  // namespace utf8
