#pragma once

// The link that text can carry: set by a program with OSC 8, or made by the
// implicit-link rules. Cells of one link share one record.

#include <expected>
#include <map>
#include <memory>
#include <string>

#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace cell {

struct Hyperlink {
  std::map<std::string, std::string> params;
  std::string uri;
  bool implicit = false;  // made by the implicit-link rules

  static Hyperlink new_implicit(std::string uri) { return {{}, std::move(uri), true}; }

  // The OSC 8 body: "8;", the parameters as key=value joined by ":", ";", the URI.
  std::string to_string() const;
  // "Hyperlink { params: {...}, uri: ..., implicit: ... }".
  std::string debug_string() const;

  // An object with the fields params (text to text), uri and implicit, all required.
  static std::expected<Hyperlink, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;

  friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
};

using SharedHyperlink = std::shared_ptr<const Hyperlink>;

// Null gives no link; anything else a new shared record.
std::expected<SharedHyperlink, dynamic_value::Error> shared_hyperlink_from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);

}  // namespace cell
