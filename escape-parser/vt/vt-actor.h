#pragma once

// What the byte-level state machine reports, in stream order. The lists passed
// to the callbacks are borrowed for the duration of the call only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "escape-parser/vt/csi-param.h"

namespace escape_parser {

class VtActor {
 public:
  virtual ~VtActor() = default;

  // One character: a byte 0x20 to 0x7F or a decoded code point (U+FFFD for
  // ill-formed UTF-8).
  virtual void print(char32_t c) = 0;

  // A run of characters in the ground state, as complete, valid UTF-8 with no
  // controls in it: the same as `print` of each of its characters in order.
  // Plain text arrives this way so that it costs no step per byte; override
  // it to take the run in one piece.
  virtual void print_run(std::string_view text);

  // A C0 (0x00 to 0x1F) or C1 (0x80 to 0x9F) control.
  virtual void execute_c0_or_c1(std::uint8_t control) = 0;

  // The start of a DCS string. `params` holds the field values in field order
  // followed by zeros, one element per collected entry.
  virtual void dcs_hook(std::uint8_t final_byte, std::span<const std::int64_t> params,
                        std::span<const std::uint8_t> intermediates,
                        bool ignored_extra_intermediates) = 0;
  // One byte of DCS data.
  virtual void dcs_put(std::uint8_t byte) = 0;
  // Several consecutive bytes of DCS data: the same as `dcs_put` of each.
  virtual void dcs_put_run(std::string_view bytes);
  // The end of the DCS string, whatever ended it.
  virtual void dcs_unhook() = 0;

  virtual void esc_dispatch(std::span<const std::int64_t> params,
                            std::span<const std::uint8_t> intermediates,
                            bool ignored_extra_intermediates, std::uint8_t final_byte) = 0;

  // `params` holds private markers, parameters, separators and intermediates
  // in the order they arrived.
  virtual void csi_dispatch(std::span<const CsiParam> params, bool parameters_truncated,
                            std::uint8_t final_byte) = 0;
  // The same as `csi_dispatch(params, false, final_byte)`, for a list the
  // machine saw hold nothing but numbers and ';': a decoder may then skip its
  // checks for markers, colons and intermediates.
  // Out of line, so that a call through the table is not preceded by a
  // guess that it lands in this default.
  virtual void csi_dispatch_plain(std::span<const CsiParam> params, std::uint8_t final_byte);

  // The OSC text split at ";": 0 to 64 parameters, each valid UTF-8.
  virtual void osc_dispatch(std::span<const std::string_view> params) = 0;

  // The body of an APC string; the machine keeps nothing of it.
  virtual void apc_dispatch(std::string data) = 0;
};

}  // namespace escape_parser
