/*
 * Gives each input message a binary form and a readable text form through specialisations of Wire,
 * RecordInfo and EnumInfo. The types that need their own byte layout spell out encode, decode and
 * text; the plain records only list their fields as names paired with member pointers. A message
 * is built up from these pieces: a key press holds a key event, which in turn is a key code
 * followed by modifiers, and then the time stamp. Encode and decode have to visit the parts in the
 * same order, since no field names or offsets are written in the codecs here. Errors travel back
 * as PayloadResult values, and the first one ends the decoding.
 */
#pragma once

// Input payloads: bytes written to a pane, pasted text, key presses with
// their input stamp, and mouse events. Their text forms leave typed content
// out: written and pasted data print their byte count, a typed character
// prints redacted.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "codec/payload/wire.h"
#include "input-types/modifiers.h"
#include "input-types/term-keys/key-event.h"
#include "mux/pane/pane-types.h"
#include "term/terminal/mouse-event.h"

namespace codec {

// The client's stamp of a key press: milliseconds since the Unix epoch.
struct InputSerial {
  std::uint64_t value = 0;
  friend bool operator==(const InputSerial&, const InputSerial&) = default;
};

// The wall clock in milliseconds since 1970 (0 before it).
std::uint64_t unix_millis_now();
// Milliseconds from `stamp` to now; 0 for a stamp in the future.
std::uint64_t millis_since(std::uint64_t stamp);

// Raw bytes for the pane, held as numbers since they need not be text; SendPaste carries a string
// instead.
struct WriteToPane {
  mux::PaneId pane_id = 0;
  std::vector<std::uint8_t> data;
  friend bool operator==(const WriteToPane&, const WriteToPane&) = default;
};
struct SendKeyDown {
  mux::PaneId pane_id = 0;
  // The initialiser gives a default-constructed message a definite key and no modifiers, so a
  // decoder can create the record first and fill it in afterwards.
  input_types::term_keys::KeyEvent event{input_types::KeyCode::Char(0), {}};
  InputSerial input_serial;
  friend bool operator==(const SendKeyDown&, const SendKeyDown&) = default;
};
struct SendMouseEvent {
  mux::PaneId pane_id = 0;
  term::MouseEvent event;
  friend bool operator==(const SendMouseEvent&, const SendMouseEvent&) = default;
};
struct SendPaste {
  mux::PaneId pane_id = 0;
  std::string data;
  friend bool operator==(const SendPaste&, const SendPaste&) = default;
};

template <>
struct Wire<InputSerial> {
  static PayloadResult<void> encode(PayloadWriter& out, const InputSerial& s) {
    out.write_u64(s.value);
    return {};
  }
  // Every decode here has this shape: read, hand a failure on by moving its error out, and build
  // the value only once the read has succeeded.
  static PayloadResult<InputSerial> decode(PayloadReader& in) {
    auto value = in.read_u64();
    if (!value) return payload_fail(std::move(value.error()));
    return InputSerial{*value};
  }
  static void text(TextWriter& out, const InputSerial& s) {
    auto items = out.tuple("InputSerial");
    items.item([&] { out.write_unsigned(s.value); });
    items.finish();
  }
};

// The 16 bits as they are, unnamed ones included.
template <>
struct Wire<input_types::Modifiers> {
  static PayloadResult<void> encode(PayloadWriter& out, const input_types::Modifiers& m) {
    // The number goes out in a variable-length form, seven bits to a byte with the low bits first,
    // so the 16-bit word can use the 64-bit writer. For example 258 becomes 0x82 0x02, and
    // read_u16 below takes those same two bytes.
    out.write_u64(m.bits());
    return {};
  }
  static PayloadResult<input_types::Modifiers> decode(PayloadReader& in) {
    auto bits = in.read_u16();
    if (!bits) return payload_fail(std::move(bits.error()));
    return input_types::Modifiers::from_bits(*bits);
  }
  static void text(TextWriter& out, const input_types::Modifiers& m) { out.raw(m.debug_text()); }
};

// A key code can carry a value, as Char does, so it has a codec of its own and not a table of
// names like MouseEventKind below.
template <>
struct Wire<input_types::KeyCode> {
  static PayloadResult<void> encode(PayloadWriter& out, const input_types::KeyCode& key);
  static PayloadResult<input_types::KeyCode> decode(PayloadReader& in);
  static void text(TextWriter& out, const input_types::KeyCode& key);
};

template <>
struct Wire<term::MouseButton> {
  static PayloadResult<void> encode(PayloadWriter& out, const term::MouseButton& button);
  static PayloadResult<term::MouseButton> decode(PayloadReader& in);
  static void text(TextWriter& out, const term::MouseButton& button);
};

template <>
struct EnumInfo<term::MouseEventKind> {
  using E = term::MouseEventKind;
  static constexpr std::string_view name = "MouseEventKind";
  // The array size is written by hand: a new event kind needs both a row here and a larger count.
  static constexpr std::array<std::pair<E, std::string_view>, 3> variants{{
      {E::Press, "Press"},
      {E::Release, "Release"},
      {E::Move, "Move"},
  }};
};

template <>
struct Wire<input_types::term_keys::KeyEvent> {
  using T = input_types::term_keys::KeyEvent;
  // Key first, then modifiers, the order in which decode reads them. CODEC_TRY leaves early if the
  // key fails, and the result of the last step is returned as it is.
  static PayloadResult<void> encode(PayloadWriter& out, const T& event) {
    CODEC_TRY(encode_value(out, event.key));
    return encode_value(out, event.modifiers);
  }
  static PayloadResult<T> decode(PayloadReader& in) {
    auto key = decode_value<input_types::KeyCode>(in);
    if (!key) return payload_fail(std::move(key.error()));
    auto modifiers = decode_value<input_types::Modifiers>(in);
    if (!modifiers) return payload_fail(std::move(modifiers.error()));
    return T{std::move(*key), *modifiers};
  }
  // The key is printed as a field with its own text form, so the redaction of a typed character
  // stays with KeyCode and is not repeated here.
  static void text(TextWriter& out, const T& event) {
    auto items = out.record("KeyEvent");
    text_field(out, items, "key", event.key);
    text_field(out, items, "modifiers", event.modifiers);
    items.finish();
  }
};

// The member pointers make the build fail when a listed member is renamed or removed, but a member
// added to the event goes unnoticed until it is listed here too.
template <>
struct RecordInfo<term::MouseEvent> {
  using T = term::MouseEvent;
  static constexpr std::string_view name = "MouseEvent";
  static constexpr auto fields = std::make_tuple(
      field("kind", &T::kind), field("x", &T::x), field("y", &T::y),
      field("x_pixel_offset", &T::x_pixel_offset), field("y_pixel_offset", &T::y_pixel_offset),
      field("button", &T::button), field("modifiers", &T::modifiers));
};

template <>
struct RecordInfo<WriteToPane> {
  static constexpr std::string_view name = "WriteToPane";
  static constexpr auto fields =
      std::make_tuple(field("pane_id", &WriteToPane::pane_id), field("data", &WriteToPane::data));
  // Stands in for a field-by-field print, which would show the data itself; the output gives the
  // byte count.
  static void text(TextWriter& out, const WriteToPane& value);
};
template <>
struct RecordInfo<SendPaste> {
  static constexpr std::string_view name = "SendPaste";
  static constexpr auto fields =
      std::make_tuple(field("pane_id", &SendPaste::pane_id), field("data", &SendPaste::data));
  // Needed for the same reason as in WriteToPane: pasted text may be private, so only its size is
  // printed.
  static void text(TextWriter& out, const SendPaste& value);
};
// These two records need no text function of their own, because the part that must not be shown is
// the typed character, and the key code's text form deals with that.
CODEC_RECORD_3(SendKeyDown, pane_id, event, input_serial);
CODEC_RECORD_2(SendMouseEvent, pane_id, event);

}  // namespace codec
