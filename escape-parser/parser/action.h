#pragma once

// One parsed item of a terminal byte stream, as the parser hands it to its
// callback. Large payloads live out of line so that an Action stays small;
// every Action owns its payload outright.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "escape-parser/csi/boxed.h"
#include "escape-parser/csi/csi.h"
#include "escape-parser/dcs/device-control.h"
#include "escape-parser/esc/esc.h"
#include "escape-parser/kitty/kitty-image.h"
#include "escape-parser/osc/osc.h"
#include "escape-parser/parser/control-code.h"
#include "escape-parser/sixel/sixel.h"

namespace escape_parser {

class Action {
 public:
  // The variants in declaration order.
  enum class Kind : std::uint8_t {
    Print,
    PrintString,
    Control,
    DeviceControl,
    OperatingSystemCommand,
    CSI,
    Esc,
    Sixel,
    XtGetTcap,
    KittyImage,
  };

  struct Print {
    char32_t c = 0;
    friend bool operator==(const Print&, const Print&) = default;
  };
  // Only CollectingActor makes this, from consecutive prints.
  struct PrintString {
    std::string text;
    friend bool operator==(const PrintString&, const PrintString&) = default;
  };
  struct Control {
    ControlCode code{};
    friend bool operator==(const Control&, const Control&) = default;
  };
  struct DeviceControl {
    DeviceControlMode mode;
    friend bool operator==(const DeviceControl&, const DeviceControl&) = default;
  };
  // The capability names of an XTGETTCAP request.
  struct XtGetTcap {
    std::vector<std::string> names;
    friend bool operator==(const XtGetTcap&, const XtGetTcap&) = default;
  };

  using Variant = std::variant<Print, PrintString, Control, DeviceControl,
                               Boxed<osc::OperatingSystemCommand>, csi::CSI,
                               escape_parser::Esc, Boxed<escape_parser::Sixel>, XtGetTcap,
                               Boxed<escape_parser::KittyImage>>;

  Action(Print v) : value_(v) {}                          // NOLINT: each payload is an Action
  Action(PrintString v) : value_(std::move(v)) {}         // NOLINT
  Action(Control v) : value_(v) {}                        // NOLINT
  Action(DeviceControl v) : value_(std::move(v)) {}       // NOLINT
  Action(osc::OperatingSystemCommand v);        // NOLINT
  Action(csi::CSI&& v) : value_(std::move(v)) {}          // NOLINT
  Action(const csi::CSI& v) : value_(v) {}                // NOLINT
  Action(escape_parser::Esc v) : value_(std::move(v)) {}  // NOLINT
  Action(escape_parser::Sixel v);                         // NOLINT
  Action(XtGetTcap v) : value_(std::move(v)) {}           // NOLINT
  Action(escape_parser::KittyImage v);                    // NOLINT

  static Action print(char32_t c) { return Action(Print{c}); }
  static Action print_string(std::string text) { return Action(PrintString{std::move(text)}); }
  static Action control(ControlCode code) { return Action(Control{code}); }
  static Action device_control(DeviceControlMode mode) { return Action(DeviceControl{std::move(mode)}); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  // The variant name, e.g. "PrintString".
  std::string_view kind_name() const;

  const Print* as_print() const { return std::get_if<Print>(&value_); }
  const PrintString* as_print_string() const { return std::get_if<PrintString>(&value_); }
  PrintString* as_print_string() { return std::get_if<PrintString>(&value_); }
  const Control* as_control() const { return std::get_if<Control>(&value_); }
  const DeviceControlMode* as_device_control() const;
  DeviceControlMode* as_device_control();
  const osc::OperatingSystemCommand* as_osc() const;
  const csi::CSI* as_csi() const { return std::get_if<csi::CSI>(&value_); }
  const escape_parser::Esc* as_esc() const { return std::get_if<escape_parser::Esc>(&value_); }
  const escape_parser::Sixel* as_sixel() const;
  const XtGetTcap* as_xt_get_tcap() const { return std::get_if<XtGetTcap>(&value_); }
  const escape_parser::KittyImage* as_kitty_image() const;

  const Variant& value() const { return value_; }
  Variant& value() { return value_; }

  // The variant name and its payload in parentheses: "Print('a')",
  // "PrintString(\"ab\")", "Control(LineFeed)", "CSI(Sgr(Reset))".
  std::string debug_string() const;

  // Copy, assignment and compare are out of line: the variant's code for
  // them is compiled once instead of in every file that handles an Action.
  // Moves and destruction are inline: a batch of output makes and drops
  // several Actions per escape sequence on its way to the terminal.
  Action(const Action&);
  Action(Action&&) noexcept = default;
  Action& operator=(const Action&);
  Action& operator=(Action&&) noexcept;
  ~Action() = default;
  friend bool operator==(const Action&, const Action&);

 private:
  Variant value_;
};

}  // namespace escape_parser
