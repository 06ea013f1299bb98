#pragma once

// Serial domains (`serial_ports`): a local domain whose one pane talks to a
// serial port.

#include <cstddef>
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
        field("port", &D::port),
        field("baud", &D::baud).convert(&dynamic_value::optional_usize_from_dynamic));
  }

  friend bool operator==(const SerialDomain&, const SerialDomain&) = default;
};

}  // namespace config
