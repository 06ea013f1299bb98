#pragma once

// The standard terminfo capabilities in the order of a compiled entry, with
// their short names (capnames) and long names.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace terminfo {

struct CapabilityName {
  const char* short_name;
  const char* long_name;
};

enum class CapabilityType { Boolean, Number, String };

std::span<const CapabilityName> standard_capability_names(CapabilityType type);

// The position of a standard capability of `type`, found by its long name
// (or, with `by_short_name`, by its short name).
std::optional<std::size_t> standard_capability_index(CapabilityType type, std::string_view name,
                                                     bool by_short_name = false);

}  // namespace terminfo
