// Decoding of CSI parameter lists. Every rule reads the borrowed list in
// place; only values that own data (Unspecified, Device, Window) allocate.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/sgr-decode.h"

namespace escape_parser::csi {

using Params = std::span<const CsiParam>;

namespace {

// These limits are 64-bit so that they compare directly with the signed 64-bit integers that
// as_integer yields.
constexpr std::int64_t kU32Max = 4294967295;
constexpr std::int64_t kU16Max = 65535;

// The cast lets callers write punctuation as plain char literals while the comparison is made on
// an unsigned byte.
bool is_byte(const CsiParam& param, char c) { return param.is_byte(static_cast<std::uint8_t>(c)); }

// The readers below are forced inline: every cursor and editing sequence
// runs one, and as calls they cost more than their work.
[[gnu::always_inline]] inline std::optional<std::int64_t> integer_at_most(const CsiParam& param,
                                                                          std::int64_t max) {
  // The checks run on the 64-bit value, before a caller narrows it. A result therefore lies in
  // 0..max, and a cast to a type that holds max loses nothing. An item that is not an integer
  // gives the same empty result as one out of range.
  auto n = param.as_integer();
  if (!n || *n < 0 || *n > max) return std::nullopt;
  return n;
}

// [] gives 1; [n] gives n, 0 counting as 1.
[[gnu::always_inline]] inline std::optional<std::uint32_t> count(Params p) {
  // An absent parameter is accepted, but a longer list is not: [3] gives 3, while [3, ';'] and [3,
  // ';', 4] are refused.
  if (p.empty()) return 1;
  if (p.size() != 1) return std::nullopt;
  auto n = integer_at_most(p[0], kU32Max);
  if (!n) return std::nullopt;
  return *n == 0 ? 1u : static_cast<std::uint32_t>(*n);
}

// Same rule as count, so the wrapped number is at least 1 whether the parameter is missing, 0 or
// given.
[[gnu::always_inline]] inline std::optional<OneBased> one_based(Params p) {
  auto n = count(p);
  if (!n) return std::nullopt;
  return OneBased{*n};
}

// [] gives 0; [n] gives n when n <= max.
[[gnu::always_inline]] inline std::optional<std::uint8_t> selector(Params p, std::int64_t max) {
  // An absent selector means 0 here, where count would give 1. The final cast is to 8 bits, so max
  // must not exceed 255; the callers pass 6 at most.
  if (p.empty()) return 0;
  if (p.size() != 1) return std::nullopt;
  auto n = integer_at_most(p[0], max);
  if (!n) return std::nullopt;
  return static_cast<std::uint8_t>(*n);
}

// A position whose parts may each be left out of the sequence; a part that is not given keeps the
// default value of OneBased.
struct LineCol {
  OneBased line;
  OneBased col;
};

// Converts one item of a list, where count judges a whole list. 0 becomes 1, while a negative
// number or one above 32 bits fails.
[[gnu::always_inline]] inline std::optional<OneBased> one_based_part(const CsiParam& param) {
  auto n = integer_at_most(param, kU32Max);
  if (!n) return std::nullopt;
  return OneBased{*n == 0 ? 1u : static_cast<std::uint32_t>(*n)};
}

[[gnu::always_inline]] inline std::optional<LineCol> line_and_column(Params p) {
  LineCol out;
  std::size_t i = 0;
  // A list may start with ';', so a missing integer here is not an error: ;7 leaves the line at
  // its default and sets column 7.
  if (i < p.size() && p[i].is_integer()) {
    auto line = one_based_part(p[i++]);
    if (!line) return std::nullopt;
    out.line = *line;
  }
  // Checked before p[i] is read again, since indexing past the end of a span is undefined.
  if (i == p.size()) return out;
  if (!is_byte(p[i++], ';')) return std::nullopt;
  if (i == p.size()) return out;
  auto col = one_based_part(p[i++]);
  // The column must also be the last item, so a third parameter is refused and not silently
  // dropped.
  if (!col || i != p.size()) return std::nullopt;
  out.col = *col;
  return out;
}

// Reads a list such as 4;;200 into entries (4, empty, 200). Calls
// `entry(std::optional<std::int64_t>)` for each; false for a byte other than ';'.
template <class F>
bool for_each_optional_number(Params p, F&& entry) {
  // Records whether the current field already had its number, so that the ';' closing it does not
  // report an extra empty entry.
  bool after_integer = false;
  for (const CsiParam& param : p) {
    if (auto n = param.as_integer()) {
      entry(std::optional<std::int64_t>(*n));
      after_integer = true;
    } else if (is_byte(param, ';')) {
      // A ';' with no number before it stands for an empty field: ;5 gives (empty, 5). The end of
      // the list reports nothing, so 4; gives just (4) and 4;; gives (4, empty).
      if (!after_integer) entry(std::optional<std::int64_t>());
      after_integer = false;
    } else {
      // Entries passed on before this byte have already reached the callback, so a caller must
      // discard what it collected when the result is false.
      return false;
    }
  }
  return true;
}

// The rules shared by the cursor and edit functions, each building a value
// of the family F (Cursor or Edit).
template <class F, class V>
std::optional<F> counted(Params p) {
  // V is built from the plain 32-bit count, which is never 0.
  auto n = count(p);
  if (!n) return std::nullopt;
  return F(V{*n});
}

// Differs from counted in handing V a OneBased instead of a bare number.
template <class F, class V>
std::optional<F> positioned(Params p) {
  auto n = one_based(p);
  if (!n) return std::nullopt;
  return F(V{*n});
}

// Both parts may be omitted, as line_and_column allows. A malformed list fails as a whole and
// never yields half a position.
template <class F, class V>
std::optional<F> line_col(Params p) {
  auto lc = line_and_column(p);
  if (!lc) return std::nullopt;
  return F(V{lc->line, lc->col});
}

// E must have a meaning for each number from 0 to max, because the number is cast to it without a
// further check. A new caller has to choose max to match its enum.
template <class F, class V, class E>
std::optional<F> selected(Params p, std::int64_t max) {
  auto n = selector(p, max);
  if (!n) return std::nullopt;
  return F(V{static_cast<E>(*n)});
}

// Serves both 'r' (top_bottom true) and 's' (false). Accepted shapes are [], [first], [; second]
// and [first ; second]; unlike in line_and_column, a trailing ';' as in 5; is refused.
std::optional<Cursor> margins(Params p, bool top_bottom) {
  std::optional<std::int64_t> first;
  std::optional<std::int64_t> second;
  if (p.size() == 1 && p[0].is_integer()) {
    first = p[0].as_integer();
  } else if (p.size() == 2 && is_byte(p[0], ';') && p[1].is_integer()) {
    second = p[1].as_integer();
  } else if (p.size() == 3 && p[0].is_integer() && is_byte(p[1], ';') && p[2].is_integer()) {
    first = p[0].as_integer();
    second = p[2].as_integer();
  } else if (!p.empty()) {
    return std::nullopt;
  }
  // An empty 's' list saves the cursor, whereas an empty 'r' list goes on and gives the widest
  // margins, 1 to kMaxOneBased.
  if (!top_bottom && p.empty()) return Cursor(Cursor::SaveCursor{});
  // Tested before the narrowing casts below, which would otherwise wrap a number beyond 32 bits
  // into a different margin.
  if ((first && (*first < 0 || *first > kU32Max)) ||
      (second && (*second < 0 || *second > kU32Max))) {
    return std::nullopt;
  }
  // Missing and 0 both mean the near edge for the first margin and the far edge for the second:
  // 0;0 with 'r' gives 1 and kMaxOneBased.
  const OneBased a{first && *first != 0 ? static_cast<std::uint32_t>(*first) : 1u};
  const OneBased b{second && *second != 0 ? static_cast<std::uint32_t>(*second) : kMaxOneBased};
  if (top_bottom) return Cursor(Cursor::SetTopAndBottomMargins{a, b});
  return Cursor(Cursor::SetLeftAndRightMargins{a, b});
}

// Lifts a family result (Cursor or Edit) into the CSI variant and passes failure through
// unchanged, so that decode_remaining can apply its fallback.
template <class F>
std::optional<CSI> as_csi(std::optional<F>&& value) {
  if (!value) return std::nullopt;
  return std::make_optional<CSI>(std::move(*value));
}

}  // namespace

// Holds the position rule that 'H' and 'f' share in decode_cursor.
std::optional<Cursor::Position> decode_cursor_position(Params p) {
  auto lc = line_and_column(p);
  if (!lc) return std::nullopt;
  return Cursor::Position{lc->line, lc->col};
}

// Chooses a rule from the final byte alone and expects the whole parameter list. Forms marked by a
// prefix or an intermediate, such as a leading '?' for 'r' and 's' or a trailing ' ' for 'k', are
// picked out in CsiDecoder::decode before it gets here.
std::optional<Cursor> decode_cursor(Params p, char control) {
  switch (control) {
    case 'A':
      return counted<Cursor, Cursor::Up>(p);
    case 'B':
      return counted<Cursor, Cursor::Down>(p);
    case 'C':
      return counted<Cursor, Cursor::Right>(p);
    case 'D':
      return counted<Cursor, Cursor::Left>(p);
    case 'E':
      return counted<Cursor, Cursor::NextLine>(p);
    case 'F':
      return counted<Cursor, Cursor::PrecedingLine>(p);
    case 'G':
      return positioned<Cursor, Cursor::CharacterAbsolute>(p);
    case 'H':
      if (auto position = decode_cursor_position(p)) return Cursor(*position);
      return std::nullopt;
    case 'I':
      return counted<Cursor, Cursor::ForwardTabulation>(p);
    case 'R':
      return line_col<Cursor, Cursor::ActivePositionReport>(p);
    case 'W':
      // Selectors 0 to 6 pass and 7 fails. The limit protects the cast to the enum, so the two
      // must change together.
      return selected<Cursor, Cursor::TabulationControl, CursorTabulationControl>(p, 6);
    case 'Y':
      return counted<Cursor, Cursor::LineTabulation>(p);
    case 'Z':
      return counted<Cursor, Cursor::BackwardTabulation>(p);
    case '`':
      return positioned<Cursor, Cursor::CharacterPositionAbsolute>(p);
    case 'a':
      return counted<Cursor, Cursor::CharacterPositionForward>(p);
    case 'd':
      return counted<Cursor, Cursor::LinePositionAbsolute>(p);
    case 'e':
      return counted<Cursor, Cursor::LinePositionForward>(p);
    case 'f':
      // Takes the same parameters as 'H' but yields its own type, so a consumer can tell which of
      // the two final bytes was received.
      if (auto position = decode_cursor_position(p)) {
        return Cursor(Cursor::CharacterAndLinePosition{position->line, position->col});
      }
      return std::nullopt;
    case 'g':
      return selected<Cursor, Cursor::TabulationClear, TabulationClear>(p, 5);
    case 'j':
      return counted<Cursor, Cursor::CharacterPositionBackward>(p);
    case 'k':
      return counted<Cursor, Cursor::LinePositionBackward>(p);
    case 'r':
      return margins(p, true);
    case 's':
      return margins(p, false);
    default:
      return std::nullopt;
  }
}

// Works like decode_cursor for the editing family. The mouse form of 'M' and the graphics form of
// 'S' are taken out by CsiDecoder::decode first.
std::optional<Edit> decode_edit(Params p, char control) {
  switch (control) {
    case '@':
      return counted<Edit, Edit::InsertCharacter>(p);
    case 'J':
      // The limit differs by control: 3 is a valid selector for 'J' but not for 'K', which stops
      // at 2.
      return selected<Edit, Edit::EraseInDisplay, EraseInDisplay>(p, 3);
    case 'K':
      return selected<Edit, Edit::EraseInLine, EraseInLine>(p, 2);
    case 'L':
      return counted<Edit, Edit::InsertLine>(p);
    case 'M':
      return counted<Edit, Edit::DeleteLine>(p);
    case 'P':
      return counted<Edit, Edit::DeleteCharacter>(p);
    case 'S':
      return counted<Edit, Edit::ScrollUp>(p);
    case 'T':
      return counted<Edit, Edit::ScrollDown>(p);
    case 'X':
      return counted<Edit, Edit::EraseCharacter>(p);
    case 'b':
      return counted<Edit, Edit::Repeat>(p);
    default:
      return std::nullopt;
  }
}

// Performs one decoding step on behalf of a CsiParser. It keeps no progress of its own: what is
// left over goes into the parser's remaining_, so a new decoder can be made for each step.
class CsiDecoder {
 public:
  explicit CsiDecoder(CsiParser& parser) : p_(parser) {}

  // The next value of a parser with something left. One result object
  // throughout (a single return), so that the value is built where the
  // caller wants it instead of being moved there.
  std::optional<CSI> decode_remaining() {
    // The caller must have checked that remaining_ holds a list, as CsiParser::next does. The list
    // itself may be empty, since a sequence without parameters still decodes to a value.
    const Params taken = *p_.remaining_;
    // Cleared before decoding, because a rule sets it again only when items are left over;
    // clearing it afterwards would lose them. A rule that fails leaves it empty, so the fallback
    // value below is the last one.
    p_.remaining_.reset();
    std::optional<CSI> value = decode(taken);
    if (!value) {
      // Keeps just the items of this step. For ?1;x with 'h', mode 1 has already been returned and
      // the fallback holds only what followed its ';'.
      value.emplace(
          Unspecified{std::vector<CsiParam>(taken.begin(), taken.end()), p_.truncated_, p_.control_});
    }
    return value;
  }

  // Routes by final byte first, then by a marker at the front or back of the list. An empty result
  // means no rule matched, and decode_remaining turns it into Unspecified. Mode and SGR rules may
  // take a part of the list; the others judge it whole.
  std::optional<CSI> decode(Params taken) {
    const char c = p_.control_;
    switch (c) {
      case '@':
      case 'J':
      case 'K':
      case 'L':
      case 'P':
      case 'T':
      case 'X':
      case 'b':
        return as_csi(decode_edit(taken, c));
      case 'M':
        // The '<' marker must be tested before the edit rule, which would refuse a mouse report
        // because its list has more than one item.
        if (first_is('<')) return mouse(taken);
        return as_csi(decode_edit(taken, c));
      case 'S':
        if (first_is('?')) return graphics(taken);
        return as_csi(decode_edit(taken, c));
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
      case 'H':
      case 'I':
      case 'R':
      case 'W':
      case 'Y':
      case 'Z':
      case '`':
      case 'a':
      case 'd':
      case 'e':
      case 'f':
      case 'g':
      case 'j':
        return as_csi(decode_cursor(taken, c));
      case 'k':
        // With a trailing ' ' this final byte selects a character path; without it, it is a cursor
        // movement.
        if (last_is(' ')) return character_path(taken);
        return as_csi(decode_cursor(taken, c));
      case 'c':
        return device_attributes(taken);
      case 'h':
        // first_is looks at the parser's full list, not at taken. After ?1;25 has yielded mode 1,
        // taken is just [25], yet the '?' is still seen and 25 is also read as a private mode.
        if (first_is('?')) return dec_mode<Mode::SetDecPrivateMode>(taken);
        return ansi_mode<Mode::SetMode>(taken);
      case 'l':
        if (first_is('?')) return dec_mode<Mode::ResetDecPrivateMode>(taken);
        return ansi_mode<Mode::ResetMode>(taken);
      case 'm':
        // Judged on the full list, so each later step of the same sequence takes the same branch
        // as the first.
        if (is_sgr_sequence(p_.params_)) return sgr(taken);
        if (first_is('>')) return key_modifier(taken);
        if (first_is('?')) return key_modifier_query(taken);
        // The remaining use of 'm' is a mouse release; mouse checks for '<' itself and refuses
        // other lists.
        return mouse(taken);
      case 'n':
        return status(taken);
      case 'p':
        return p_final(taken);
      case 'q':
        return q_final(taken);
      case 'r':
        if (first_is('?')) return dec_mode<Mode::RestoreDecPrivateMode>(taken);
        return as_csi(decode_cursor(taken, c));
      case 's':
        if (first_is('?')) return dec_mode<Mode::SaveDecPrivateMode>(taken);
        return as_csi(decode_cursor(taken, c));
      case 't':
        return window(taken);
      case 'u':
        return keyboard(taken);
      case 'x':
        return terminal_parameters(taken);
      case 'y':
        // Only the form ending in '*' is decoded, which also guarantees that checksum receives a
        // last item to remove.
        if (last_is('*')) return checksum(taken);
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

 private:
  // This and last_is test the parser's full list and not the part still to be decoded; an empty
  // list gives false.
  bool first_is(char c) const { return !p_.params_.empty() && is_byte(p_.params_.front(), c); }
  bool last_is(char c) const { return !p_.params_.empty() && is_byte(p_.params_.back(), c); }
  // Compares address as well as length, so that a part of the list is not taken for the whole.
  bool is_complete(Params list) const {
    return list.data() == p_.params_.data() && list.size() == p_.params_.size();
  }

  // Drops n items and a ';' after them; what is left is decoded next.
  void advance(Params list, std::size_t n) {
    Params rest = list.subspan(n);
    if (!rest.empty() && is_byte(rest.front(), ';')) rest = rest.subspan(1);
    // An empty rest is not stored, because next would treat it as one more sequence without
    // parameters. Thus 1; with 'h' gives one mode and no extra value for the trailing ';'.
    if (!rest.empty()) p_.remaining_ = rest;
  }

  template <class V>
  std::optional<CSI> dec_mode(Params taken) {
    Params rest = taken;
    // The '?' stands once at the front of the sequence, so it is skipped on the first step only.
    // For ?1;25 that step reads 1 and leaves [25], which the next step reads directly.
    if (is_complete(rest) && !rest.empty() && is_byte(rest.front(), '?')) rest = rest.subspan(1);
    if (rest.empty()) return std::nullopt;
    auto n = integer_at_most(rest.front(), kU16Max);
    if (!n) return std::nullopt;
    // Called only after the number has been accepted, so that a failed step leaves nothing
    // pending.
    advance(rest, 1);
    return std::make_optional<CSI>(Mode(V{DecPrivateMode::from_number(static_cast<std::uint16_t>(*n))}));
  }

  // Like dec_mode, returns one mode per step and leaves the rest for the next: 4;20 gives two
  // values. There is no prefix to skip.
  template <class V>
  std::optional<CSI> ansi_mode(Params taken) {
    if (taken.empty()) return std::nullopt;
    auto n = integer_at_most(taken.front(), kU16Max);
    if (!n) return std::nullopt;
    advance(taken, 1);
    return std::make_optional<CSI>(Mode(V{TerminalMode::from_number(static_cast<std::uint16_t>(*n))}));
  }

  std::optional<CSI> mouse(Params p) const {
    // The one accepted shape is < b ; x ; y, exactly six items. The separators are checked here
    // and the three numbers just below.
    if (p.size() != 6 || !is_byte(p[0], '<') || !is_byte(p[2], ';') || !is_byte(p[4], ';'))
      return std::nullopt;
    auto b = p[1].as_integer();
    auto x = p[3].as_integer();
    auto y = p[5].as_integer();
    if (!b || !x || !y) return std::nullopt;
    // 'M' reports a press or motion, 'm' a release.
    const bool press = p_.control_ == 'M';
    std::optional<MouseReportButton> button;
    // 0x63 keeps bits 0, 1, 5 and 6, which select the button, and leaves out bits 2 to 4, which
    // hold the modifiers. A code of 20 therefore masks to 0, the same button as a plain 0.
    const std::int64_t masked = *b & 0x63;
    using B = MouseReportButton;
    switch (masked) {
      case 0:
      case 1:
      case 2:
        // The arithmetic depends on the order of the MouseReportButton enumerators: presses start
        // at 0 and releases at 7, so masked 2 gives 2 on press and 9 on release. Reordering the
        // enum breaks this.
        button = static_cast<B>((press ? 0 : 7) + masked);
        break;
      case 3:
      case 35:
        button = B::None;
        break;
      case 32:
      case 33:
      case 34:
        // A drag is valid only with 'M'. With 'm' the button stays empty and the report is refused
        // below.
        if (press) button = static_cast<B>(static_cast<int>(B::Button1Drag) + (masked - 32));
        break;
      case 64:
      case 65:
      case 66:
      case 67:
        // The codes from 64 up continue the same numbering, at 3 for a press and 10 for a release:
        // 65 gives 4 or 11.
        button = static_cast<B>((press ? 3 : 10) + (masked - 64));
        break;
      default:
        break;
    }
    if (!button) return std::nullopt;
    // Moves bits 2 to 4 down by one place to match the layout of Modifiers: for code 20, 20 & 0x1C
    // is 20 and the shift gives 10.
    const auto modifiers =
        input_types::Modifiers::from_bits(static_cast<std::uint16_t>((*b & 0x1C) >> 1));
    return std::make_optional<CSI>(MouseReport(MouseReport::SGR1006{
        static_cast<std::uint16_t>(*x), static_cast<std::uint16_t>(*y), *button, modifiers}));
  }
  // A leading '?' marks a reply and the other forms are requests. A request may carry an explicit
  // 0 or nothing, and another number makes it fail.
  std::optional<CSI> device_attributes(Params p) {
    if (first_is('?')) return device_attributes_reply(p);
    if (first_is('>') || first_is('=')) {
      // Comparing an optional with 0 is false when the optional is empty, so an item that is not
      // an integer fails here without a separate test.
      const bool plain = p.size() == 1 || (p.size() == 2 && p[1].as_integer() == 0);
      if (!plain) return std::nullopt;
      if (first_is('>')) return std::make_optional<CSI>(Device(Device::RequestSecondaryDeviceAttributes{}));
      return std::make_optional<CSI>(Device(Device::RequestTertiaryDeviceAttributes{}));
    }
    if (p.empty() || (p.size() == 1 && p[0].as_integer() == 0)) {
      return std::make_optional<CSI>(Device(Device::RequestPrimaryDeviceAttributes{}));
    }
    return std::nullopt;
  }

  // Tries the fixed replies ?6, ?1;2 and ?1;0 first, then the levels 62 to 64, which carry a list
  // of attributes.
  static std::optional<CSI> device_attributes_reply(Params p) {
    auto wrap = [](DeviceAttributes attrs) {
      return std::make_optional<CSI>(Device(Device::DeviceAttributes{std::move(attrs)}));
    };
    if (p.size() == 2 && p[1].as_integer() == 6) return wrap(DeviceAttributes::Vt102{});
    if (p.size() == 4 && p[1].as_integer() == 1 && is_byte(p[2], ';')) {
      if (p[3].as_integer() == 2) return wrap(DeviceAttributes::Vt100WithAdvancedVideoOption{});
      if (p[3].as_integer() == 0) return wrap(DeviceAttributes::Vt101WithNoOptions{});
    }
    if (p.size() < 2) return std::nullopt;
    auto level = p[1].as_integer();
    if (!level || *level < 62 || *level > 64) return std::nullopt;
    DeviceAttributeFlags flags;
    for (const CsiParam& param : p.subspan(2)) {
      if (is_byte(param, ';')) continue;
      std::optional<DeviceAttributeCode> code;
      // A number without a known code and an item that is not a number both leave code empty. They
      // are kept as Unspecified with the original item, so the list reports them instead of
      // dropping them.
      if (auto n = param.as_integer()) code = device_attribute_code(*n);
      if (code) {
        flags.attributes.emplace_back(*code);
      } else {
        flags.attributes.emplace_back(DeviceAttribute::Unspecified{param});
      }
    }
    if (*level == 62) return wrap(DeviceAttributes::Vt220{std::move(flags)});
    if (*level == 63) return wrap(DeviceAttributes::Vt320{std::move(flags)});
    return wrap(DeviceAttributes::Vt420{std::move(flags)});
  }

  // Skips the leading '?' and then needs an item and a second number, neither of them empty. Later
  // empty fields are left out: ?1;0;;5 gives item 1, second number 0 and the values {5}.
  static std::optional<CSI> graphics(Params p) {
    std::vector<std::optional<std::int64_t>> entries;
    if (!for_each_optional_number(p.subspan(1),
                                  [&](std::optional<std::int64_t> e) { entries.push_back(e); })) {
      return std::nullopt;
    }
    if (entries.size() < 2 || !entries[0] || !entries[1]) return std::nullopt;
    XtSmGraphics g{XtSmGraphicsItem::from_number(*entries[0]), *entries[1], {}};
    for (std::size_t i = 2; i < entries.size(); ++i) {
      if (entries[i]) g.value.push_back(*entries[i]);
    }
    return std::make_optional<CSI>(Device(Device::XtSmGraphics{std::move(g)}));
  }

  // Needs a non-empty list, which the last_is(' ') test in decode ensures. Path and number both
  // default to 0: 2;5 before the ' ' gives path 2 and number 5, while 2; is refused because its
  // body has two items.
  static std::optional<CSI> character_path(Params p) {
    // The last item is the ' ' intermediate.
    Params body = p.first(p.size() - 1);
    std::int64_t path = 0;
    std::int64_t n = 0;
    if (body.size() == 1 || body.size() == 3) {
      auto pn = integer_at_most(body[0], 2);
      if (!pn) return std::nullopt;
      path = *pn;
      if (body.size() == 3) {
        auto nn = body[2].as_integer();
        if (!is_byte(body[1], ';') || !nn) return std::nullopt;
        n = *nn;
      }
    } else if (!body.empty()) {
      return std::nullopt;
    }
    return std::make_optional<CSI>(CSI::SelectCharacterPath{static_cast<CharacterPath>(path), n});
  }

  std::optional<CSI> key_modifier(Params p) {
    if (p.size() < 2 || p.size() > 4) return std::nullopt;
    auto resource = integer_at_most(p[1], 4);
    // 3 lies inside the range but is refused, here and in key_modifier_query, before the cast to
    // the enum.
    if (!resource || *resource == 3) return std::nullopt;
    Mode::XtermKeyMode mode{static_cast<XtermKeyModifierResource>(*resource), std::nullopt};
    // Both >4 and >4; leave the value unset, and >4;2 sets it to 2.
    if (p.size() >= 3 && !is_byte(p[2], ';')) return std::nullopt;
    if (p.size() == 4) {
      auto v = p[3].as_integer();
      if (!v) return std::nullopt;
      mode.value = *v;
    }
    return std::make_optional<CSI>(Mode(mode));
  }

  std::optional<CSI> key_modifier_query(Params p) {
    if (p.size() != 2) return std::nullopt;
    auto resource = integer_at_most(p[1], 4);
    if (!resource || *resource == 3) return std::nullopt;
    return std::make_optional<CSI>(
        Mode(Mode::QueryXtermKeyMode{static_cast<XtermKeyModifierResource>(*resource)}));
  }

  std::optional<CSI> sgr(Params taken) {
    // Gets the full list as well as the part still to be read, along with a field of the parser
    // that outlives this step.
    auto step = next_sgr_step(p_.params_, taken, p_.last_non_sgr_byte_);
    if (!step) return std::nullopt;
    if (!step->rest.empty()) p_.remaining_ = step->rest;
    return std::make_optional<CSI>(step->value);
  }

  static std::optional<CSI> status(Params p) {
    // The list must be a lone number, so a prefixed form such as ?6 is not taken for a plain
    // request.
    if (p.size() != 1) return std::nullopt;
    if (p[0].as_integer() == 6) return std::make_optional<CSI>(Cursor(Cursor::RequestActivePositionReport{}));
    if (p[0].as_integer() == 5) return std::make_optional<CSI>(Device(Device::StatusReport{}));
    return std::nullopt;
  }

  // The three forms differ in length and marker: a lone '!', a number before '$', and the same
  // with a leading '?' for private modes.
  static std::optional<CSI> p_final(Params p) {
    if (p.size() == 1 && is_byte(p[0], '!')) return std::make_optional<CSI>(Device(Device::SoftReset{}));
    if (p.size() == 2 && is_byte(p[1], '$')) {
      auto n = integer_at_most(p[0], kU16Max);
      if (!n) return std::nullopt;
      return std::make_optional<CSI>(Mode(Mode::QueryMode{TerminalMode::from_number(static_cast<std::uint16_t>(*n))}));
    }
    if (p.size() == 3 && is_byte(p[0], '?') && is_byte(p[2], '$')) {
      auto n = integer_at_most(p[1], kU16Max);
      if (!n) return std::nullopt;
      return std::make_optional<CSI>(Mode(
          Mode::QueryDecPrivateMode{DecPrivateMode::from_number(static_cast<std::uint16_t>(*n))}));
    }
    return std::nullopt;
  }

  std::optional<CSI> q_final(Params p) {
    // The trailing ' ' decides first: a list that ends in it must be [n, ' '] with n from 0 to 6,
    // and never goes on to the '>' form.
    if (last_is(' ')) {
      if (p.size() != 2) return std::nullopt;
      auto n = integer_at_most(p[0], 6);
      if (!n) return std::nullopt;
      return std::make_optional<CSI>(Cursor(Cursor::CursorStyle{static_cast<CursorStyle>(*n)}));
    }
    if (first_is('>')) {
      if (p.size() == 1 || (p.size() == 2 && p[1].as_integer() == 0)) {
        return std::make_optional<CSI>(Device(Device::RequestTerminalNameAndVersion{}));
      }
    }
    return std::nullopt;
  }

  static std::optional<CSI> window(Params p) {
    // Keeps the first three fields: the operation and up to two arguments. The rest are counted
    // but not stored, and the index test in the callback keeps a long list from writing past the
    // array.
    std::array<std::optional<std::int64_t>, 3> e{};
    std::size_t entries = 0;
    if (!for_each_optional_number(p, [&](std::optional<std::int64_t> v) {
          if (entries < e.size()) e[entries] = v;
          ++entries;
        })) {
      return std::nullopt;
    }
    // Without a number in the first field there is no operation to choose, so ;1 is refused.
    if (entries == 0 || !e[0]) return std::nullopt;
    const std::optional<std::int64_t> p1 = e[1];
    const std::optional<std::int64_t> p2 = e[2];
    auto w = [](Window value) { return std::optional<CSI>(CSI(std::move(value))); };
    switch (*e[0]) {
      case 1:
        return w(Window::DeIconify{});
      case 2:
        return w(Window::Iconify{});
      case 3:
        return w(Window::MoveWindow{p1.value_or(0), p2.value_or(0)});
      case 4:
        // The arguments arrive in the opposite order to the one the value takes: 4;600;800 gives
        // {800, 600}. Operations 6 and 8 swap them in the same way.
        return w(Window::ResizeWindowPixels{p2, p1});
      case 5:
        return w(Window::RaiseWindow{});
      case 6:
        // The number of fields separates the two meanings, not whether they are filled: 6 and 6;
        // count one field and lower the window, while 6;; counts two and becomes a report with
        // empty sizes.
        if (entries == 1) return w(Window::LowerWindow{});
        return w(Window::ReportCellSizePixelsResponse{p2, p1});
      case 7:
        return w(Window::RefreshWindow{});
      case 8:
        return w(Window::ResizeWindowCells{p2, p1});
      case 9:
        // -1 matches no case, so a missing argument is refused like an unknown one and is not
        // mistaken for 0. Operations 10, 22 and 23 do the same.
        switch (p1.value_or(-1)) {
          case 0:
            return w(Window::RestoreMaximizedWindow{});
          case 1:
            return w(Window::MaximizeWindow{});
          case 2:
            return w(Window::MaximizeWindowVertically{});
          case 3:
            return w(Window::MaximizeWindowHorizontally{});
          default:
            return std::nullopt;
        }
      case 10:
        switch (p1.value_or(-1)) {
          case 0:
            return w(Window::UndoFullScreenMode{});
          case 1:
            return w(Window::ChangeToFullScreenMode{});
          case 2:
            return w(Window::ToggleFullScreen{});
          default:
            return std::nullopt;
        }
      case 11:
        return w(Window::ReportWindowState{});
      case 13:
        // Here a missing argument is a valid request of its own and only 2 selects the other one;
        // 13;0 is refused. Operation 14 follows the same pattern.
        if (!p1) return w(Window::ReportWindowPosition{});
        if (*p1 == 2) return w(Window::ReportTextAreaPosition{});
        return std::nullopt;
      case 14:
        if (!p1) return w(Window::ReportTextAreaSizePixels{});
        if (*p1 == 2) return w(Window::ReportWindowSizePixels{});
        return std::nullopt;
      case 15:
        return w(Window::ReportScreenSizePixels{});
      case 16:
        return w(Window::ReportCellSizePixels{});
      case 18:
        return w(Window::ReportTextAreaSizeCells{});
      case 19:
        return w(Window::ReportScreenSizeCells{});
      case 20:
        return w(Window::ReportIconLabel{});
      case 21:
        return w(Window::ReportWindowTitle{});
      case 22:
        switch (p1.value_or(-1)) {
          case 0:
            return w(Window::PushIconAndWindowTitle{});
          case 1:
            return w(Window::PushIconTitle{});
          case 2:
            return w(Window::PushWindowTitle{});
          default:
            return std::nullopt;
        }
      case 23:
        switch (p1.value_or(-1)) {
          case 0:
            return w(Window::PopIconAndWindowTitle{});
          case 1:
            return w(Window::PopIconTitle{});
          case 2:
            return w(Window::PopWindowTitle{});
          default:
            return std::nullopt;
        }
      default:
        return std::nullopt;
    }
  }

  // Drops the final '*' and reads six fields, of which the first two must be present.
  static std::optional<CSI> checksum(Params p) {
    std::array<std::optional<std::int64_t>, 6> e{};
    std::size_t entries = 0;
    if (!for_each_optional_number(p.first(p.size() - 1), [&](std::optional<std::int64_t> v) {
          if (entries < e.size()) e[entries] = v;
          ++entries;
        })) {
      return std::nullopt;
    }
    if (!e[0] || !e[1]) return std::nullopt;
    std::array<OneBased, 4> edges{};
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const auto& v = e[i + 2];
      if (v && (*v < 0 || *v > kU32Max)) return std::nullopt;
      // A missing or zero edge becomes 1, for all four edges alike: 1;2;;4 gives the edges 1, 4, 1
      // and 1.
      edges[i] = OneBased{v && *v != 0 ? static_cast<std::uint32_t>(*v) : 1u};
    }
    return std::make_optional<CSI>(Window(
        Window::ChecksumRectangularArea{*e[0], *e[1], edges[0], edges[1], edges[2], edges[3]}));
  }

  static std::optional<CSI> keyboard(Params p) {
    // This returns before p[0] is read below. With no parameters, 'u' restores the cursor and has
    // nothing to do with the keyboard.
    if (p.empty()) return std::make_optional<CSI>(Cursor(Cursor::RestoreCursor{}));
    // The caller must make sure that index i exists. Bits that KeyboardProtocolFlags does not
    // define are dropped, so an unknown flag does not fail the sequence.
    auto flags_at = [&](std::size_t i) -> std::optional<input_types::KeyboardProtocolFlags> {
      auto n = integer_at_most(p[i], kU16Max);
      if (!n) return std::nullopt;
      return input_types::KeyboardProtocolFlags::from_bits_truncate(static_cast<std::uint16_t>(*n));
    };
    if (is_byte(p[0], '<')) {
      // A bare '<' pops one entry; a given count is used as it stands, including 0.
      if (p.size() == 1) return std::make_optional<CSI>(Keyboard(Keyboard::PopKittyState{1}));
      if (p.size() != 2) return std::nullopt;
      auto n = integer_at_most(p[1], kU32Max);
      if (!n) return std::nullopt;
      return std::make_optional<CSI>(Keyboard(Keyboard::PopKittyState{static_cast<std::uint32_t>(*n)}));
    }
    if (is_byte(p[0], '?')) {
      if (p.size() == 1) return std::make_optional<CSI>(Keyboard(Keyboard::QueryKittySupport{}));
      if (p.size() != 2) return std::nullopt;
      auto flags = flags_at(1);
      if (!flags) return std::nullopt;
      return std::make_optional<CSI>(Keyboard(Keyboard::ReportKittyState{*flags}));
    }
    const bool push = is_byte(p[0], '>');
    if (!push && !is_byte(p[0], '=')) return std::nullopt;
    // Only '>' may stand alone. A bare '=' fails the size test that follows.
    if (push && p.size() == 1) return std::make_optional<CSI>(Keyboard(Keyboard::PushKittyState{}));
    if (p.size() != 2 && p.size() != 4) return std::nullopt;
    auto flags = flags_at(1);
    if (!flags) return std::nullopt;
    // Used when the mode field is absent: =5 and =5;1 both have valid shapes, and only the second
    // reads its mode from the list. An explicit mode must be 1 to 3 before it is cast.
    auto mode = KittyKeyboardMode::AssignAll;
    if (p.size() == 4) {
      if (!is_byte(p[2], ';')) return std::nullopt;
      auto m = p[3].as_integer();
      if (!m || *m < 1 || *m > 3) return std::nullopt;
      mode = static_cast<KittyKeyboardMode>(*m);
    }
    if (push) return std::make_optional<CSI>(Keyboard(Keyboard::PushKittyState{*flags, mode}));
    return std::make_optional<CSI>(Keyboard(Keyboard::SetKittyState{*flags, mode}));
  }

  static std::optional<CSI> terminal_parameters(Params p) {
    if (p.empty()) return std::make_optional<CSI>(Device(Device::RequestTerminalParameters{0}));
    if (p.size() == 1) {
      // Only 0 and 1 are accepted, and an empty list counts as 0.
      auto n = integer_at_most(p[0], 1);
      if (n) return std::make_optional<CSI>(Device(Device::RequestTerminalParameters{*n}));
    }
    return std::nullopt;
  }

  // Borrowed: the parser must outlive the decoder, which next ensures by using a temporary.
  CsiParser& p_;
};

// Does no decoding yet; values are produced one at a time by next. The items are read in place, so
// the caller must keep them alive while the parser is in use.
CsiParser CSI::parse(std::span<const CsiParam> params, bool parameters_truncated, char control) {
  return CsiParser(params, parameters_truncated, control);
}

// One sequence can give several values, such as one for each mode in 4;20 with 'h'. An empty
// result means that the sequence is finished.
std::optional<CSI> CsiParser::next() {
  if (!remaining_) return std::nullopt;
  return CsiDecoder(*this).decode_remaining();
}

// Takes whatever next has not yet returned, in order, and leaves the parser exhausted, so a second
// call gives an empty vector.
std::vector<CSI> CsiParser::collect() {
  std::vector<CSI> out;
  while (auto value = next()) out.push_back(std::move(*value));
  return out;
}

}  // namespace escape_parser::csi
