/*
 * Gives the terminal's key kinds their names and turns a wire index back into a kind. Names and
 * enumerators are joined only by position, so the name table must follow the order of the enum.
 * KeyCode::debug_text falls back on that table through kind_name, and KeyEvent::debug_text builds
 * on KeyCode's text, so hiding typed characters is decided in one place.
 */
#include "input-types/term-keys/key-code.h"

#include <array>

namespace input_types::term_keys {
namespace {

// Fewer entries than kKindCount would still compile and leave empty names at the end, so add a
// name together with its kind.
constexpr std::array<std::string_view, KeyCode::kKindCount> kKindNames{
    "Char",
    "Hyper",
    "Super",
    "Meta",
    "Cancel",
    "Backspace",
    "Tab",
    "Clear",
    "Enter",
    "Shift",
    "Escape",
    "LeftShift",
    "RightShift",
    "Control",
    "LeftControl",
    "RightControl",
    "Alt",
    "LeftAlt",
    "RightAlt",
    "Menu",
    "LeftMenu",
    "RightMenu",
    "Pause",
    "CapsLock",
    "PageUp",
    "PageDown",
    "End",
    "Home",
    "LeftArrow",
    "RightArrow",
    "UpArrow",
    "DownArrow",
    "Select",
    "Print",
    "Execute",
    "PrintScreen",
    "Insert",
    "Delete",
    "Help",
    "LeftWindows",
    "RightWindows",
    "Applications",
    "Sleep",
    "Numpad0",
    "Numpad1",
    "Numpad2",
    "Numpad3",
    "Numpad4",
    "Numpad5",
    "Numpad6",
    "Numpad7",
    "Numpad8",
    "Numpad9",
    "Multiply",
    "Add",
    "Separator",
    "Subtract",
    "Decimal",
    "Divide",
    "Function",
    "NumLock",
    "ScrollLock",
    "Copy",
    "Cut",
    "Paste",
    "BrowserBack",
    "BrowserForward",
    "BrowserRefresh",
    "BrowserStop",
    "BrowserSearch",
    "BrowserFavorites",
    "BrowserHome",
    "VolumeMute",
    "VolumeDown",
    "VolumeUp",
    "MediaNextTrack",
    "MediaPrevTrack",
    "MediaStop",
    "MediaPlayPause",
    "ApplicationLeftArrow",
    "ApplicationRightArrow",
    "ApplicationUpArrow",
    "ApplicationDownArrow",
    "KeyPadHome",
    "KeyPadEnd",
    "KeyPadPageUp",
    "KeyPadPageDown",
    "KeyPadBegin",
    "InternalPasteStart",
    "InternalPasteEnd",
};

static_assert(static_cast<std::size_t>(KeyCode::Kind::InternalPasteEnd) + 1 == KeyCode::kKindCount);
// Pins a position in the middle: a kind inserted before Function would move it to 60 and stop the
// build.
static_assert(static_cast<int>(KeyCode::Kind::Function) == 59);
static_assert(static_cast<int>(KeyCode::Kind::ApplicationLeftArrow) == 79);

}  // namespace

std::optional<KeyCode::Kind> KeyCode::kind_from_index(std::uint32_t index) {
  // Must come before the cast. Kind is one byte wide, so 256 would otherwise become 0, which is
  // Char; 89 is the last index accepted.
  if (index >= kKindCount) return std::nullopt;
  return static_cast<Kind>(index);
}

std::string_view kind_name(KeyCode::Kind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kKindNames.size() ? kKindNames[index] : std::string_view("?");
}

std::string KeyCode::debug_text() const {
  switch (kind_) {
    case Kind::Char:
      return "Char(<redacted>)";
    case Kind::Function:
      return fmt::format("Function({})", value_);
    default:
      return std::string(kind_name(kind_));
  }
}

std::string KeyEvent::debug_text() const {
  return fmt::format("KeyEvent {{ key: {}, modifiers: {} }}", key.debug_text(),
                     modifiers.debug_text());
}

}  // namespace input_types::term_keys
