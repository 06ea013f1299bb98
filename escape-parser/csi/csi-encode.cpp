// The byte forms of CSI values, written straight into the caller's string.

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "escape-parser/csi/csi.h"
#include "variant-support/overloaded.h"

namespace escape_parser::csi {

namespace {

using variant_support::Overloaded;

// Turns a decoded CSI value back into its escape-sequence bytes. CSI::write_to appends the ESC [
// introducer, then visits the variant and hands the payload to the matching Writer method, which
// appends the parameters and the final byte that closes the sequence. Writer holds a reference to
// the caller's string, so output lands after whatever the string already holds, and the Writer
// must not outlive it. Parameters equal to their default are dropped in many forms, which gives
// short output but means the defaults here have to agree with those a reader of the sequence
// assumes. The to_string methods and the stream operator are wrappers that run write_to on an
// empty string.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // Formats straight onto the end of out_ through a back inserter, so no temporary string is built
  // and earlier bytes stay untouched. The format string is checked against the argument types at
  // compile time.
  template <class... Args>
  void f(fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(std::back_inserter(out_), format, std::forward<Args>(args)...);
  }
  void put(char c) { out_ += c; }
  void put(std::string_view s) { out_ += s; }

  // A count or single position: the final byte alone for 1.
  void count(std::uint32_t n, char final) {
    // Zero is not the default here and is written out: with final 'A', 1 gives "A", 5 gives "5A"
    // and 0 gives "0A".
    if (n != 1) f("{}", n);
    put(final);
  }
  // A selector: the final byte alone for 0.
  void selector(unsigned code, char final) {
    // The default differs from count(): with final 'K', 0 gives "K" while 1 must appear as "1K".
    // Swapping the two helpers would silently change the meaning of a sequence.
    if (code != 0) f("{}", code);
    put(final);
  }
  void optional_number(const std::optional<std::int64_t>& n) {
    // An empty optional writes nothing, which leaves an empty parameter between the separators the
    // caller puts around it. That is distinct from a stored 0, which is written as "0".
    if (n) f("{}", *n);
  }

  void cursor(const Cursor& c);
  void edit(const Edit& e);
  void mode(const Mode& m);
  void device(const Device& d);
  void mouse(const MouseReport& m);
  void window(const Window& w);
  void keyboard(const Keyboard& k);
  void sgr(const Sgr& s);
  void color(unsigned code, const cell::ColorSpec& spec);

 private:
  std::string& out_;
};

// Movements go through count(), where 1 is implied, and the tab selectors through selector(),
// where 0 is implied. The two-coordinate forms write line before column and keep both numbers even
// at 1, so the home position comes out as "1;1H". The cursor style also keeps its number at 0, and
// the space before its q belongs to the sequence.
void Writer::cursor(const Cursor& c) {
  std::visit(
      Overloaded{
          [&](const Cursor::BackwardTabulation& v) { count(v.value, 'Z'); },
          [&](const Cursor::TabulationClear& v) { selector(static_cast<unsigned>(v.value), 'g'); },
          [&](const Cursor::CharacterAbsolute& v) { count(v.value.value, 'G'); },
          [&](const Cursor::CharacterPositionAbsolute& v) { count(v.value.value, '`'); },
          [&](const Cursor::CharacterPositionBackward& v) { count(v.value, 'j'); },
          [&](const Cursor::CharacterPositionForward& v) { count(v.value, 'a'); },
          [&](const Cursor::CharacterAndLinePosition& v) {
            f("{};{}f", v.line.value, v.col.value);
          },
          [&](const Cursor::LinePositionAbsolute& v) { count(v.value, 'd'); },
          [&](const Cursor::LinePositionBackward& v) { count(v.value, 'k'); },
          [&](const Cursor::LinePositionForward& v) { count(v.value, 'e'); },
          [&](const Cursor::ForwardTabulation& v) { count(v.value, 'I'); },
          [&](const Cursor::NextLine& v) { count(v.value, 'E'); },
          [&](const Cursor::PrecedingLine& v) { count(v.value, 'F'); },
          [&](const Cursor::ActivePositionReport& v) { f("{};{}R", v.line.value, v.col.value); },
          [&](const Cursor::RequestActivePositionReport&) { put("6n"); },
          [&](const Cursor::SaveCursor&) { put('s'); },
          [&](const Cursor::RestoreCursor&) { put('u'); },
          [&](const Cursor::TabulationControl& v) {
            selector(static_cast<unsigned>(v.value), 'W');
          },
          [&](const Cursor::Left& v) { count(v.value, 'D'); },
          [&](const Cursor::Down& v) { count(v.value, 'B'); },
          [&](const Cursor::Right& v) { count(v.value, 'C'); },
          [&](const Cursor::Position& v) { f("{};{}H", v.line.value, v.col.value); },
          [&](const Cursor::Up& v) { count(v.value, 'A'); },
          [&](const Cursor::LineTabulation& v) { count(v.value, 'Y'); },
          [&](const Cursor::SetTopAndBottomMargins& v) {
            // The shortcut needs both ends at their extremes. With top 5 and bottom kMaxOneBased
            // the long form is used, and the value of kMaxOneBased itself is printed as the bottom
            // margin.
            if (v.top.value == 1 && v.bottom.value == kMaxOneBased) {
              put('r');
            } else {
              f("{};{}r", v.top.value, v.bottom.value);
            }
          },
          // With the left-right margin mode on, a bare CSI s resets the margins.
          [&](const Cursor::SetLeftAndRightMargins& v) {
            // These bytes are identical to those of SaveCursor above, so the two values cannot be
            // told apart from the output alone; the terminal's margin mode decides.
            if (v.left.value == 1 && v.right.value == kMaxOneBased) {
              put('s');
            } else {
              f("{};{}s", v.left.value, v.right.value);
            }
          },
          [&](const Cursor::CursorStyle& v) { f("{} q", static_cast<unsigned>(v.value)); },
      },
      c.value);
}

// The two erase operations carry a selector whose 0 is implied, so erasing to the end of the line
// is a bare "K". The other edits carry a repeat count whose 1 is implied.
void Writer::edit(const Edit& e) {
  std::visit(
      Overloaded{
          [&](const Edit::DeleteCharacter& v) { count(v.value, 'P'); },
          [&](const Edit::DeleteLine& v) { count(v.value, 'M'); },
          [&](const Edit::EraseCharacter& v) { count(v.value, 'X'); },
          [&](const Edit::EraseInLine& v) { selector(static_cast<unsigned>(v.value), 'K'); },
          [&](const Edit::InsertCharacter& v) { count(v.value, '@'); },
          [&](const Edit::InsertLine& v) { count(v.value, 'L'); },
          [&](const Edit::ScrollDown& v) { count(v.value, 'T'); },
          [&](const Edit::ScrollUp& v) { count(v.value, 'S'); },
          [&](const Edit::EraseInDisplay& v) { selector(static_cast<unsigned>(v.value), 'J'); },
          [&](const Edit::Repeat& v) { count(v.value, 'b'); },
      },
      e.value);
}

// The leading ? separates DEC private modes from the ANSI modes, whose numbers overlap, so
// dropping it would address a different mode. number() yields the original number for unrecognised
// modes too, so they are written like known ones.
void Writer::mode(const Mode& m) {
  std::visit(
      Overloaded{
          [&](const Mode::SetDecPrivateMode& v) { f("?{}h", v.value.number()); },
          [&](const Mode::ResetDecPrivateMode& v) { f("?{}l", v.value.number()); },
          [&](const Mode::SaveDecPrivateMode& v) { f("?{}s", v.value.number()); },
          [&](const Mode::RestoreDecPrivateMode& v) { f("?{}r", v.value.number()); },
          [&](const Mode::QueryDecPrivateMode& v) { f("?{}$p", v.value.number()); },
          [&](const Mode::SetMode& v) { f("{}h", v.value.number()); },
          [&](const Mode::ResetMode& v) { f("{}l", v.value.number()); },
          [&](const Mode::QueryMode& v) { f("{}$p", v.value.number()); },
          [&](const Mode::XtermKeyMode& v) {
            // The semicolon is written before the optional value is examined, so it remains when
            // there is none: resource 4 with value 2 gives ">4;2m", and with no value ">4;m".
            f(">{};", static_cast<unsigned>(v.resource));
            optional_number(v.value);
            put('m');
          },
          [&](const Mode::QueryXtermKeyMode& v) { f("?{}m", static_cast<unsigned>(v.resource)); },
      },
      m.value);
}

void Writer::device(const Device& d) {
  // Builds a device attributes reply: the level prefix, then one ;-prefixed parameter per
  // attribute in stored order, then c. Level "?62" with codes 1 and 4 gives "?62;1;4c"; an empty
  // list gives "?62c".
  auto attributes = [&](std::string_view level, const DeviceAttributeFlags& flags) {
    put(level);
    for (const DeviceAttribute& attribute : flags.attributes) {
      put(';');
      if (auto code = std::get_if<DeviceAttributeCode>(&attribute.value)) {
        f("{}", static_cast<unsigned>(*code));
      } else {
        // std::get throws if the attribute holds neither a known code nor Unspecified, so a
        // further alternative in that variant needs its own branch here.
        put(std::get<DeviceAttribute::Unspecified>(attribute.value).value.to_string());
      }
    }
    put('c');
  };
  std::visit(
      Overloaded{
          [&](const Device::DeviceAttributes& v) {
            // A second visit is needed because the attributes are themselves a variant. The first
            // three replies are fixed strings; the later levels carry a list and share the lambda
            // above.
            std::visit(
                Overloaded{
                    [&](const DeviceAttributes::Vt100WithAdvancedVideoOption&) { put("?1;2c"); },
                    [&](const DeviceAttributes::Vt101WithNoOptions&) { put("?1;0c"); },
                    [&](const DeviceAttributes::Vt102&) { put("?6c"); },
                    [&](const DeviceAttributes::Vt220& a) { attributes("?62", a.value); },
                    [&](const DeviceAttributes::Vt320& a) { attributes("?63", a.value); },
                    [&](const DeviceAttributes::Vt420& a) { attributes("?64", a.value); },
                },
                v.value.value);
          },
          [&](const Device::SoftReset&) { put("!p"); },
          [&](const Device::RequestPrimaryDeviceAttributes&) { put('c'); },
          [&](const Device::RequestSecondaryDeviceAttributes&) { put(">c"); },
          [&](const Device::RequestTertiaryDeviceAttributes&) { put("=c"); },
          [&](const Device::StatusReport&) { put("5n"); },
          [&](const Device::RequestTerminalNameAndVersion&) { put(">q"); },
          // Written as the terminal's report, which is what a terminal sends.
          [&](const Device::RequestTerminalParameters& v) {
            constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
            // The report's first parameter is the request's value plus 2, so request 0 is answered
            // with 2 and request 1 with 3. The comparison comes before the addition because signed
            // overflow is undefined; values above kMax - 2 are pinned to kMax.
            f("{};1;1;128;128;1;0x", v.value > kMax - 2 ? kMax : v.value + 2);
          },
          [&](const Device::XtSmGraphics& v) {
            f("?{};{}", v.value.item.number(), v.value.action_or_status);
            // Each value brings its own leading semicolon, so an empty list leaves no trailing
            // separator: item 2 with action 1 gives "?2;1S", and with values 800 and 600
            // "?2;1;800;600S".
            for (std::int64_t n : v.value.value) f(";{}", n);
            put('S');
          },
      },
      d.value);
}

// Maps a button event to the base code of an SGR mouse report. The arithmetic depends on the
// enumerators running from 0 in the order seven presses, seven releases, three drags, None;
// inserting or reordering one breaks the literal offsets 3, 7 and 10.
unsigned mouse_button_code(MouseReportButton button) {
  const auto b = static_cast<unsigned>(button);
  using B = MouseReportButton;
  if (button == B::None) return 35;
  if (b <= static_cast<unsigned>(B::Button3Press)) return b;
  // Buttons 4 to 7 live in a block starting at 64: Button4Press is 3 and gives 64, Button7Press is
  // 6 and gives 67.
  if (b <= static_cast<unsigned>(B::Button7Press)) return 64 + (b - 3);
  // A release yields the same code as its press, so Button2Release, numbered 8, gives 1. The
  // distinction is carried by the final letter instead.
  if (b <= static_cast<unsigned>(B::Button3Release)) return b - 7;
  if (b <= static_cast<unsigned>(B::Button7Release)) return 64 + (b - 10);
  // What remains are the drags, which add 32 to the button's press code: Button1Drag gives 32 and
  // Button3Drag 34.
  return 32 + (b - static_cast<unsigned>(B::Button1Drag));
}

bool is_release(MouseReportButton button) {
  // A range test on enumerator order, so the seven releases must stay contiguous.
  return button >= MouseReportButton::Button1Release && button <= MouseReportButton::Button7Release;
}

void Writer::mouse(const MouseReport& m) {
  auto report = [&](unsigned x, unsigned y, MouseReportButton button, input_types::Modifiers mods) {
    // The base codes 0 to 2, 32 to 35 and 64 to 67 leave bits 4, 8 and 16 clear, so the modifiers
    // can be ORed in without disturbing the button. Button4Press with CTRL becomes 64 | 16 = 80.
    unsigned b = mouse_button_code(button);
    if (mods.contains(input_types::Modifiers::SHIFT)) b |= 4;
    if (mods.contains(input_types::Modifiers::ALT)) b |= 8;
    if (mods.contains(input_types::Modifiers::CTRL)) b |= 16;
    // Press, drag and plain motion end in M, releases in m. Since the code is shared, this letter
    // is the sole sign of a release.
    f("<{};{};{}{}", b, x, y, is_release(button) ? 'm' : 'M');
  };
  std::visit(Overloaded{
                 [&](const MouseReport::SGR1006& v) { report(v.x, v.y, v.button, v.modifiers); },
                 [&](const MouseReport::SGR1016& v) {
                   // The pixel report has the same byte layout as the cell report. Nothing in the
                   // sequence says which unit is meant; the reader has to know the mouse mode in
                   // force.
                   report(v.x_pixels, v.y_pixels, v.button, v.modifiers);
                 },
             },
             m.value);
}

void Writer::window(const Window& w) {
  using W = Window;
  // Writes height before width, the reverse of the usual x, y order. Both semicolons stay when a
  // dimension is absent, so code 4 with width 600 alone gives "4;;600t", and the width is not
  // mistaken for a height.
  auto sizes = [&](char code, const std::optional<std::int64_t>& height,
                   const std::optional<std::int64_t>& width) {
    put(code);
    put(';');
    optional_number(height);
    put(';');
    optional_number(width);
    put('t');
  };
  std::visit(Overloaded{
                 [&](const W::DeIconify&) { put("1t"); },
                 [&](const W::Iconify&) { put("2t"); },
                 [&](const W::MoveWindow& v) { f("3;{};{}t", v.x, v.y); },
                 [&](const W::ResizeWindowPixels& v) { sizes('4', v.height, v.width); },
                 [&](const W::RaiseWindow&) { put("5t"); },
                 [&](const W::LowerWindow&) { put("6t"); },
                 [&](const W::RefreshWindow&) { put("7t"); },
                 [&](const W::ResizeWindowCells& v) { sizes('8', v.height, v.width); },
                 [&](const W::RestoreMaximizedWindow&) { put("9;0t"); },
                 [&](const W::MaximizeWindow&) { put("9;1t"); },
                 [&](const W::MaximizeWindowVertically&) { put("9;2t"); },
                 [&](const W::MaximizeWindowHorizontally&) { put("9;3t"); },
                 [&](const W::UndoFullScreenMode&) { put("10;0t"); },
                 [&](const W::ChangeToFullScreenMode&) { put("10;1t"); },
                 [&](const W::ToggleFullScreen&) { put("10;2t"); },
                 [&](const W::ReportWindowState&) { put("11t"); },
                 [&](const W::ReportWindowPosition&) { put("13t"); },
                 [&](const W::ReportTextAreaPosition&) { put("13;2t"); },
                 [&](const W::ReportTextAreaSizePixels&) { put("14t"); },
                 [&](const W::ReportWindowSizePixels&) { put("14;2t"); },
                 [&](const W::ReportScreenSizePixels&) { put("15t"); },
                 [&](const W::ReportCellSizePixels&) { put("16t"); },
                 [&](const W::ReportCellSizePixelsResponse& v) { sizes('6', v.height, v.width); },
                 [&](const W::ReportTextAreaSizeCells&) { put("18t"); },
                 [&](const W::ReportScreenSizeCells&) { put("19t"); },
                 [&](const W::ReportIconLabel&) { put("20t"); },
                 [&](const W::ReportWindowTitle&) { put("21t"); },
                 [&](const W::PushIconAndWindowTitle&) { put("22;0t"); },
                 [&](const W::PushIconTitle&) { put("22;1t"); },
                 [&](const W::PushWindowTitle&) { put("22;2t"); },
                 [&](const W::PopIconAndWindowTitle&) { put("23;0t"); },
                 [&](const W::PopIconTitle&) { put("23;1t"); },
                 [&](const W::PopWindowTitle&) { put("23;2t"); },
                 [&](const W::ChecksumRectangularArea& v) {
                   // The rectangle is written as top, left, bottom, right, after the request id
                   // and page. All six parameters are always present, as their meaning depends on
                   // position.
                   f("{};{};{};{};{};{}*y", v.request_id, v.page_number, v.top.value, v.left.value,
                     v.bottom.value, v.right.value);
                 },
             },
             w.value);
}

// The prefix character picks the operation, since these forms share the final u: = sets, > pushes,
// < pops and ? queries or reports. A pop count of 1 is written out as "<1u" rather than shortened,
// and a bare ?u is the query while ?, a number and u is the report.
void Writer::keyboard(const Keyboard& k) {
  std::visit(Overloaded{
                 [&](const Keyboard::SetKittyState& v) {
                   f("={};{}u", v.flags.bits(), static_cast<unsigned>(v.mode));
                 },
                 [&](const Keyboard::PushKittyState& v) {
                   f(">{};{}u", v.flags.bits(), static_cast<unsigned>(v.mode));
                 },
                 [&](const Keyboard::PopKittyState& v) { f("<{}u", v.value); },
                 [&](const Keyboard::QueryKittySupport&) { put("?u"); },
                 [&](const Keyboard::ReportKittyState& v) { f("?{}u", v.value.bits()); },
             },
             k.value);
}

// A colour component in 0..1 as a byte; out-of-range values and NaN saturate.
unsigned component_byte(float value) {
  const float scaled = value * 255.0f;
  // The negated comparison is deliberate in form: NaN fails every ordering test, so it lands here
  // with zero and the negatives and becomes 0. Written as scaled <= 0 it would let NaN reach the
  // cast below, which is undefined for it.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  // The cast drops the fraction, so 0.5 scales to 127.5 and becomes 127. The two tests above keep
  // the value within the range of a byte.
  return static_cast<unsigned>(scaled);
}

// Writes a true colour with colon-separated subparameters. The empty field after the 2 or 6 is the
// colour space slot and must stay, or the components would shift by one. Opaque red with code 38
// gives "38:2::255:0:0m".
void Writer::color(unsigned code, const cell::ColorSpec& spec) {
  const auto& c = spec.color;
  const unsigned r = component_byte(c.r);
  const unsigned g = component_byte(c.g);
  const unsigned b = component_byte(c.b);
  const unsigned a = component_byte(c.a);
  // Opacity is judged after conversion to a byte, so an alpha of 0.99 becomes 252 and selects the
  // longer form that carries alpha.
  if (a == 255) {
    f("{}:2::{}:{}:{}m", code, r, g, b);
  } else {
    f("{}:6::{}:{}:{}:{}m", code, r, g, b, a);
  }
}

// Each value produces one complete attribute with its own closing m; attributes are not merged
// into a single sequence here.
void Writer::sgr(const Sgr& s) {
  using cell::ColorSpec;
  auto code = [&](unsigned n) { f("{}m", n); };
  auto flag = [&](bool on, unsigned set, unsigned reset) { code(on ? set : reset); };
  // Picks the shortest encoding of a colour. With the foreground arguments 30, 90, 38, 39, index 3
  // gives 33, index 9 gives 90 + 9 - 8 = 91, index 200 gives "38:5:200m" and the default colour
  // gives 39.
  auto colour = [&](const ColorSpec& spec, unsigned base, unsigned bright, unsigned extended,
                    unsigned dflt) {
    switch (spec.kind) {
      case ColorSpec::Kind::Default:
        code(dflt);
        return;
      case ColorSpec::Kind::PaletteIndex:
        if (spec.index < 8) {
          code(base + spec.index);
        } else if (spec.index < 16) {
          code(bright + spec.index - 8);
        } else {
          f("{}:5:{}m", extended, spec.index);
        }
        return;
      case ColorSpec::Kind::TrueColor:
        color(extended, spec);
        return;
    }
  };
  std::visit(Overloaded{
                 [&](const Sgr::Reset&) { code(0); },
                 [&](const Sgr::Intensity& v) {
                   switch (v.value) {
                     case cell::Intensity::Normal:
                       // Code 22 cancels both bold and half intensity, so there is no separate
                       // reset for either.
                       code(22);
                       return;
                     case cell::Intensity::Bold:
                       code(1);
                       return;
                     case cell::Intensity::Half:
                       code(2);
                       return;
                   }
                 },
                 [&](const Sgr::Underline& v) {
                   switch (v.value) {
                     case cell::Underline::None:
                       code(24);
                       return;
                     case cell::Underline::Single:
                       code(4);
                       return;
                     case cell::Underline::Double:
                       code(21);
                       return;
                     case cell::Underline::Curly:
                       // The colon makes 3 a style of underline 4. With a semicolon it would be a
                       // separate attribute, and the text would turn underlined and italic.
                       put("4:3m");
                       return;
                     case cell::Underline::Dotted:
                       put("4:4m");
                       return;
                     case cell::Underline::Dashed:
                       put("4:5m");
                       return;
                   }
                 },
                 [&](const Sgr::UnderlineColor& v) {
                   // Underline colours have no short codes, so palette indexes are handled here
                   // first. Passed on to colour() with base 0, index 3 would come out as code 3,
                   // which is italic. The zeros below are therefore never used.
                   if (v.value.kind == ColorSpec::Kind::PaletteIndex) {
                     f("58:5:{}m", v.value.index);
                   } else {
                     colour(v.value, 0, 0, 58, 59);
                   }
                 },
                 [&](const Sgr::Blink& v) {
                   switch (v.value) {
                     case cell::Blink::None:
                       code(25);
                       return;
                     case cell::Blink::Slow:
                       code(5);
                       return;
                     case cell::Blink::Rapid:
                       code(6);
                       return;
                   }
                 },
                 [&](const Sgr::Italic& v) { flag(v.value, 3, 23); },
                 [&](const Sgr::Inverse& v) { flag(v.value, 7, 27); },
                 [&](const Sgr::Invisible& v) { flag(v.value, 8, 28); },
                 [&](const Sgr::StrikeThrough& v) { flag(v.value, 9, 29); },
                 // Fonts outside 1 to 9 have no sequence; the primary font is the safe reading.
                 [&](const Sgr::Font& v) {
                   const auto& n = v.value.alternate;
                   // Alternate fonts 1 to 9 map to codes 11 to 19, so font 3 gives 13. The
                   // emptiness test must come first, as *n is invalid on an empty optional.
                   code(n && *n >= 1 && *n <= 9 ? 10u + *n : 10u);
                 },
                 [&](const Sgr::Foreground& v) { colour(v.value, 30, 90, 38, 39); },
                 [&](const Sgr::Background& v) { colour(v.value, 40, 100, 48, 49); },
                 [&](const Sgr::Overline& v) { flag(v.value, 53, 55); },
                 [&](const Sgr::VerticalAlign& v) {
                   switch (v.value) {
                     case cell::VerticalAlign::BaseLine:
                       code(75);
                       return;
                     case cell::VerticalAlign::SuperScript:
                       code(73);
                       return;
                     case cell::VerticalAlign::SubScript:
                       code(74);
                       return;
                   }
                 },
             },
             s.value);
}

}  // namespace

// Replays the stored parameters in order and then the control byte. No separators are added, so a
// semicolon appears in the output just where params holds one. The ESC [ introducer is not written
// either; CSI::write_to has already put it in place.
void Unspecified::write_to(std::string& out) const {
  for (const CsiParam& param : params) {
    if (auto n = param.as_integer()) {
      fmt::format_to(std::back_inserter(out), "{}", *n);
    } else {
      // A parameter that is not an integer must hold a character, because the result of as_p() is
      // dereferenced without a test.
      out += static_cast<char>(*param.as_p());
    }
  }
  out += control;
}

std::string Unspecified::to_string() const {
  std::string out;
  write_to(out);
  return out;
}

void CSI::write_to(std::string& out) const {
  // The introducer must precede the visit, since the branches append their bytes directly.
  out += "\x1b[";
  Writer w(out);
  std::visit(Overloaded{
                 [&](const Sgr& v) { w.sgr(v); },
                 [&](const Cursor& v) { w.cursor(v); },
                 [&](const Edit& v) { w.edit(v); },
                 [&](const Mode& v) { w.mode(v); },
                 [&](const Boxed<Device>& v) { w.device(*v); },
                 [&](const MouseReport& v) { w.mouse(v); },
                 [&](const Boxed<Window>& v) { w.window(*v); },
                 [&](const Keyboard& v) { w.keyboard(v); },
                 [&](const SelectCharacterPath& v) {
                   const auto p = static_cast<unsigned>(v.path);
                   // A non-zero second parameter forces the first one out even when it is 0,
                   // because position gives it meaning. Path 0 with value 2 gives "0;2 k", path 1
                   // with value 0 gives "1 k", and both 0 gives " k".
                   if (v.value != 0) {
                     w.f("{};{} k", p, v.value);
                   } else if (p != 0) {
                     w.f("{} k", p);
                   } else {
                     w.put(" k");
                   }
                 },
                 [&](const Boxed<Unspecified>& v) { v->write_to(out); },
             },
             value);
}

std::string CSI::to_string() const {
  std::string out;
  write_to(out);
  return out;
}

// Inserts the raw bytes, escape character included, so printing a CSI to a terminal makes the
// terminal act on it.
std::ostream& operator<<(std::ostream& out, const CSI& value) { return out << value.to_string(); }

}  // namespace escape_parser::csi
