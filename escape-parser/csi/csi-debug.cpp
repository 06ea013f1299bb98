// Diagnostic text forms of the CSI values.

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/debug-text.h"

namespace escape_parser::csi {

// Payloads with several fields, found by the generic variant printer.
namespace {
using debug::fields;
}  // namespace

void payload(std::string& out, const Cursor::CharacterAndLinePosition& v) {
  fields(out, "line", v.line, "col", v.col);
}
void payload(std::string& out, const Cursor::ActivePositionReport& v) {
  fields(out, "line", v.line, "col", v.col);
}
void payload(std::string& out, const Cursor::Position& v) {
  fields(out, "line", v.line, "col", v.col);
}
void payload(std::string& out, const Cursor::SetTopAndBottomMargins& v) {
  fields(out, "top", v.top, "bottom", v.bottom);
}
void payload(std::string& out, const Cursor::SetLeftAndRightMargins& v) {
  fields(out, "left", v.left, "right", v.right);
}
void payload(std::string& out, const Mode::XtermKeyMode& v) {
  fields(out, "resource", v.resource, "value", v.value);
}
void payload(std::string& out, const Mode::QueryXtermKeyMode& v) {
  fields(out, "resource", v.resource);
}
void payload(std::string& out, const MouseReport::SGR1006& v) {
  fields(out, "x", v.x, "y", v.y, "button", v.button, "modifiers", v.modifiers);
}
void payload(std::string& out, const MouseReport::SGR1016& v) {
  fields(out, "x_pixels", v.x_pixels, "y_pixels", v.y_pixels, "button", v.button, "modifiers",
         v.modifiers);
}
void payload(std::string& out, const Window::MoveWindow& v) { fields(out, "x", v.x, "y", v.y); }
void payload(std::string& out, const Window::ResizeWindowPixels& v) {
  fields(out, "width", v.width, "height", v.height);
}
void payload(std::string& out, const Window::ResizeWindowCells& v) {
  fields(out, "width", v.width, "height", v.height);
}
void payload(std::string& out, const Window::ReportCellSizePixelsResponse& v) {
  fields(out, "width", v.width, "height", v.height);
}
void payload(std::string& out, const Window::ChecksumRectangularArea& v) {
  fields(out, "request_id", v.request_id, "page_number", v.page_number, "top", v.top, "left",
         v.left, "bottom", v.bottom, "right", v.right);
}
void payload(std::string& out, const Keyboard::SetKittyState& v) {
  fields(out, "flags", v.flags, "mode", v.mode);
}
void payload(std::string& out, const Keyboard::PushKittyState& v) {
  fields(out, "flags", v.flags, "mode", v.mode);
}
void payload(std::string& out, const CSI::SelectCharacterPath& v) {
  out += '(';
  debug::append(out, v.path);
  out += ", ";
  debug::append(out, v.value);
  out += ')';
}
void payload(std::string& out, const DecPrivateModeCode& v) {
  out += '(';
  out += name_of(v);
  out += ')';
}
void payload(std::string& out, const TerminalModeCode& v) {
  out += '(';
  out += name_of(v);
  out += ')';
}
void payload(std::string& out, const DeviceAttributeCode& v) {
  out += '(';
  out += name_of(v);
  out += ')';
}

void payload(std::string& out, const DeviceAttributeFlags& v) {
  out += "(DeviceAttributeFlags";
  fields(out, "attributes", v.attributes);
  out += ')';
}
void payload(std::string& out, const DeviceAttributes::Vt220& v) { payload(out, v.value); }
void payload(std::string& out, const DeviceAttributes::Vt320& v) { payload(out, v.value); }
void payload(std::string& out, const DeviceAttributes::Vt420& v) { payload(out, v.value); }

void payload(std::string& out, const Device::XtSmGraphics& v) {
  out += "(XtSmGraphics";
  fields(out, "item", v.value.item, "action_or_status", v.value.action_or_status, "value",
         v.value.value);
  out += ')';
}

namespace {

template <class Variant, std::size_t N>
std::string variant_text(const Variant& v, const std::array<std::string_view, N>& names) {
  static_assert(std::variant_size_v<Variant> == N);
  std::string out;
  debug::variant(out, v, names);
  return out;
}

}  // namespace

std::string Cursor::debug_string() const {
  static constexpr std::array<std::string_view, 27> kNames{"BackwardTabulation",
                                                           "TabulationClear",
                                                           "CharacterAbsolute",
                                                           "CharacterPositionAbsolute",
                                                           "CharacterPositionBackward",
                                                           "CharacterPositionForward",
                                                           "CharacterAndLinePosition",
                                                           "LinePositionAbsolute",
                                                           "LinePositionBackward",
                                                           "LinePositionForward",
                                                           "ForwardTabulation",
                                                           "NextLine",
                                                           "PrecedingLine",
                                                           "ActivePositionReport",
                                                           "RequestActivePositionReport",
                                                           "SaveCursor",
                                                           "RestoreCursor",
                                                           "TabulationControl",
                                                           "Left",
                                                           "Down",
                                                           "Right",
                                                           "Position",
                                                           "Up",
                                                           "LineTabulation",
                                                           "SetTopAndBottomMargins",
                                                           "SetLeftAndRightMargins",
                                                           "CursorStyle"};
  return variant_text(value, kNames);
}

std::string Edit::debug_string() const {
  static constexpr std::array<std::string_view, 10> kNames{
      "DeleteCharacter", "DeleteLine", "EraseCharacter", "EraseInLine",    "InsertCharacter",
      "InsertLine",      "ScrollDown", "ScrollUp",       "EraseInDisplay", "Repeat"};
  return variant_text(value, kNames);
}

std::string DecPrivateMode::debug_string() const {
  static constexpr std::array<std::string_view, 2> kNames{"Code", "Unspecified"};
  return variant_text(value, kNames);
}

std::string TerminalMode::debug_string() const {
  static constexpr std::array<std::string_view, 2> kNames{"Code", "Unspecified"};
  return variant_text(value, kNames);
}

std::string Mode::debug_string() const {
  static constexpr std::array<std::string_view, 10> kNames{
      "SetDecPrivateMode",   "ResetDecPrivateMode",
      "SaveDecPrivateMode",  "RestoreDecPrivateMode",
      "QueryDecPrivateMode", "SetMode",
      "ResetMode",           "QueryMode",
      "XtermKeyMode",        "QueryXtermKeyMode"};
  return variant_text(value, kNames);
}

std::string DeviceAttribute::debug_string() const {
  static constexpr std::array<std::string_view, 2> kNames{"Code", "Unspecified"};
  return variant_text(value, kNames);
}

std::string DeviceAttributes::debug_string() const {
  static constexpr std::array<std::string_view, 6> kNames{
      "Vt100WithAdvancedVideoOption", "Vt101WithNoOptions", "Vt102", "Vt220", "Vt320", "Vt420"};
  return variant_text(value, kNames);
}

std::string XtSmGraphicsItem::debug_string() const {
  static constexpr std::array<std::string_view, 4> kNames{
      "NumberOfColorRegisters", "SixelGraphicsGeometry", "RegisGraphicsGeometry", "Unspecified"};
  return variant_text(value, kNames);
}

std::string Device::debug_string() const {
  static constexpr std::array<std::string_view, 9> kNames{"DeviceAttributes",
                                                          "SoftReset",
                                                          "RequestPrimaryDeviceAttributes",
                                                          "RequestSecondaryDeviceAttributes",
                                                          "RequestTertiaryDeviceAttributes",
                                                          "StatusReport",
                                                          "RequestTerminalNameAndVersion",
                                                          "RequestTerminalParameters",
                                                          "XtSmGraphics"};
  return variant_text(value, kNames);
}

std::string MouseReport::debug_string() const {
  static constexpr std::array<std::string_view, 2> kNames{"SGR1006", "SGR1016"};
  return variant_text(value, kNames);
}

std::string Window::debug_string() const {
  static constexpr std::array<std::string_view, 34> kNames{"DeIconify",
                                                           "Iconify",
                                                           "MoveWindow",
                                                           "ResizeWindowPixels",
                                                           "RaiseWindow",
                                                           "LowerWindow",
                                                           "RefreshWindow",
                                                           "ResizeWindowCells",
                                                           "RestoreMaximizedWindow",
                                                           "MaximizeWindow",
                                                           "MaximizeWindowVertically",
                                                           "MaximizeWindowHorizontally",
                                                           "UndoFullScreenMode",
                                                           "ChangeToFullScreenMode",
                                                           "ToggleFullScreen",
                                                           "ReportWindowState",
                                                           "ReportWindowPosition",
                                                           "ReportTextAreaPosition",
                                                           "ReportTextAreaSizePixels",
                                                           "ReportWindowSizePixels",
                                                           "ReportScreenSizePixels",
                                                           "ReportCellSizePixels",
                                                           "ReportCellSizePixelsResponse",
                                                           "ReportTextAreaSizeCells",
                                                           "ReportScreenSizeCells",
                                                           "ReportIconLabel",
                                                           "ReportWindowTitle",
                                                           "PushIconAndWindowTitle",
                                                           "PushIconTitle",
                                                           "PushWindowTitle",
                                                           "PopIconAndWindowTitle",
                                                           "PopIconTitle",
                                                           "PopWindowTitle",
                                                           "ChecksumRectangularArea"};
  return variant_text(value, kNames);
}

std::string Keyboard::debug_string() const {
  static constexpr std::array<std::string_view, 5> kNames{
      "SetKittyState", "PushKittyState", "PopKittyState", "QueryKittySupport", "ReportKittyState"};
  return variant_text(value, kNames);
}

std::string Font::debug_string() const {
  if (!alternate) return "Default";
  return "Alternate(" + std::to_string(*alternate) + ")";
}

std::string Sgr::debug_string() const {
  static constexpr std::array<std::string_view, 14> kNames{
      "Reset",      "Intensity",  "Underline", "UnderlineColor", "Blink",
      "Italic",     "Inverse",    "Invisible", "StrikeThrough",  "Font",
      "Foreground", "Background", "Overline",  "VerticalAlign"};
  return variant_text(value, kNames);
}

std::string Unspecified::debug_string() const {
  std::string out = "Unspecified";
  fields(out, "params", params, "parameters_truncated", parameters_truncated, "control", control);
  return out;
}

std::string CSI::debug_string() const {
  static constexpr std::array<std::string_view, 10> kNames{
      "Sgr",        "Cursor",   "Edit",
      "Mode",       "Device",   "Mouse",
      "Window",     "Keyboard", "SelectCharacterPath",
      "Unspecified"};
  std::string out(kNames[value.index()]);
  std::visit(
      [&](const auto& alt) {
        using T = std::decay_t<decltype(alt)>;
        if constexpr (std::is_same_v<T, SelectCharacterPath>) {
          payload(out, alt);
        } else if constexpr (requires { alt->debug_string(); }) {
          out += '(';
          out += alt->debug_string();
          out += ')';
        } else {
          out += '(';
          out += alt.debug_string();
          out += ')';
        }
      },
      value);
  return out;
}

}  // namespace escape_parser::csi

namespace escape_parser::csi::debug {

void append(std::string& out, const cell::ColorSpec& v) {
  switch (v.kind) {
    case cell::ColorSpec::Kind::Default:
      out += "Default";
      return;
    case cell::ColorSpec::Kind::PaletteIndex:
      fmt::format_to(std::back_inserter(out), "PaletteIndex({})", v.index);
      return;
    case cell::ColorSpec::Kind::TrueColor:
      out += "TrueColor(" + v.color.debug_string() + ")";
      return;
  }
}

}  // namespace escape_parser::csi::debug
