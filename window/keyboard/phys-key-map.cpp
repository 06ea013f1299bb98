/*
 * Builds the table from a keymap's key codes to physical keys by asking the keymap for the code of
 * each name in a fixed list. Names stand for positions, not characters: AD01 is Q even in a layout
 * where that key types another letter. The list is walked once per keymap, and the finished map
 * keeps no pointer to the keymap, so it can outlive it.
 */
#include "window/keyboard/phys-key-map.h"

#include <array>
#include <string_view>

#include <xkbcommon/xkbcommon.h>

namespace window::keyboard {
namespace {

using P = input_types::PhysKeyCode;

// One row of the table below. The name is written without the angle brackets of keymap text. The
// array's size must equal the number of rows: a surplus row fails to compile, while a missing one
// leaves a null name that the loop would hand to libxkbcommon.
struct NamedKey {
  const char* xkb_name;
  P::Value phys;
};

// In the order they are tried.
constexpr std::array<NamedKey, 104> kNamedKeys{{
    {"ESC", P::Escape},
    {"FK01", P::F1},
    {"FK02", P::F2},
    {"FK03", P::F3},
    {"FK04", P::F4},
    {"FK05", P::F5},
    {"FK06", P::F6},
    {"FK07", P::F7},
    {"FK08", P::F8},
    {"FK09", P::F9},
    {"FK10", P::F10},
    {"FK11", P::F11},
    {"FK12", P::F12},
    {"TLDE", P::Grave},
    {"AE01", P::K1},
    {"AE02", P::K2},
    {"AE03", P::K3},
    {"AE04", P::K4},
    {"AE05", P::K5},
    {"AE06", P::K6},
    {"AE07", P::K7},
    {"AE08", P::K8},
    {"AE09", P::K9},
    {"AE10", P::K0},
    {"AE11", P::Minus},
    {"AE12", P::Equal},
    {"BKSL", P::Backslash},
    {"BKSP", P::Backspace},
    {"INS", P::Insert},
    {"HOME", P::Home},
    {"PGUP", P::PageUp},
    {"NMLK", P::NumLock},
    {"KPDV", P::KeypadDivide},
    {"KPMU", P::KeypadMultiply},
    {"KPSU", P::KeypadSubtract},
    {"TAB", P::Tab},
    {"AD01", P::Q},
    {"AD02", P::W},
    {"AD03", P::E},
    {"AD04", P::R},
    {"AD05", P::T},
    {"AD06", P::Y},
    {"AD07", P::U},
    {"AD08", P::I},
    {"AD09", P::O},
    {"AD10", P::P},
    {"AD11", P::LeftBracket},
    {"AD12", P::RightBracket},
    {"DELE", P::Delete},
    {"END", P::End},
    {"PGDN", P::PageDown},
    {"KP7", P::Keypad7},
    {"KP8", P::Keypad8},
    {"KP9", P::Keypad9},
    {"KPAD", P::KeypadAdd},
    {"CAPS", P::CapsLock},
    {"AC01", P::A},
    {"AC02", P::S},
    {"AC03", P::D},
    {"AC04", P::F},
    {"AC05", P::G},
    {"AC06", P::H},
    {"AC07", P::J},
    {"AC08", P::K},
    {"AC09", P::L},
    {"AC10", P::Semicolon},
    {"AC11", P::Quote},
    {"RTRN", P::Return},
    {"KP4", P::Keypad4},
    {"KP5", P::Keypad5},
    {"KP6", P::Keypad6},
    {"LFSH", P::LeftShift},
    {"AB01", P::Z},
    {"AB02", P::X},
    {"AB03", P::C},
    {"AB04", P::V},
    {"AB05", P::B},
    {"AB06", P::N},
    {"AB07", P::M},
    {"AB08", P::Comma},
    {"AB09", P::Period},
    {"AB10", P::Slash},
    {"RTSH", P::RightShift},
    {"UP", P::UpArrow},
    {"KP1", P::Keypad1},
    {"KP2", P::Keypad2},
    {"KP3", P::Keypad3},
    {"KPEN", P::KeypadEnter},
    {"LCTL", P::LeftControl},
    {"LALT", P::LeftAlt},
    {"SPCE", P::Space},
    {"RALT", P::RightAlt},
    {"RCTL", P::RightControl},
    {"LEFT", P::LeftArrow},
    {"DOWN", P::DownArrow},
    {"RGHT", P::RightArrow},
    {"KP0", P::Keypad0},
    {"KPDL", P::KeypadDelete},
    {"LWIN", P::LeftWindows},
    {"RWIN", P::RightWindows},
    {"MUTE", P::VolumeMute},
    {"VOL-", P::VolumeDown},
    {"VOL+", P::VolumeUp},
    {"HELP", P::Help},
}};

}  // namespace

PhysKeyMap build_phys_code_map(xkb_keymap* keymap) {
  PhysKeyMap map;
  for (const NamedKey& key : kNamedKeys) {
    // The lookup also resolves aliases, so two names can give the same code.
    const xkb_keycode_t code = xkb_keymap_key_by_name(keymap, key.xkb_name);
    // Without this skip, names missing from the keymap would all land on one bogus entry under the
    // invalid code.
    if (code == XKB_KEYCODE_INVALID) continue;
    // Overwrites an earlier row with the same code, which makes the order of the rows matter;
    // emplace would keep the first one instead.
    map.insert_or_assign(code, P(key.phys));
  }
  return map;
}

}  // namespace window::keyboard
