/*
 * Turns a key press into the bytes a program in a terminal reads. encode_input drops releases,
 * strips the positional modifier bits and runs one Encoder over a string of its own; the encoder
 * picks a handler by key kind, and the handlers append to that string. They share the modifier
 * set, which the text handler may change before it passes a character on. A function key without a
 * sequence is remembered in the encoder rather than returned, so encode_input has to ask for it
 * after encoding.
 */
#include "input-types/term-keys/key-encoding.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "utf8/encode.h"

namespace input_types::term_keys {
namespace {

using Kind = KeyCode::Kind;

// A char, to be appended as the Alt prefix; kEscChar is the same value as a char32_t, for
// comparing with key characters.
constexpr char kEsc = '\x1b';
constexpr char32_t kBs = 0x08;
constexpr char32_t kTab = 0x09;
constexpr char32_t kCr = 0x0d;
constexpr char32_t kEscChar = 0x1b;
// As an incoming character this is the Delete key, which sends CSI 3 ~. As an outgoing byte it is
// what plain Backspace sends.
constexpr char32_t kDel = 0x7f;

// The modifiers that say which physical key was held; they never change the bytes.
constexpr Modifiers kPositional =
    Modifiers::LEFT_ALT | Modifiers::RIGHT_ALT | Modifiers::LEFT_CTRL | Modifiers::RIGHT_CTRL |
    Modifiers::LEFT_SHIFT | Modifiers::RIGHT_SHIFT | Modifiers::ENHANCED_KEY;

bool has(Modifiers mods, Modifiers flag) { return mods.contains(flag); }

// SUPER and LEADER do not count, so Super+Left goes out as plain CSI D.
bool has_shift_alt_or_ctrl(Modifiers mods) {
  return mods.intersects(Modifiers::SHIFT | Modifiers::ALT | Modifiers::CTRL);
}

// The xterm modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
int modifier_parameter(Modifiers mods) {
  // Ctrl with Shift gives 1 + 1 + 4 = 6. With none of the three held, as for F1 under SUPER alone,
  // the result is 1.
  return 1 + (has(mods, Modifiers::SHIFT) ? 1 : 0) + (has(mods, Modifiers::ALT) ? 2 : 0) +
         (has(mods, Modifiers::CTRL) ? 4 : 0);
}

// Space and DEL lie outside these ranges, so Alt+Space misses the Alt shortcut in character() and
// goes through modified_key.
bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2f) || (c >= 0x3a && c <= 0x40) || (c >= 0x5b && c <= 0x60) ||
         (c >= 0x7b && c <= 0x7e);
}
bool is_ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool is_ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_ascii_alnum(char32_t c) {
  return is_ascii_upper(c) || is_ascii_lower(c) || (c >= '0' && c <= '9');
}

// Holds the state of one encoding. The options and the output are references and must outlive the
// encoder; use a new one for each key, because character() can remove SHIFT from mods_ and a
// failed function key is never reset.
class Encoder {
 public:
  Encoder(Modifiers mods, const KeyEncodingOptions& options, std::string& out)
      : mods_(mods), options_(options), out_(out) {}

  // Appends the key's bytes; see failed_function_key for the one failure.
  void encode(const KeyCode& key) {
    switch (key.kind()) {
      case Kind::UpArrow:
        return cursor_key('A');
      case Kind::DownArrow:
        return cursor_key('B');
      case Kind::RightArrow:
        return cursor_key('C');
      case Kind::LeftArrow:
        return cursor_key('D');
      case Kind::Home:
      case Kind::KeyPadHome:
        return cursor_key('H');
      case Kind::End:
      case Kind::KeyPadEnd:
        return cursor_key('F');
      case Kind::ApplicationUpArrow:
        return application_arrow('A');
      case Kind::ApplicationDownArrow:
        return application_arrow('B');
      case Kind::ApplicationRightArrow:
        return application_arrow('C');
      case Kind::ApplicationLeftArrow:
        return application_arrow('D');
      case Kind::Insert:
        return tilde_key(2);
      case Kind::Decimal:
        return tilde_key(3);
      case Kind::PageUp:
      case Kind::KeyPadPageUp:
        return tilde_key(5);
      case Kind::PageDown:
      case Kind::KeyPadPageDown:
        return tilde_key(6);
      case Kind::KeyPadBegin:
        return csi_letter_key('E');
      case Kind::Numpad:
        return numpad(*key.as_numpad());
      case Kind::Function:
        return function_key(*key.as_function());
      case Kind::Char:
        // Control keys arrive as characters and are split off before text handling; otherwise
        // plain Backspace would send 0x08 instead of 0x7f.
        switch (const char32_t c = *key.as_char()) {
          case kTab:
            return tab();
          case kCr:
          case kEscChar:
            return enter_or_escape(c);
          case kBs:
            return backspace();
          case kDel:
            return tilde_key(3);
          default:
            return character(c);
        }
      default:
        return;  // keys that send nothing
    }
  }

  // The number of a function key that has no sequence, once one was encoded.
  std::optional<unsigned> failed_function_key() const { return failed_function_key_; }

 private:
  void csi() { out_ += "\x1b["; }
  void ss3() { out_ += "\x1bO"; }
  // The long long parameter makes a char32_t print as its decimal code point: 'i' is written as
  // 105.
  void number(long long n) { fmt::format_to(std::back_inserter(out_), "{}", n); }

  // CSI 1 ; m <final>
  void modified_letter(char final_byte) {
    // The modifier has to be the second parameter, so a 1 fills the first: Ctrl+Up gives CSI 1;5
    // A.
    csi();
    out_ += "1;";
    number(modifier_parameter(mods_));
    out_ += final_byte;
  }

  void cursor_key(char final_byte) {
    // Tested before the cursor mode because the SS3 form written here carries no modifier:
    // Shift+Up is CSI 1;2 A in both modes.
    if (has_shift_alt_or_ctrl(mods_)) return modified_letter(final_byte);
    if (options_.application_cursor_keys) {
      ss3();
    } else {
      csi();
    }
    out_ += final_byte;
  }

  // Unlike cursor_key, this ignores the cursor mode and uses SS3 whenever Shift, Alt and Ctrl are
  // all up.
  void application_arrow(char final_byte) {
    if (has_shift_alt_or_ctrl(mods_)) return modified_letter(final_byte);
    ss3();
    out_ += final_byte;
  }

  // Keeps CSI even in application cursor mode: there keypad 1 sends CSI F, while End sends SS3 F.
  void csi_letter_key(char final_byte) {
    if (has_shift_alt_or_ctrl(mods_)) return modified_letter(final_byte);
    csi();
    out_ += final_byte;
  }

  // The keypad digits send the navigation key printed on them, never SS3.
  void numpad(unsigned digit) {
    switch (digit) {
      case 0:
        return tilde_key(2);
      case 1:
        return csi_letter_key('F');
      case 2:
        return csi_letter_key('B');
      case 3:
        return tilde_key(6);
      case 4:
        return csi_letter_key('D');
      case 5:
        return csi_letter_key('E');
      case 6:
        return csi_letter_key('C');
      case 7:
        return csi_letter_key('H');
      case 8:
        return csi_letter_key('A');
      case 9:
        return tilde_key(5);
      default:
        return;  // no keypad has it
    }
  }

  void tilde_key(int n) {
    csi();
    number(n);
    // The parameter is left out when it would be 1: Delete is CSI 3 ~, Ctrl+Delete is CSI 3;5 ~.
    if (has_shift_alt_or_ctrl(mods_)) {
      out_ += ';';
      number(modifier_parameter(mods_));
    }
    out_ += '~';
  }

  void function_key(unsigned n) {
    if (n >= 1 && n <= 4) {
      // F1 to F4 end in P, Q, R and S: for F3, 'P' + 2 is 'R'.
      const char final_byte = static_cast<char>('P' + (n - 1));
      // Any bit at all counts here, SUPER and LEADER included.
      if (mods_.is_empty()) {
        ss3();
        out_ += final_byte;
      } else {
        modified_letter(final_byte);
      }
      return;
    }
    // Indexed by n - 5, so F5 takes 15, F13 takes entry 8, which is 25, and F24 takes the last,
    // 45. The numbers have gaps (16, 22, 27, 30 and 35 to 41), so no fixed offset could replace
    // the table.
    static constexpr int kTildeNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24, 25, 26,
                                            28, 29, 31, 32, 33, 34, 42, 43, 44, 45};
    if (n >= 5 && n <= 24) return tilde_key(kTildeNumbers[n - 5]);
    // Reached by 0 and by numbers above 24; nothing has been appended at this point.
    failed_function_key_ = n;
  }

  // The character under the modifiers: CSI u, the legacy control/ESC form, or
  // the modifyOtherKeys form.
  void modified_key(char32_t c) {
    // Comes first, so CSI u wins over modifyOtherKeys for ASCII: Ctrl+Enter gives CSI 13;5 u.
    // Other characters go on to the forms below.
    if (options_.encoding.kind == KeyEncoding::Kind::CsiU && c < 128) {
      csi();
      number(c);
      out_ += ';';
      number(modifier_parameter(mods_));
      out_ += 'u';
      return;
    }
    const auto& level = options_.modify_other_keys;
    // At level 1 these characters keep their legacy bytes: Ctrl+Escape sends 0x1b, while Ctrl+1
    // becomes CSI 27;5;49 ~.
    const bool level_one_exempt =
        level == 1 && (c == 'c' || c == 'd' || c == kDel || c == kBs || c == kEscChar);
    // Only an empty option means off. A stored 0 would take the CSI 27 form below, so callers must
    // leave the option empty for level 0.
    if (!level || level_one_exempt) {
      // SHIFT and SUPER leave no trace in this form: Shift+Enter sends a bare CR. A character
      // without a control mapping is sent as it is.
      if (has(mods_, Modifiers::CTRL)) {
        if (auto mapped = control_mapping(c)) c = *mapped;
      }
      if (has(mods_, Modifiers::ALT)) out_ += kEsc;
      utf8::append(out_, c);
      return;
    }
    // Here the modifier comes before the character, the reverse of CSI u: Ctrl+1 is 27;5;49.
    csi();
    out_ += "27;";
    number(modifier_parameter(mods_));
    out_ += ';';
    number(c);
    out_ += '~';
  }

  void tab() {
    // Needs a modifyOtherKeys level; CSI u encoding alone does not change Tab.
    if (!mods_.is_empty() && options_.modify_other_keys) return modified_key(kTab);
    if (has(mods_, Modifiers::ALT)) out_ += kEsc;
    // ALT is left out because its ESC is already written. SUPER and LEADER stay in, so
    // Super+Shift+Tab matches none of the forms and sends a plain tab.
    const Modifiers rest =
        mods_ & (Modifiers::SHIFT | Modifiers::CTRL | Modifiers::SUPER | Modifiers::LEADER);
    if (rest == Modifiers::SHIFT) {
      out_ += "\x1b[Z";
    } else if (rest == Modifiers::CTRL) {
      out_ += "\x1b[9;5u";
    } else if (rest == (Modifiers::SHIFT | Modifiers::CTRL)) {
      out_ += "\x1b[1;5Z";
    } else {
      out_ += '\t';
    }
  }

  void enter_or_escape(char32_t c) {
    // Shift and Ctrl leave before the newline mode is looked at, so LF is added only without them:
    // Alt+Enter in that mode sends ESC CR LF.
    if (mods_.intersects(Modifiers::SHIFT | Modifiers::CTRL)) return modified_key(c);
    if (has(mods_, Modifiers::ALT)) out_ += kEsc;
    out_ += static_cast<char>(c);
    if (c == kCr && options_.newline_mode) out_ += '\n';
  }

  void backspace() {
    // Ctrl swaps the byte from DEL to BS. It is tested before Shift, so Ctrl+Shift+Backspace
    // passes BS on with both modifiers, giving CSI 8;6 u under CSI u.
    if (has(mods_, Modifiers::CTRL)) return modified_key(kBs);
    if (has(mods_, Modifiers::SHIFT)) return modified_key(kDel);
    if (has(mods_, Modifiers::ALT)) out_ += kEsc;
    out_ += static_cast<char>(kDel);
  }

  void character(char32_t c) {
    const bool shift = has(mods_, Modifiers::SHIFT);
    // Done before the next test so that Shift with 'a' and Shift with 'A' both end as 'A' without
    // SHIFT. Digits and non-ASCII characters keep SHIFT.
    if (shift && is_ascii_lower(c)) c = c - 'a' + 'A';
    // Shift is already part of a capital letter or a punctuation character.
    if (shift && (is_ascii_punctuation(c) || is_ascii_upper(c))) mods_.remove(Modifiers::SHIFT);

    const bool ctrl = has(mods_, Modifiers::CTRL);
    const bool alt = has(mods_, Modifiers::ALT);
    const bool csi_u_ambiguous =
        c == '@' || c == 'I' || c == 'M' || c == '[' || c == 'i' || c == 'm' || c == '{';
    if (ctrl && csi_u_ambiguous && options_.encoding.kind == KeyEncoding::Kind::CsiU) {
      return modified_key(c);
    }
    // Capitals skip the direct mapping below so that CSI u and modifyOtherKeys can tell them from
    // small letters: CSI 65;5 u for Ctrl+Shift+a. Without either, modified_key still sends 0x01.
    if (ctrl && is_ascii_upper(c)) return modified_key(c);
    if (ctrl) {
      // Level 2 also reports characters that have a control byte: Ctrl+c becomes CSI 27;5;99 ~
      // instead of 0x03.
      if (options_.modify_other_keys == 2) return modified_key(c);
      if (auto mapped = control_mapping(c)) {
        if (alt) out_ += kEsc;
        utf8::append(out_, *mapped);
        return;
      }
    }
    // Ctrl can still be held here if the character has no control mapping. Alt then wins and Ctrl
    // is dropped, so Ctrl+Alt+1 sends ESC 1, under CSI u too.
    if (alt && (is_ascii_alnum(c) || is_ascii_punctuation(c))) {
      out_ += kEsc;
      out_ += static_cast<char>(c);
      return;
    }
    // Shift+a ends here as a plain 'A', since its SHIFT was removed above.
    if (mods_.is_empty()) {
      utf8::append(out_, c);
      return;
    }
    modified_key(c);
  }

  Modifiers mods_;
  const KeyEncodingOptions& options_;
  std::string& out_;
  std::optional<unsigned> failed_function_key_;
};

}  // namespace

std::optional<char32_t> control_mapping(char32_t c) {
  if (c >= 0x40 && c <= 0x5f) return c - 0x40;
  // Both ranges count from 0, so 'A' and 'a' each give 0x01. This one stops at 0x7e and leaves DEL
  // without a mapping.
  if (c >= 0x60 && c <= 0x7e) return c - 0x60;
  switch (c) {
    case ' ':
    case '2':
      return 0x00;
    case '3':
      return 0x1b;
    case '4':
      return 0x1c;
    case '5':
      return 0x1d;
    case '6':
      return 0x1e;
    case '7':
    case '/':
      return 0x1f;
    case '8':
    case '?':
      return 0x7f;
    default:
      return std::nullopt;
  }
}

errors::Result<std::string> encode_input(const KeyCode& key, Modifiers modifiers,
                                         const KeyEncodingOptions& options, bool is_down) {
  std::string out;
  // Returning before the encoder runs means that releasing a function key without a sequence
  // succeeds with no bytes.
  if (!is_down) return out;
  // The positional bits must be gone before encoding, because F1 and Tab test for an empty set:
  // ENHANCED_KEY alone would turn F1 into CSI 1;1 P.
  Encoder encoder(modifiers - kPositional, options, out);
  encoder.encode(key);
  // Also reached by Function(0), which no keyboard produces but a peer might send.
  if (auto n = encoder.failed_function_key()) {
    return errors::failf("unhandled fkey number {}", *n);
  }
  return out;
}

}  // namespace input_types::term_keys
