// Names and number lookups of the CSI enumerations.

#include <algorithm>
#include <array>
#include <string_view>

#include "escape-parser/csi/csi.h"

namespace escape_parser::csi {

namespace {

// Converts between the CSI enumerations, their wire numbers and their printable names.
// Enumerations numbered densely from 0 use a positional array read through pick(), which answers
// "?" for an index past the end; sparse ones use tables of code and name pairs, or a switch. The
// from_number functions search those tables and keep an unknown number in Unspecified, so number()
// can return it unchanged to the encoder. The rest defines CSI's defaulted members and the
// accessors that look inside its boxed alternatives.
template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& names, std::size_t index) {
  return index < N ? names[index] : std::string_view("?");
}

}  // namespace

// A name's position in the array has to equal its enumerator's value, so a new enumerator in the
// middle means a new string at the same place. One added at the end without a string reads as "?".
std::string_view name_of(TabulationClear value) {
  static constexpr std::array<std::string_view, 6> kNames{"ClearCharacterTabStopAtActivePosition",
                                                          "ClearLineTabStopAtActiveLine",
                                                          "ClearCharacterTabStopsAtActiveLine",
                                                          "ClearAllCharacterTabStops",
                                                          "ClearAllLineTabStops",
                                                          "ClearAllTabStops"};
  return pick(kNames, static_cast<std::size_t>(value));
}

// The index used here is the same number the encoder writes before W, so the array order mirrors
// the wire values.
std::string_view name_of(CursorTabulationControl value) {
  static constexpr std::array<std::string_view, 7> kNames{"SetCharacterTabStopAtActivePosition",
                                                          "SetLineTabStopAtActiveLine",
                                                          "ClearCharacterTabStopAtActivePosition",
                                                          "ClearLineTabstopAtActiveLine",
                                                          "ClearAllCharacterTabStopsAtActiveLine",
                                                          "ClearAllCharacterTabStops",
                                                          "ClearAllLineTabStops"};
  return pick(kNames, static_cast<std::size_t>(value));
}

std::string_view name_of(CursorStyle value) {
  // Positions match the number sent before the q: BlinkingUnderline sits at index 3 and is encoded
  // as "3 q".
  static constexpr std::array<std::string_view, 7> kNames{
      "Default",         "BlinkingBlock", "SteadyBlock", "BlinkingUnderline",
      "SteadyUnderline", "BlinkingBar",   "SteadyBar"};
  return pick(kNames, static_cast<std::size_t>(value));
}

std::string_view name_of(EraseInLine value) {
  static constexpr std::array<std::string_view, 3> kNames{"EraseToEndOfLine", "EraseToStartOfLine",
                                                          "EraseLine"};
  return pick(kNames, static_cast<std::size_t>(value));
}

// Index 0, EraseToEndOfDisplay, is the selector the encoder leaves out, giving a bare J.
std::string_view name_of(EraseInDisplay value) {
  static constexpr std::array<std::string_view, 4> kNames{
      "EraseToEndOfDisplay", "EraseToStartOfDisplay", "EraseDisplay", "EraseScrollback"};
  return pick(kNames, static_cast<std::size_t>(value));
}

namespace {

struct DecModeName {
  DecPrivateModeCode code;
  std::string_view name;
};

// Entries must stay in ascending order of their numbers because dec_private_mode_code() searches
// by halving. A new mode goes in at its numeric place, with the array size raised to match. A mode
// missing from this table is treated as Unspecified when read by number and named "?".
constexpr std::array<DecModeName, 34> kDecModes{{
    {DecPrivateModeCode::ApplicationCursorKeys, "ApplicationCursorKeys"},
    {DecPrivateModeCode::DecAnsiMode, "DecAnsiMode"},
    {DecPrivateModeCode::Select132Columns, "Select132Columns"},
    {DecPrivateModeCode::SmoothScroll, "SmoothScroll"},
    {DecPrivateModeCode::ReverseVideo, "ReverseVideo"},
    {DecPrivateModeCode::OriginMode, "OriginMode"},
    {DecPrivateModeCode::AutoWrap, "AutoWrap"},
    {DecPrivateModeCode::AutoRepeat, "AutoRepeat"},
    {DecPrivateModeCode::StartBlinkingCursor, "StartBlinkingCursor"},
    {DecPrivateModeCode::ShowCursor, "ShowCursor"},
    {DecPrivateModeCode::ReverseWraparound, "ReverseWraparound"},
    {DecPrivateModeCode::EnableAlternateScreen, "EnableAlternateScreen"},
    {DecPrivateModeCode::LeftRightMarginMode, "LeftRightMarginMode"},
    {DecPrivateModeCode::SixelDisplayMode, "SixelDisplayMode"},
    {DecPrivateModeCode::MouseTracking, "MouseTracking"},
    {DecPrivateModeCode::HighlightMouseTracking, "HighlightMouseTracking"},
    {DecPrivateModeCode::ButtonEventMouse, "ButtonEventMouse"},
    {DecPrivateModeCode::AnyEventMouse, "AnyEventMouse"},
    {DecPrivateModeCode::FocusTracking, "FocusTracking"},
    {DecPrivateModeCode::Utf8Mouse, "Utf8Mouse"},
    {DecPrivateModeCode::SGRMouse, "SGRMouse"},
    {DecPrivateModeCode::SGRPixelsMouse, "SGRPixelsMouse"},
    {DecPrivateModeCode::XTermMetaSendsEscape, "XTermMetaSendsEscape"},
    {DecPrivateModeCode::XTermAltSendsEscape, "XTermAltSendsEscape"},
    {DecPrivateModeCode::OptEnableAlternateScreen, "OptEnableAlternateScreen"},
    {DecPrivateModeCode::SaveCursor, "SaveCursor"},
    {DecPrivateModeCode::ClearAndEnableAlternateScreen, "ClearAndEnableAlternateScreen"},
    {DecPrivateModeCode::UsePrivateColorRegistersForEachGraphic,
     "UsePrivateColorRegistersForEachGraphic"},
    {DecPrivateModeCode::BracketedPaste, "BracketedPaste"},
    {DecPrivateModeCode::SynchronizedOutput, "SynchronizedOutput"},
    {DecPrivateModeCode::GraphemeClustering, "GraphemeClustering"},
    {DecPrivateModeCode::MinTTYApplicationEscapeKeyMode, "MinTTYApplicationEscapeKeyMode"},
    {DecPrivateModeCode::SixelScrollsRight, "SixelScrollsRight"},
    {DecPrivateModeCode::Win32InputMode, "Win32InputMode"},
}};

struct TerminalModeName {
  TerminalModeCode code;
  std::string_view name;
};

// Searched from front to back, so unlike kDecModes the order carries no meaning. Each code should
// appear once, as the first match wins.
constexpr std::array<TerminalModeName, 6> kTerminalModes{{
    {TerminalModeCode::KeyboardAction, "KeyboardAction"},
    {TerminalModeCode::Insert, "Insert"},
    {TerminalModeCode::BiDirectionalSupportMode, "BiDirectionalSupportMode"},
    {TerminalModeCode::SendReceive, "SendReceive"},
    {TerminalModeCode::AutomaticNewline, "AutomaticNewline"},
    {TerminalModeCode::ShowCursor, "ShowCursor"},
}};

struct AttributeName {
  DeviceAttributeCode code;
  std::string_view name;
};

// Also scanned linearly, for lookups by number and by code alike, so one new entry serves both
// directions.
constexpr std::array<AttributeName, 12> kAttributes{{
    {DeviceAttributeCode::Columns132, "Columns132"},
    {DeviceAttributeCode::Printer, "Printer"},
    {DeviceAttributeCode::RegisGraphics, "RegisGraphics"},
    {DeviceAttributeCode::SixelGraphics, "SixelGraphics"},
    {DeviceAttributeCode::SelectiveErase, "SelectiveErase"},
    {DeviceAttributeCode::UserDefinedKeys, "UserDefinedKeys"},
    {DeviceAttributeCode::NationalReplacementCharsets, "NationalReplacementCharsets"},
    {DeviceAttributeCode::TechnicalCharacters, "TechnicalCharacters"},
    {DeviceAttributeCode::UserWindows, "UserWindows"},
    {DeviceAttributeCode::HorizontalScrolling, "HorizontalScrolling"},
    {DeviceAttributeCode::AnsiColor, "AnsiColor"},
    {DeviceAttributeCode::AnsiTextLocator, "AnsiTextLocator"},
}};

}  // namespace

// The table is sorted by number; every DEC mode sequence looks one up.
static_assert(std::is_sorted(kDecModes.begin(), kDecModes.end(),
                             [](const DecModeName& a, const DecModeName& b) {
                               // Checking the order at compile time turns a misplaced entry into a
                               // build error instead of a lookup that misses some modes. Equal
                               // neighbours pass this test, so duplicates are not caught.
                               return a.code < b.code;
                             }));

std::optional<DecPrivateModeCode> dec_private_mode_code(std::uint16_t number) {
  // Finds the first entry whose code is not below number. The comparator takes the entry first and
  // the number second, as std::lower_bound requires.
  auto it = std::lower_bound(kDecModes.begin(), kDecModes.end(), number,
                             [](const DecModeName& entry, std::uint16_t n) {
                               return static_cast<std::uint16_t>(entry.code) < n;
                             });
  // The end test must run before the dereference, since a number above the last entry yields
  // end(). A number falling in a gap lands on the next larger entry, and the inequality test
  // rejects it.
  if (it == kDecModes.end() || static_cast<std::uint16_t>(it->code) != number) return std::nullopt;
  return it->code;
}

std::optional<TerminalModeCode> terminal_mode_code(std::uint16_t number) {
  for (const auto& entry : kTerminalModes) {
    if (static_cast<std::uint16_t>(entry.code) == number) return entry.code;
  }
  return std::nullopt;
}

std::optional<DeviceAttributeCode> device_attribute_code(std::int64_t number) {
  for (const auto& entry : kAttributes) {
    // The code is widened to 64 bits rather than number being narrowed, so a large parameter such
    // as 65537 cannot wrap round and match a small code.
    if (static_cast<std::int64_t>(entry.code) == number) return entry.code;
  }
  return std::nullopt;
}

std::string_view name_of(DecPrivateModeCode code) {
  // A linear scan over the same table the number lookup uses, so a mode that can be recognised
  // also has a name.
  for (const auto& entry : kDecModes) {
    if (entry.code == code) return entry.name;
  }
  return "?";
}

std::string_view name_of(TerminalModeCode code) {
  for (const auto& entry : kTerminalModes) {
    if (entry.code == code) return entry.name;
  }
  return "?";
}

std::string_view name_of(DeviceAttributeCode code) {
  for (const auto& entry : kAttributes) {
    if (entry.code == code) return entry.name;
  }
  return "?";
}

std::string_view name_of(XtermKeyModifierResource value) {
  // There is no default label, so compilers can warn when an enumerator lacks a case. A value cast
  // from an unlisted number falls through to the "?" below.
  switch (value) {
    case XtermKeyModifierResource::Keyboard:
      return "Keyboard";
    case XtermKeyModifierResource::CursorKeys:
      return "CursorKeys";
    case XtermKeyModifierResource::FunctionKeys:
      return "FunctionKeys";
    case XtermKeyModifierResource::OtherKeys:
      return "OtherKeys";
  }
  return "?";
}

std::string_view name_of(MouseReportButton button) {
  // The order of presses, releases, drags and None is the one the arithmetic in
  // mouse_button_code() relies on, so the two must change together.
  static constexpr std::array<std::string_view, 18> kNames{
      "Button1Press",   "Button2Press",   "Button3Press",
      "Button4Press",   "Button5Press",   "Button6Press",
      "Button7Press",   "Button1Release", "Button2Release",
      "Button3Release", "Button4Release", "Button5Release",
      "Button6Release", "Button7Release", "Button1Drag",
      "Button2Drag",    "Button3Drag",    "None"};
  return pick(kNames, static_cast<std::size_t>(button));
}

std::string_view name_of(KittyKeyboardMode mode) {
  // Maps by enumerator instead of position, so this function does not depend on the numbers behind
  // the modes.
  switch (mode) {
    case KittyKeyboardMode::AssignAll:
      return "AssignAll";
    case KittyKeyboardMode::SetSpecified:
      return "SetSpecified";
    case KittyKeyboardMode::ClearSpecified:
      return "ClearSpecified";
  }
  return "?";
}

std::string_view name_of(CharacterPath path) {
  static constexpr std::array<std::string_view, 3> kNames{
      "ImplementationDefault", "LeftToRightOrTopToBottom", "RightToLeftOrBottomToTop"};
  return pick(kNames, static_cast<std::size_t>(path));
}

// Never fails: a number absent from the table is wrapped in Unspecified. As a result
// from_number(n).number() gives back n for every 16-bit n.
DecPrivateMode DecPrivateMode::from_number(std::uint16_t number) {
  if (auto code = dec_private_mode_code(number)) return *code;
  return Unspecified{number};
}

std::uint16_t DecPrivateMode::number() const {
  if (auto code = std::get_if<DecPrivateModeCode>(&value)) return static_cast<std::uint16_t>(*code);
  // Reached when no known code is held; std::get would throw if a third kind of alternative were
  // added without a branch here.
  return std::get<Unspecified>(value).value;
}

// Follows the same scheme as DecPrivateMode but with its own table, as the same number can name
// different modes in the two sets.
TerminalMode TerminalMode::from_number(std::uint16_t number) {
  if (auto code = terminal_mode_code(number)) return *code;
  return Unspecified{number};
}

std::uint16_t TerminalMode::number() const {
  if (auto code = std::get_if<TerminalModeCode>(&value)) return static_cast<std::uint16_t>(*code);
  return std::get<Unspecified>(value).value;
}

// Numbers other than 1 to 3, including 0 and negatives, are kept as they are in Unspecified.
XtSmGraphicsItem XtSmGraphicsItem::from_number(std::int64_t number) {
  switch (number) {
    case 1:
      return NumberOfColorRegisters{};
    case 2:
      return SixelGraphicsGeometry{};
    case 3:
      return RegisGraphicsGeometry{};
    default:
      return Unspecified{number};
  }
}

std::int64_t XtSmGraphicsItem::number() const {
  // Unspecified has to be tested first, because the index arithmetic below would give it a number
  // from its position and lose the stored one.
  if (auto u = std::get_if<Unspecified>(&value)) return u->value;
  // Depends on the variant listing its known items in wire order from index 0:
  // SixelGraphicsGeometry at index 1 yields 2. Reordering the alternatives would change the bytes
  // sent and break the match with from_number().
  return static_cast<std::int64_t>(value.index()) + 1;
}

CSI::CSI(const CSI&) = default;
CSI& CSI::operator=(const CSI&) = default;
CSI& CSI::operator=(CSI&&) noexcept = default;
// Compares member by member, so a member added to CSI takes part automatically and must itself be
// comparable.
bool CSI::operator==(const CSI&) const = default;

// Returns null when another alternative is held, so callers must test the result. The first *
// reaches the box in the variant and the second the Device inside it. The pointer is borrowed from
// this CSI and must not be used after the CSI is destroyed or assigned to.
const Device* CSI::device() const {
  auto boxed = std::get_if<Boxed<Device>>(&value);
  return boxed ? &**boxed : nullptr;
}

const Window* CSI::window() const {
  auto boxed = std::get_if<Boxed<Window>>(&value);
  return boxed ? &**boxed : nullptr;
}

// Gives access to a sequence kept in raw form, under the same null and lifetime rules as device().
const Unspecified* CSI::unspecified() const {
  auto boxed = std::get_if<Boxed<Unspecified>>(&value);
  return boxed ? &**boxed : nullptr;
}

}  // namespace escape_parser::csi
