/*
 * Turns a mouse event's button, modifiers and position into the bytes of a report. Callers add the
 * button code and the modifier bits into one number, put it in a `MouseReport` with coordinates
 * already suited to the encoding, and pass that to the encoder. The encoder then writes either
 * offset bytes or decimal text. Nothing here keeps state or writes to the program.
 */
#include "term/input/mouse-report.h"

#include <fmt/format.h>

#include "utf8/encode.h"

namespace term {

namespace {

// Coordinates from here on cannot be carried by the byte forms; they are
// sent as the byte 0.
constexpr std::uint64_t kDefaultCoordinateLimit = 223;
// The largest value sent is 2014, and 2014 + 33 = 2047 is the last code point that UTF-8 holds in
// two bytes.
constexpr std::uint64_t kUtf8CoordinateLimit = 2015;

void append_coordinate(std::string& out, MouseEncoding encoding, std::uint64_t value) {
  if (encoding == MouseEncoding::Utf8) {
    if (value < kUtf8CoordinateLimit) {
      utf8::append(out, static_cast<char32_t>(value + 33));
    } else {
      out.push_back('\0');
    }
    return;
  }
  // The 33 is the byte forms' offset of 32 plus 1 for counting from 1. Column 222 becomes 255, the
  // highest byte value.
  out.push_back(value < kDefaultCoordinateLimit ? static_cast<char>(value + 33) : '\0');
}

std::string_view kind_name(MouseEventKind kind) {
  switch (kind) {
    case MouseEventKind::Press: return "Press";
    case MouseEventKind::Release: return "Release";
    case MouseEventKind::Move: return "Move";
  }
  return "?";
}

}  // namespace

std::uint32_t mouse_button_code(const MouseButton& button, bool motion) {
  std::uint32_t code = 3;
  switch (button.kind) {
    case MouseButton::Kind::Left: code = 0; break;
    case MouseButton::Kind::Middle: code = 1; break;
    case MouseButton::Kind::Right: code = 2; break;
    case MouseButton::Kind::WheelUp: code = 64; break;
    case MouseButton::Kind::WheelDown: code = 65; break;
    case MouseButton::Kind::WheelLeft: code = 66; break;
    case MouseButton::Kind::WheelRight: code = 67; break;
    case MouseButton::Kind::None: code = 3; break;
  }
  return motion ? code + 32 : code;
}

// These bits overlap neither the button codes nor the 32 for motion, so callers can simply add
// them: Ctrl with a left drag is 0 + 32 + 16 = 48.
std::uint32_t mouse_modifier_bits(input_types::Modifiers modifiers) {
  std::uint32_t bits = 0;
  if (modifiers.contains(input_types::Modifiers::SHIFT)) bits |= 4;
  if (modifiers.contains(input_types::Modifiers::ALT)) bits |= 8;
  if (modifiers.contains(input_types::Modifiers::CTRL)) bits |= 16;
  return bits;
}

std::string encode_mouse_report(const MouseReport& report) {
  switch (report.encoding) {
    case MouseEncoding::Default:
    case MouseEncoding::Utf8: {
      // Replacing the whole code on release also drops the modifier bits.
      const std::uint32_t code = report.release ? 3 : report.code;
      std::string out = "\x1b[M";
      out.push_back(static_cast<char>(static_cast<unsigned char>(code + 32)));
      append_coordinate(out, report.encoding, report.x);
      append_coordinate(out, report.encoding, report.y);
      return out;
    }
    case MouseEncoding::Sgr:
    case MouseEncoding::SgrPixels:
      // The final letter alone marks a release, so the button code survives: releasing left at
      // column 3, row 4 ends in `<0;4;5m`.
      return fmt::format("\x1b[<{};{};{}{}", report.code, report.x, report.y,
                         report.release ? 'm' : 'M');
  }
  return {};
}

std::string mouse_event_debug_text(const MouseEvent& event) {
  return fmt::format(
      "MouseEvent {{ kind: {}, x: {}, y: {}, x_pixel_offset: {}, y_pixel_offset: {}, button: {}, "
      "modifiers: {} }}",
      kind_name(event.kind), event.x, event.y, event.x_pixel_offset, event.y_pixel_offset,
      event.button.debug_string(), event.modifiers.debug_text());
}

}  // namespace term
