#pragma once

// A decoded CSI sequence (ESC [ parameters final): one typed value per effect.
// One sequence can carry several values (CSI 1 ; 4 m is bold, then underline),
// so decoding yields them one at a time:
//
//   auto parser = csi::CSI::parse(params, truncated, 'm');
//   while (auto value = parser.next()) apply(*value);
//
// Decoding never fails: what is not understood becomes CSI::Unspecified with
// the parameters that were left.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "escape-parser/csi/boxed.h"
#include "escape-parser/csi/cursor.h"
#include "escape-parser/csi/device.h"
#include "escape-parser/csi/edit.h"
#include "escape-parser/csi/keyboard.h"
#include "escape-parser/csi/mode.h"
#include "escape-parser/csi/mouse.h"
#include "escape-parser/csi/sgr.h"
#include "escape-parser/csi/sgr-decode.h"
#include "escape-parser/csi/window.h"
#include "escape-parser/vt/csi-param.h"

namespace escape_parser::csi {

enum class CharacterPath : std::uint8_t {
  ImplementationDefault = 0,
  LeftToRightOrTopToBottom = 1,
  RightToLeftOrBottomToTop = 2,
};

std::string_view name_of(CharacterPath path);

// A sequence, or the rest of one, that decoding did not understand.
struct Unspecified {
  std::vector<CsiParam> params;  // markers, separators and intermediates included
  bool parameters_truncated = false;
  char control = 0;  // the final byte

  // The body alone, without ESC [: each parameter's text, then the final byte.
  void write_to(std::string& out) const;
  std::string to_string() const;
  std::string debug_string() const;

  bool operator==(const Unspecified&) const = default;
};

class CsiParser;

class CSI {
 public:
  struct SelectCharacterPath {
    CharacterPath path = CharacterPath::ImplementationDefault;
    std::int64_t value = 0;
    bool operator==(const SelectCharacterPath&) const = default;
  };

  // In code order 0 to 9.
  using Variant = std::variant<Sgr, Cursor, Edit, Mode, Boxed<Device>, MouseReport, Boxed<Window>,
                               Keyboard, SelectCharacterPath, Boxed<Unspecified>>;

  CSI(Sgr v) : value(std::move(v)) {}                              // NOLINT: each payload is a CSI
  CSI(Cursor v) : value(std::move(v)) {}                           // NOLINT
  CSI(Edit v) : value(std::move(v)) {}                             // NOLINT
  CSI(Mode v) : value(std::move(v)) {}                             // NOLINT
  CSI(Device v) : value(Boxed<Device>(std::move(v))) {}            // NOLINT
  CSI(MouseReport v) : value(std::move(v)) {}                      // NOLINT
  CSI(Window v) : value(Boxed<Window>(std::move(v))) {}            // NOLINT
  CSI(Keyboard v) : value(std::move(v)) {}                         // NOLINT
  CSI(SelectCharacterPath v) : value(v) {}                         // NOLINT
  CSI(Unspecified v) : value(Boxed<Unspecified>(std::move(v))) {}  // NOLINT

  // Borrows `params` until the parser is dropped; nothing is decoded yet.
  static CsiParser parse(std::span<const CsiParam> params, bool parameters_truncated, char control);

  std::size_t code() const { return value.index(); }
  const Sgr* sgr() const { return std::get_if<Sgr>(&value); }
  const Cursor* cursor() const { return std::get_if<Cursor>(&value); }
  const Edit* edit() const { return std::get_if<Edit>(&value); }
  const Mode* mode() const { return std::get_if<Mode>(&value); }
  const Device* device() const;
  const MouseReport* mouse() const { return std::get_if<MouseReport>(&value); }
  const Window* window() const;
  const Keyboard* keyboard() const { return std::get_if<Keyboard>(&value); }
  const SelectCharacterPath* select_character_path() const {
    return std::get_if<SelectCharacterPath>(&value);
  }
  const Unspecified* unspecified() const;

  // The whole sequence, ESC [ included. Decoding it gives this value back,
  // except for the few values whose byte form reads as something else: the
  // terminal-parameters request (written as the report), pixel mouse reports
  // (read as cell reports), full left-right margins (a bare CSI s, read as
  // save-cursor) and numbers that decoding never produces.
  void write_to(std::string& out) const;
  std::string to_string() const;
  // "Sgr(Intensity(Bold))".
  std::string debug_string() const;

  // Copy, assignment and compare out of line, moves and destruction inline,
  // as Action's.
  CSI(const CSI&);
  CSI(CSI&&) noexcept = default;
  CSI& operator=(const CSI&);
  CSI& operator=(CSI&&) noexcept;
  ~CSI() = default;
  bool operator==(const CSI&) const;

  Variant value;
};

// Writes the byte form (as CSI::to_string); the stream's state reports a failure.
std::ostream& operator<<(std::ostream& out, const CSI& value);

// The decoding of one sequence. It borrows the parameter list it was made
// over; the values it yields own their data.
class CsiParser {
 public:
  CsiParser(std::span<const CsiParam> params, bool parameters_truncated, char control)
      : params_(params), remaining_(params), truncated_(parameters_truncated), control_(control) {}

  // The next value, or nothing at the end of the sequence.
  std::optional<CSI> next();

  // Decodes everything that is left.
  std::vector<CSI> collect();

 private:
  friend class CsiDecoder;

  std::span<const CsiParam> params_;
  std::optional<std::span<const CsiParam>> remaining_;
  bool truncated_;
  char control_;
  // Position in `params_` after which the SGR rule meets no foreign byte; -2
  // until it is computed.
  std::ptrdiff_t last_non_sgr_byte_ = -2;
};

// The cursor and editing functions, by final byte, from a list the general
// decoder would give them: nothing for another final byte or for numbers it
// does not accept. A marker or intermediate that makes the final byte mean
// something else (< M, ? S, ? r, ? s, a trailing space with k) is checked by
// the caller first; a list of numbers and ';' alone never has one.
std::optional<Cursor> decode_cursor(std::span<const CsiParam> params, char control);
std::optional<Edit> decode_edit(std::span<const CsiParam> params, char control);
// The line and column decode_cursor reads for the position functions (final
// H or f): the one rule for both, so that a caller may place the cursor
// without the Cursor value around them.
std::optional<Cursor::Position> decode_cursor_position(std::span<const CsiParam> params);

namespace detail {

// The steps shared by the two entries below; `last_foreign` as next_sgr_step
// takes it.
template <class OnSgr, class OnRest>
void decode_sgr_steps(std::span<const CsiParam> params, bool parameters_truncated,
                      std::ptrdiff_t last_foreign, OnSgr&& on_sgr, OnRest&& on_rest) {
  std::span<const CsiParam> rest = params;
  do {
    auto step = next_sgr_step(params, rest, last_foreign);
    if (!step) {
      on_rest(CSI(Unspecified{std::vector<CsiParam>(rest.begin(), rest.end()),
                              parameters_truncated, 'm'}));
      return;
    }
    on_sgr(step->value);
    rest = step->rest;
  } while (!rest.empty());
}

}  // namespace detail

// Decodes a sequence with final byte 'm' that is_sgr_sequence accepts, just
// as CsiParser would, but hands over the values without a CSI around each:
// `on_sgr(const Sgr&)` for each in order, then `on_rest(CSI&&)` once with
// the Unspecified rest when the sequence ends in something that is no SGR.
template <class OnSgr, class OnRest>
void decode_sgr_sequence(std::span<const CsiParam> params, bool parameters_truncated,
                         OnSgr&& on_sgr, OnRest&& on_rest) {
  detail::decode_sgr_steps(params, parameters_truncated, -2, on_sgr, on_rest);
}

// The same for a complete list of numbers and ';' only. Such a list holds no
// byte other than ';', so last_non_sgr_byte would find none: the scan is
// skipped.
template <class OnSgr, class OnRest>
void decode_plain_sgr_sequence(std::span<const CsiParam> params, OnSgr&& on_sgr,
                               OnRest&& on_rest) {
  detail::decode_sgr_steps(params, false, -1, on_sgr, on_rest);
}

}  // namespace escape_parser::csi

template <>
struct fmt::formatter<escape_parser::csi::CSI> : fmt::formatter<std::string_view> {
  auto format(const escape_parser::csi::CSI& value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.to_string(), ctx);
  }
};
