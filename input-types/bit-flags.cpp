#include "input-types/bit-flags.h"

#include <fmt/format.h>

namespace input_types {

std::string flags_debug_text(std::uint32_t bits, std::span<const FlagName> names,
                             std::string_view empty_text) {
  if (bits == 0) return std::string(empty_text);
  std::string out;
  std::uint32_t remaining = bits;
  for (const FlagName& flag : names) {
    // A name is listed when all its bits are set and it still explains a bit,
    // so a compound flag appears beside the flags it contains.
    if (flag.bits == 0 || (bits & flag.bits) != flag.bits || (remaining & flag.bits) == 0) {
      continue;
    }
    if (!out.empty()) out += " | ";
    out += flag.name;
    remaining &= ~flag.bits;
  }
  if (remaining != 0) {
    if (!out.empty()) out += " | ";
    out += fmt::format("0x{:x}", remaining);
  }
  return out;
}

}  // namespace input_types
