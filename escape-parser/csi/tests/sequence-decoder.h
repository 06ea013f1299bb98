#pragma once

// Test support: runs bytes through the byte-level state machine and decodes
// every CSI and OSC sequence it dispatches, so that tests speak in terms of
// the bytes a program writes.

#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "escape-parser/csi/csi.h"
#include "escape-parser/osc/osc.h"
#include "escape-parser/vt/csi-param.h"
#include "test-support/escape-parser/csi-param-items.h"

namespace escape_parser::testing {

struct DecodedStream {
  std::vector<csi::CSI> csi;
  std::vector<osc::OperatingSystemCommand> osc;
  // Everything else the machine reported: printed characters, controls, ESC
  // sequences, DCS and APC strings.
  std::size_t other_events = 0;
};

DecodedStream decode_stream(std::string_view bytes);

// The CSI values of the bytes (usually one sequence).
std::vector<csi::CSI> decode_csi(std::string_view bytes);

// Wraps a payload variant into its CSI value: csi_of(csi::Cursor::Up{5}).
template <class T>
csi::CSI csi_of(T v) {
  using namespace csi;
  if constexpr (std::is_constructible_v<Sgr::Variant, T>) {
    return CSI(Sgr(std::move(v)));
  } else if constexpr (std::is_constructible_v<Cursor::Variant, T>) {
    return CSI(Cursor(std::move(v)));
  } else if constexpr (std::is_constructible_v<Edit::Variant, T>) {
    return CSI(Edit(std::move(v)));
  } else if constexpr (std::is_constructible_v<Mode::Variant, T>) {
    return CSI(Mode(std::move(v)));
  } else if constexpr (std::is_constructible_v<Device::Variant, T>) {
    return CSI(Device(std::move(v)));
  } else if constexpr (std::is_constructible_v<MouseReport::Variant, T>) {
    return CSI(MouseReport(std::move(v)));
  } else if constexpr (std::is_constructible_v<Window::Variant, T>) {
    return CSI(Window(std::move(v)));
  } else if constexpr (std::is_constructible_v<Keyboard::Variant, T>) {
    return CSI(Keyboard(std::move(v)));
  } else {
    return CSI(std::move(v));
  }
}

inline csi::CSI unspecified(std::vector<CsiParam> params, char control) {
  return csi::CSI(csi::Unspecified{std::move(params), false, control});
}

// "[Sgr(Reset), Cursor(Up(5))]" for failure messages.
std::string debug_list(const std::vector<csi::CSI>& values);

// ESC and other control bytes as \xNN.
std::string escaped(std::string_view bytes);

}  // namespace escape_parser::testing

// Test failures print values in their diagnostic form, not as raw bytes.
namespace escape_parser::csi {
inline void PrintTo(const CSI& value, std::ostream* out) { *out << value.debug_string(); }
}  // namespace escape_parser::csi
namespace escape_parser::osc {
inline void PrintTo(const OperatingSystemCommand& value, std::ostream* out) {
  *out << value.debug_string();
}
}  // namespace escape_parser::osc
