#pragma once

// Device attributes, resets, status and graphics queries and their replies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "escape-parser/vt/csi-param.h"

namespace escape_parser::csi {

// Each value is the feature number of the reply.
enum class DeviceAttributeCode : std::uint8_t {
  Columns132 = 1,
  Printer = 2,
  RegisGraphics = 3,
  SixelGraphics = 4,
  SelectiveErase = 6,
  UserDefinedKeys = 8,
  NationalReplacementCharsets = 9,
  TechnicalCharacters = 15,
  UserWindows = 18,
  HorizontalScrolling = 21,
  AnsiColor = 22,
  AnsiTextLocator = 29,
};

std::optional<DeviceAttributeCode> device_attribute_code(std::int64_t number);
std::string_view name_of(DeviceAttributeCode code);

class DeviceAttribute {
 public:
  // A parameter of the reply that is no known feature, as received.
  struct Unspecified {
    CsiParam value;
    bool operator==(const Unspecified&) const = default;
  };
  using Variant = std::variant<DeviceAttributeCode, Unspecified>;

  DeviceAttribute(DeviceAttributeCode code) : value(code) {}  // NOLINT: a code is an attribute
  DeviceAttribute(Unspecified param) : value(param) {}        // NOLINT

  std::string debug_string() const;
  bool operator==(const DeviceAttribute&) const = default;

  Variant value;
};

struct DeviceAttributeFlags {
  std::vector<DeviceAttribute> attributes;
  bool operator==(const DeviceAttributeFlags&) const = default;
};

class DeviceAttributes {
 public:
  struct Vt100WithAdvancedVideoOption {
    bool operator==(const Vt100WithAdvancedVideoOption&) const = default;
  };
  struct Vt101WithNoOptions {
    bool operator==(const Vt101WithNoOptions&) const = default;
  };
  struct Vt102 {
    bool operator==(const Vt102&) const = default;
  };
  struct Vt220 {
    DeviceAttributeFlags value;
    bool operator==(const Vt220&) const = default;
  };
  struct Vt320 {
    DeviceAttributeFlags value;
    bool operator==(const Vt320&) const = default;
  };
  struct Vt420 {
    DeviceAttributeFlags value;
    bool operator==(const Vt420&) const = default;
  };

  using Variant =
      std::variant<Vt100WithAdvancedVideoOption, Vt101WithNoOptions, Vt102, Vt220, Vt320, Vt420>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, DeviceAttributes>)DeviceAttributes(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  std::string debug_string() const;
  bool operator==(const DeviceAttributes&) const = default;

  Variant value;
};

class XtSmGraphicsItem {
 public:
  struct NumberOfColorRegisters {
    bool operator==(const NumberOfColorRegisters&) const = default;
  };
  struct SixelGraphicsGeometry {
    bool operator==(const SixelGraphicsGeometry&) const = default;
  };
  struct RegisGraphicsGeometry {
    bool operator==(const RegisGraphicsGeometry&) const = default;
  };
  struct Unspecified {
    std::int64_t value = 0;
    bool operator==(const Unspecified&) const = default;
  };

  using Variant = std::variant<NumberOfColorRegisters, SixelGraphicsGeometry, RegisGraphicsGeometry,
                               Unspecified>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, XtSmGraphicsItem>)XtSmGraphicsItem(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  // 1, 2 and 3 name the items; every other number is Unspecified.
  static XtSmGraphicsItem from_number(std::int64_t number);
  std::int64_t number() const;

  std::string debug_string() const;
  bool operator==(const XtSmGraphicsItem&) const = default;

  Variant value;
};

struct XtSmGraphics {
  XtSmGraphicsItem item;
  std::int64_t action_or_status = 0;  // the action of a query, the status of a reply
  std::vector<std::int64_t> value;
  bool operator==(const XtSmGraphics&) const = default;
};

class Device {
 public:
  struct DeviceAttributes {
    csi::DeviceAttributes value;
    bool operator==(const DeviceAttributes&) const = default;
  };
  struct SoftReset {
    bool operator==(const SoftReset&) const = default;
  };
  struct RequestPrimaryDeviceAttributes {
    bool operator==(const RequestPrimaryDeviceAttributes&) const = default;
  };
  struct RequestSecondaryDeviceAttributes {
    bool operator==(const RequestSecondaryDeviceAttributes&) const = default;
  };
  struct RequestTertiaryDeviceAttributes {
    bool operator==(const RequestTertiaryDeviceAttributes&) const = default;
  };
  struct StatusReport {
    bool operator==(const StatusReport&) const = default;
  };
  struct RequestTerminalNameAndVersion {
    bool operator==(const RequestTerminalNameAndVersion&) const = default;
  };
  struct RequestTerminalParameters {
    std::int64_t value = 0;
    bool operator==(const RequestTerminalParameters&) const = default;
  };
  struct XtSmGraphics {
    csi::XtSmGraphics value;
    bool operator==(const XtSmGraphics&) const = default;
  };

  using Variant =
      std::variant<DeviceAttributes, SoftReset, RequestPrimaryDeviceAttributes,
                   RequestSecondaryDeviceAttributes, RequestTertiaryDeviceAttributes, StatusReport,
                   RequestTerminalNameAndVersion, RequestTerminalParameters, XtSmGraphics>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Device>)Device(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is a Device

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  std::string debug_string() const;
  bool operator==(const Device&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
