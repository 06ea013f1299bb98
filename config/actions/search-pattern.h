#pragma once

// What the Search action looks for: a text matched with, without or with
// smart case, a regular expression, or the current selection. Configured
// as {Regex = "[0-9]+"} or "CurrentSelectionOrEmptyString".

#include <cstdint>
#include <expected>
#include <string>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

struct Pattern {
  enum class Kind : std::uint8_t {
    CaseSensitiveString,
    CaseInSensitiveString,
    CaseSmartString,
    Regex,
    CurrentSelectionOrEmptyString,
  };

  Kind kind = Kind::CurrentSelectionOrEmptyString;
  std::string text;  // empty for CurrentSelectionOrEmptyString

  static std::expected<Pattern, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Regex("[0-9]+"), CurrentSelectionOrEmptyString
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const Pattern&, const Pattern&) = default;
};

}  // namespace config
