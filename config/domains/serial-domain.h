#pragma once

// Serial domains (`serial_ports`): a local domain whose one pane talks to a
// serial port.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

#include "config/domains/domain-name.h"
#include "dynamic-value/record-schema.h"

namespace config {

inline constexpr std::size_t kDefaultSerialBaud = 9600;

struct SerialDomain {
  std::string name;
  // Absent: the port named like the domain.
  std::optional<std::string> port;
  // Absent: kDefaultSerialBaud.
  std::optional<std::size_t> baud;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = SerialDomain;
    return dynamic_value::record(
        "SerialDomain", field("name", &D::name).required().check(&validate_domain_name),
        field("port", &D::port), field("baud", &D::baud).convert(&optional_usize));
  }

  friend bool operator==(const SerialDomain&, const SerialDomain&) = default;

 private:
  static std::expected<std::optional<std::size_t>, dynamic_value::Error> optional_usize(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
    if (value.is_null()) return std::optional<std::size_t>();
    auto baud = dynamic_value::usize_from_dynamic(value, options);
    if (!baud) return std::unexpected(std::move(baud.error()));
    return std::optional<std::size_t>(*baud);
  }
};

}  // namespace config
