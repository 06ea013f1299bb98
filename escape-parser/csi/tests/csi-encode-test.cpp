/*
 * Checks the bytes that CSI values turn into. A table pairs each value with its exact byte string,
 * covering left-out defaults, saturated components and fonts that have no sequence. A second test
 * feeds to_string output back through decode_csi, for forms that are read as a different value.
 * The last one compares the ways of getting text out: to_string, a stream and fmt. The round-trip
 * tests rely on these exceptions, because their generated values leave them out.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/tests/sequence-decoder.h"

namespace escape_parser::csi {
namespace {

using cell::ColorSpec;
using testing::csi_of;
using testing::decode_csi;
using testing::escaped;
using testing::I;
using testing::P;
using testing::unspecified;

// One row of the table. The bytes include the leading ESC and bracket, so the comparison covers
// the whole sequence and not just its body.
struct EncodeCase {
  CSI value;
  std::string bytes;
};

TEST(CsiEncode, WritesTheShortestByteForm) {
  using input_types::Modifiers;
  // The rows come in groups that pin one rule each. A count of 1 is dropped (Up{1} gives "A"), yet
  // Position writes both ones. Margins shrink to a bare final byte only when both ends have their
  // default, so {5, max} spells out 4294967295. Palette 9 takes the short form 91, while 200 needs
  // 38:5:200. Alpha 0.5 is 127.5 as a byte and is expected as 127. Button6Press with CTRL is 66 +
  // 16 = 82. SUPER adds nothing, so Button2Release with SHIFT is 1 + 4 = 5. The window sizes swap
  // order: {8, 16} is written 16;8.
  const std::vector<EncodeCase> cases{
      {csi_of(Cursor::Up{1}), "\x1b[A"},
      {csi_of(Cursor::Up{5}), "\x1b[5A"},
      {csi_of(Cursor::Position{{1}, {1}}), "\x1b[1;1H"},
      {csi_of(Cursor::SetTopAndBottomMargins{{1}, {kMaxOneBased}}), "\x1b[r"},
      {csi_of(Cursor::SetTopAndBottomMargins{{5}, {kMaxOneBased}}), "\x1b[5;4294967295r"},
      {csi_of(Cursor::SetLeftAndRightMargins{{1}, {kMaxOneBased}}), "\x1b[s"},
      {csi_of(Cursor::TabulationClear{TabulationClear::ClearCharacterTabStopAtActivePosition}),
       "\x1b[g"},
      {csi_of(Cursor::TabulationClear{TabulationClear::ClearAllTabStops}), "\x1b[5g"},
      {csi_of(Cursor::CursorStyle{CursorStyle::Default}), "\x1b[0 q"},
      {csi_of(Cursor::CharacterPositionAbsolute{{3}}), "\x1b[3`"},
      {csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseToEndOfDisplay}), "\x1b[J"},
      {csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseScrollback}), "\x1b[3J"},
      {csi_of(Edit::InsertCharacter{2}), "\x1b[2@"},
      {csi_of(Mode::QueryMode{TerminalModeCode::Insert}), "\x1b[4$p"},
      {csi_of(Mode::QueryDecPrivateMode{DecPrivateModeCode::BracketedPaste}), "\x1b[?2004$p"},
      {csi_of(Mode::SetDecPrivateMode{DecPrivateMode::Unspecified{1234}}), "\x1b[?1234h"},
      {csi_of(Mode::XtermKeyMode{XtermKeyModifierResource::OtherKeys, std::nullopt}), "\x1b[>4;m"},
      {csi_of(Mode::XtermKeyMode{XtermKeyModifierResource::OtherKeys, 2}), "\x1b[>4;2m"},
      {csi_of(Mode::QueryXtermKeyMode{XtermKeyModifierResource::OtherKeys}), "\x1b[?4m"},
      {csi_of(Sgr::Foreground{ColorSpec::palette(9)}), "\x1b[91m"},
      {csi_of(Sgr::Foreground{ColorSpec::palette(200)}), "\x1b[38:5:200m"},
      {csi_of(Sgr::Background{ColorSpec::palette(3)}), "\x1b[43m"},
      {csi_of(Sgr::UnderlineColor{ColorSpec::palette(1)}), "\x1b[58:5:1m"},
      {csi_of(Sgr::Foreground{ColorSpec::true_color({1.0f, 128 / 255.0f, 0.0f, 1.0f})}),
       "\x1b[38:2::255:128:0m"},
      {csi_of(Sgr::Background{ColorSpec::true_color({1.0f, 128 / 255.0f, 0.0f, 0.5f})}),
       "\x1b[48:6::255:128:0:127m"},
      {csi_of(Sgr::Underline{cell::Underline::Dashed}), "\x1b[4:5m"},
      {csi_of(Sgr::Font{Font::alternate_font(3)}), "\x1b[13m"},
      // No sequence selects these fonts; the primary font stands in.
      {csi_of(Sgr::Font{Font::alternate_font(0)}), "\x1b[10m"},
      {csi_of(Sgr::Font{Font::alternate_font(12)}), "\x1b[10m"},
      // Out-of-range components saturate instead of wrapping.
      {csi_of(Sgr::Foreground{ColorSpec::true_color({2.0f, -1.0f, std::nanf(""), 1.0f})}),
       "\x1b[38:2::255:0:0m"},
      {csi_of(Device::RequestTerminalParameters{0}), "\x1b[2;1;1;128;128;1;0x"},
      {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt220{
           {{DeviceAttributeCode::Columns132, DeviceAttribute::Unspecified{I(6)},
             DeviceAttribute::Unspecified{P(':')}}}}}),
       "\x1b[?62;1;6;:c"},
      {csi_of(MouseReport::SGR1006{3, 4, MouseReportButton::Button6Press, Modifiers::CTRL}),
       "\x1b[<82;3;4M"},
      {csi_of(MouseReport::SGR1006{3, 4, MouseReportButton::Button2Release,
                                   Modifiers::SHIFT | Modifiers::SUPER}),
       "\x1b[<5;3;4m"},
      {csi_of(MouseReport::SGR1016{300, 400, MouseReportButton::Button1Drag, Modifiers::NONE}),
       "\x1b[<32;300;400M"},
      {csi_of(Window::ResizeWindowCells{80, std::nullopt}), "\x1b[8;;80t"},
      {csi_of(Window::ReportCellSizePixelsResponse{8, 16}), "\x1b[6;16;8t"},
      {csi_of(Window::ChecksumRectangularArea{1, 2, {3}, {4}, {5}, {6}}), "\x1b[1;2;3;4;5;6*y"},
      {csi_of(Keyboard::PushKittyState{input_types::KeyboardProtocolFlags::from_bits(3),
                                       KittyKeyboardMode::SetSpecified}),
       "\x1b[>3;2u"},
      {csi_of(Keyboard::PopKittyState{1}), "\x1b[<1u"},
      {csi_of(CSI::SelectCharacterPath{CharacterPath::RightToLeftOrBottomToTop, 0}), "\x1b[2 k"},
      {csi_of(CSI::SelectCharacterPath{CharacterPath::ImplementationDefault, 0}), "\x1b[ k"},
      {csi_of(CSI::SelectCharacterPath{CharacterPath::ImplementationDefault, 4}), "\x1b[0;4 k"},
      {unspecified({P('?'), I(5), P(';')}, 'W'), "\x1b[?5;W"},
  };
  // EXPECT keeps the loop going after a mismatch, so one run reports every wrong row. The debug
  // string tells which row it was, since the byte strings alone may not.
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(c.value.to_string(), c.bytes) << c.value.debug_string();
  }
}

// The byte forms that decode to something else, by design.
TEST(CsiEncode, ValuesWhoseByteFormMeansSomethingElse) {
  // These bytes come back as a generic sequence: seven numbers, with each separator as an entry of
  // its own, and the final byte x. The 0 at the end is the value that was passed in.
  EXPECT_EQ(decode_csi(csi_of(Device::RequestTerminalParameters{0}).to_string()),
            std::vector<CSI>{unspecified({I(2), P(';'), I(1), P(';'), I(1), P(';'), I(128), P(';'),
                                          I(128), P(';'), I(1), P(';'), I(0)},
                                         'x')});
  // SGR1016 and SGR1006 share one byte form, so nothing in the bytes tells them apart and the
  // decoder answers with SGR1006. The numbers 300 and 400 come through unchanged; only the type
  // differs.
  EXPECT_EQ(decode_csi(csi_of(MouseReport::SGR1016{300, 400, MouseReportButton::Button1Press,
                                                   input_types::Modifiers::NONE})
                           .to_string()),
            std::vector<CSI>{csi_of(MouseReport::SGR1006{300, 400, MouseReportButton::Button1Press,
                                                         input_types::Modifiers::NONE})});
  // Without the left-right margin mode a bare CSI s saves the cursor.
  EXPECT_EQ(decode_csi(csi_of(Cursor::SetLeftAndRightMargins{{1}, {kMaxOneBased}}).to_string()),
            std::vector<CSI>{csi_of(Cursor::SaveCursor{})});
}

TEST(CsiEncode, UnspecifiedBodyAndStreamOutput) {
  // Unspecified on its own writes just the body, "?5;W". The ESC and bracket appear once it is
  // wrapped in a CSI, as the last row of the table above shows.
  const Unspecified u{{P('?'), I(5), P(';')}, true, 'W'};
  EXPECT_EQ(u.to_string(), "?5;W");
  std::ostringstream stream;
  // Streaming and formatting must both give the real control bytes, ESC included, and not the
  // debug text.
  stream << csi_of(Cursor::Up{2});
  EXPECT_EQ(stream.str(), "\x1b[2A");
  EXPECT_EQ(fmt::format("{}", csi_of(Cursor::Up{2})), "\x1b[2A");
}

}  // namespace
}  // namespace escape_parser::csi
