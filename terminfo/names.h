#pragma once

// The standard terminfo capabilities in the order of a compiled entry, with
// their short names (capnames), long names and termcap codes.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace terminfo {

struct CapabilityName {
  const char* short_name;
  const char* long_name;
  const char* termcap_code;  // two letters: "ku" for kcuu1
};

enum class CapabilityType { Boolean, Number, String };

std::span<const CapabilityName> standard_capability_names(CapabilityType type);

// The position of a standard capability of `type`, found by its long name
// (or, with `by_short_name`, by its short name).
std::optional<std::size_t> standard_capability_index(CapabilityType type, std::string_view name,
                                                     bool by_short_name = false);

struct StandardCapability {
  CapabilityType type;
  std::size_t index;  // the position in standard_capability_names(type)
};

// The standard capability of any type that termcap calls `code`. Of two
// that share a code the current one wins over the obsolete one ("OT..."),
// else the first in the compiled order.
std::optional<StandardCapability> standard_capability_by_termcap_code(std::string_view code);

}  // namespace terminfo
