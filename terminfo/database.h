#pragma once

// A parsed compiled terminfo entry (both the legacy format with 16-bit
// numbers and the format with 32-bit numbers, each with its optional section
// of extended capabilities). Standard capabilities are looked up by their
// long names ("max_colors") or, through the *_by_short_name forms, by their
// short names ("colors"); extended capabilities by their own names ("Tc").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminfo/error.h"
#include "terminfo/names.h"

namespace terminfo {

// Whether an entry holds a capability. A cancelled capability (name@ in the
// source) was removed on purpose; readers treat it like an absent one.
enum class CapabilityState : std::uint8_t { Absent, Cancelled, Present };

struct NumberCapability {
  CapabilityState state = CapabilityState::Absent;
  std::int32_t value = 0;
};

struct StringCapability {
  CapabilityState state = CapabilityState::Absent;
  std::string value;
};

template <class Value>
struct ExtendedCapability {
  std::string name;
  Value value;
};

class TerminfoDatabase {
 public:
  // Entries larger than this are not compiled terminfo.
  static constexpr std::size_t kMaxEntrySize = 32768;

  static TerminfoResult<TerminfoDatabase> parse(std::string_view bytes);

  // The entry's name field ("xterm-256color|xterm with 256 colors") and its
  // pieces split at "|".
  const std::string& name_field() const { return name_field_; }
  std::vector<std::string> names() const;

  // True only when the boolean is present and set.
  bool flag(std::string_view name) const;
  std::optional<std::int32_t> number(std::string_view name) const;
  std::optional<std::string_view> string(std::string_view name) const;

  bool flag_by_short_name(std::string_view name) const;
  std::optional<std::int32_t> number_by_short_name(std::string_view name) const;
  std::optional<std::string_view> string_by_short_name(std::string_view name) const;

  // Raw access: standard capabilities by position (see names.h) and
  // the extended ones in the order of the entry.
  CapabilityState standard_boolean(std::size_t index) const;
  NumberCapability standard_number(std::size_t index) const;
  const StringCapability& standard_string(std::size_t index) const;
  const std::vector<ExtendedCapability<CapabilityState>>& extended_booleans() const {
    return extended_booleans_;
  }
  const std::vector<ExtendedCapability<NumberCapability>>& extended_numbers() const {
    return extended_numbers_;
  }
  const std::vector<ExtendedCapability<StringCapability>>& extended_strings() const {
    return extended_strings_;
  }

  friend bool operator==(const TerminfoDatabase&, const TerminfoDatabase&) = default;

 private:
  friend class TerminfoParser;

  CapabilityState boolean_state(std::string_view name, bool by_short_name) const;
  NumberCapability number_capability(std::string_view name, bool by_short_name) const;
  const StringCapability* string_capability(std::string_view name, bool by_short_name) const;

  std::string name_field_;
  std::vector<CapabilityState> booleans_;  // standard, by position
  std::vector<NumberCapability> numbers_;
  std::vector<StringCapability> strings_;
  std::vector<ExtendedCapability<CapabilityState>> extended_booleans_;
  std::vector<ExtendedCapability<NumberCapability>> extended_numbers_;
  std::vector<ExtendedCapability<StringCapability>> extended_strings_;
};

}  // namespace terminfo
