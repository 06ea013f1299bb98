#include "utf8/controls.h"

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace utf8 {

std::string remove_controls(std::string_view text, std::u32string_view kept) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded decoded = decode_at(text, pos);
    if (!decoded.value) {
      append(out, kReplacementChar);
    } else if (!is_control(*decoded.value) ||
               kept.find(*decoded.value) != std::u32string_view::npos) {
      out.append(text.substr(pos, decoded.length));
    }
    pos += decoded.length;
  }
  return out;
}

}  // namespace utf8
