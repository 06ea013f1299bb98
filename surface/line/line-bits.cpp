/*
 * Turns a flag set into text: the table is walked in order, names whose bits are all set are
 * joined, and leftover bits end as one hexadecimal number.
 */
#include "surface/line/line-bits.h"

#include <string_view>

#include <fmt/format.h>

namespace surface {
namespace {

struct NamedFlag {
  std::string_view name;
  std::uint16_t bits;
};

constexpr NamedFlag kNamedFlags[] = {
    {"NONE", LineBits::NONE},
    {"HAS_HYPERLINK", LineBits::HAS_HYPERLINK},
    {"SCANNED_IMPLICIT_HYPERLINKS", LineBits::SCANNED_IMPLICIT_HYPERLINKS},
    {"HAS_IMPLICIT_HYPERLINKS", LineBits::HAS_IMPLICIT_HYPERLINKS},
    {"DOUBLE_WIDTH", LineBits::DOUBLE_WIDTH},
    {"DOUBLE_HEIGHT_TOP", LineBits::DOUBLE_HEIGHT_TOP},
    {"DOUBLE_HEIGHT_BOTTOM", LineBits::DOUBLE_HEIGHT_BOTTOM},
    {"DOUBLE_WIDTH_HEIGHT_MASK", LineBits::DOUBLE_WIDTH_HEIGHT_MASK},
    {"BIDI_ENABLED", LineBits::BIDI_ENABLED},
    {"RTL", LineBits::RTL},
    {"AUTO_DETECT_DIRECTION", LineBits::AUTO_DETECT_DIRECTION},
};

}  // namespace

std::string LineBits::to_string() const {
  std::string out = "LineBits(";
  std::uint16_t printed = 0;
  bool first = true;
  for (const NamedFlag& flag : kNamedFlags) {
    // Single flags precede the mask that combines them, so 0x70 prints its three flags and the
    // mask is then skipped as already printed.
    if (flag.bits == 0 || (value & flag.bits) != flag.bits || (printed & flag.bits) != 0) continue;
    if (!first) out += " | ";
    out += flag.name;
    printed = static_cast<std::uint16_t>(printed | flag.bits);
    first = false;
  }
  const std::uint16_t rest = static_cast<std::uint16_t>(value & ~printed);
  // Zero prints nothing in the loop, so `first` is still true and gives "0x0"; 0x202 gives
  // "HAS_HYPERLINK | 0x200".
  if (rest != 0 || first) {
    if (!first) out += " | ";
    out += fmt::format("{:#x}", rest);
  }
  out += ")";
  return out;
}

}  // namespace surface
