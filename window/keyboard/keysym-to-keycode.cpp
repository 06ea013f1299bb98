/*
 * Turns a libxkbcommon keysym into a logical key in stages: its printable Unicode value, then a
 * switch over named keys, then numeric ranges. The first stage that matches returns, so the switch
 * sees a keysym only when its Unicode value is below 32. The one function keeps no state and reads
 * no keymap, so layout and Shift must already have been applied when the keysym was picked.
 */
#include "window/keyboard/keysym-to-keycode.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace window::keyboard {

using input_types::KeyCode;
using K = KeyCode::Kind;

std::optional<KeyCode> keysym_to_keycode(std::uint32_t keysym) {
  const std::uint32_t utf32 = xkb_keysym_to_utf32(keysym);
  // xkb_keysym_to_utf32 gives 0 for a keysym without a character and a control code for some keys,
  // such as 13 for Return or 9 for Tab. Both are below 32 and go on to the switch. Cyrillic es
  // (keysym 0x6d3) converts to U+0441 and returns here.
  if (utf32 >= 32) return KeyCode::Char(utf32);

  switch (keysym) {
    // Shift+Tab usually arrives as ISO_Left_Tab; it maps to plain Tab, so Shift has to be learned
    // from the modifiers.
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_Tab:
    case XKB_KEY_KP_Tab:
      return KeyCode::Char(KeyCode::kTab);
    case XKB_KEY_BackSpace:
      return KeyCode::Char(KeyCode::kBackspace);
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return KeyCode::Char(KeyCode::kEnter);
    case XKB_KEY_Escape:
      return KeyCode::Char(KeyCode::kEscape);
    case XKB_KEY_KP_Space:
      return KeyCode::Char(U' ');
    case XKB_KEY_KP_Delete:
    case XKB_KEY_Delete:
      return KeyCode::Char(KeyCode::kDelete);
    case XKB_KEY_KP_Equal:
      return KeyCode::Char(U'=');
    case XKB_KEY_Clear:
      return KeyCode(K::Clear);
    case XKB_KEY_Pause:
      return KeyCode(K::Pause);
    case XKB_KEY_Scroll_Lock:
      return KeyCode(K::ScrollLock);
    case XKB_KEY_Home:
      return KeyCode(K::Home);
    case XKB_KEY_Left:
      return KeyCode(K::LeftArrow);
    case XKB_KEY_Up:
      return KeyCode(K::UpArrow);
    case XKB_KEY_Right:
      return KeyCode(K::RightArrow);
    case XKB_KEY_Down:
      return KeyCode(K::DownArrow);
    // Prior and Next have the same values as Page_Up and Page_Down, so adding those names as cases
    // would not compile.
    case XKB_KEY_Prior:
      return KeyCode(K::PageUp);
    case XKB_KEY_Next:
      return KeyCode(K::PageDown);
    case XKB_KEY_End:
      return KeyCode(K::End);
    case XKB_KEY_Print:
      return KeyCode(K::Print);
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
      return KeyCode(K::Insert);
    case XKB_KEY_Menu:
      return KeyCode(K::Applications);
    case XKB_KEY_Help:
      return KeyCode(K::Help);
    case XKB_KEY_Num_Lock:
      return KeyCode(K::NumLock);
    case XKB_KEY_Caps_Lock:
      return KeyCode(K::CapsLock);
    // With Num Lock off the keypad sends these keysyms. They keep kinds of their own, so KP_Home
    // differs from Home, while KP_Insert and KP_Delete above share the main keys' results.
    case XKB_KEY_KP_Home:
      return KeyCode(K::KeyPadHome);
    case XKB_KEY_KP_Left:
      return KeyCode(K::ApplicationLeftArrow);
    case XKB_KEY_KP_Up:
      return KeyCode(K::ApplicationUpArrow);
    case XKB_KEY_KP_Right:
      return KeyCode(K::ApplicationRightArrow);
    case XKB_KEY_KP_Down:
      return KeyCode(K::ApplicationDownArrow);
    case XKB_KEY_KP_Prior:
      return KeyCode(K::KeyPadPageUp);
    case XKB_KEY_KP_Next:
      return KeyCode(K::KeyPadPageDown);
    case XKB_KEY_KP_End:
      return KeyCode(K::KeyPadEnd);
    case XKB_KEY_KP_Begin:
      return KeyCode(K::KeyPadBegin);
    case XKB_KEY_KP_Multiply:
      return KeyCode(K::Multiply);
    case XKB_KEY_KP_Add:
      return KeyCode(K::Add);
    case XKB_KEY_KP_Separator:
      return KeyCode(K::Separator);
    case XKB_KEY_KP_Subtract:
      return KeyCode(K::Subtract);
    case XKB_KEY_KP_Decimal:
      return KeyCode(K::Decimal);
    case XKB_KEY_KP_Divide:
      return KeyCode(K::Divide);
    // Left and right modifiers merge here; the physical key map still tells LFSH from RTSH.
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return KeyCode(K::Shift);
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return KeyCode(K::Control);
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
      return KeyCode(K::Alt);
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
      return KeyCode(K::Super);
    case XKB_KEY_VoidSymbol:
      return KeyCode(K::VoidSymbol);
    case XKB_KEY_XF86AudioLowerVolume:
      return KeyCode(K::VolumeDown);
    case XKB_KEY_XF86AudioMute:
      return KeyCode(K::VolumeMute);
    case XKB_KEY_XF86AudioRaiseVolume:
      return KeyCode(K::VolumeUp);
    case XKB_KEY_XF86HomePage:
      return KeyCode(K::BrowserHome);
    case XKB_KEY_XF86Back:
      return KeyCode(K::BrowserBack);
    case XKB_KEY_XF86Forward:
      return KeyCode(K::BrowserForward);
    case XKB_KEY_XF86Stop:
      return KeyCode(K::BrowserStop);
    case XKB_KEY_XF86Refresh:
      return KeyCode(K::BrowserRefresh);
    case XKB_KEY_XF86Favorites:
      return KeyCode(K::BrowserFavorites);
    case XKB_KEY_XF86Copy:
      return KeyCode(K::Copy);
    case XKB_KEY_XF86Cut:
      return KeyCode(K::Cut);
    case XKB_KEY_XF86Paste:
      return KeyCode(K::Paste);
    default:
      break;
  }
  if (keysym >= 32 && keysym <= 255) return KeyCode::Char(keysym);
  // F1 to F24 are consecutive keysyms, so F5 is XKB_KEY_F1 + 4 and gives 5. The range keeps the
  // number within 1 to 24, which fits the cast.
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) {
    return KeyCode::Function(static_cast<std::uint8_t>(keysym - XKB_KEY_F1 + 1));
  }
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) {
    return KeyCode::Numpad(static_cast<std::uint8_t>(keysym - XKB_KEY_KP_0));
  }
  // Reached, for example, by NoSymbol (0) and by the Compose key's Multi_key, so callers must
  // handle an empty result.
  return std::nullopt;
}

}  // namespace window::keyboard
