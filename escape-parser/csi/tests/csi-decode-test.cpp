/*
 * Runs whole escape sequences through decode_csi and compares the list of CSI values with the
 * expected one. Most tests are tables of Case handed to one helper; two near the end call
 * CSI::parse directly, to set the truncation flag or to pull values one by one. What no rule can
 * read is expected as an unspecified value with the remaining items, separators included, and the
 * final byte, so refusals are checked as exactly as successes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/tests/sequence-decoder.h"

namespace escape_parser::csi {
namespace {

using cell::ColorSpec;
using testing::csi_of;
using testing::debug_list;
using testing::decode_csi;
using testing::escaped;
using testing::I;
using testing::P;
using testing::unspecified;

// The bytes may hold several sequences in a row; the expected values are then one flat list in
// input order. CSI 7 B, CSI C, CSI 2 D makes three values.
struct Case {
  std::string bytes;
  std::vector<CSI> expected;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto got = decode_csi(c.bytes);
    // An EXPECT, so that a failing row does not hide the rows after it. The escaped bytes in the
    // message identify the row, since cases have no names.
    EXPECT_EQ(got, c.expected) << escaped(c.bytes) << "\n  got:      " << debug_list(got)
                               << "\n  expected: " << debug_list(c.expected);
  }
}

// Divides by 255.0f just as component_fraction does, so the floats come out identical and can be
// compared without a tolerance.
ColorSpec rgb(int r, int g, int b) {
  return ColorSpec::true_color({static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                static_cast<float>(b) / 255.0f, 1.0f});
}

const CSI kReset = csi_of(Sgr::Reset{});
// Also used as a marker next to other changes, to show where one value ends and the next begins.
const CSI kBold = csi_of(Sgr::Intensity{cell::Intensity::Bold});

// An empty parameter counts as 0 wherever it stands: ;1 is a reset and then bold, and 1;;3 has a
// reset in the middle. A lone ; gives one reset, not two, because the separator itself is the item
// used and nothing is left after it.
TEST(CsiDecode, SgrSequencesYieldOneValuePerChange) {
  // Decoding stops at the first item it cannot read and keeps all that follows. In 1;20;3 the
  // unknown 20 takes ;3 along, so no italic appears. In 4:7 the 7 is no underline style, so 4
  // alone gives a single underline and :7 is left over. The '$' row differs: there even the valid
  // 1 yields no value of its own.
  run({
      {"\x1b[m", {kReset}},
      {"\x1b[;m", {kReset}},
      {"\x1b[;1m", {kReset, kBold}},
      {"\x1b[1;;3m", {kBold, kReset, csi_of(Sgr::Italic{true})}},
      {"\x1b[1;4:3;38;5;196m",
       {kBold, csi_of(Sgr::Underline{cell::Underline::Curly}),
        csi_of(Sgr::Foreground{ColorSpec::palette(196)})}},
      {"\x1b[4:7m",
       {csi_of(Sgr::Underline{cell::Underline::Single}), unspecified({P(':'), I(7)}, 'm')}},
      {"\x1b[4:0m", {csi_of(Sgr::Underline{cell::Underline::None})}},
      {"\x1b[21;22;23;24;25;27;28;29m",
       {csi_of(Sgr::Underline{cell::Underline::Double}),
        csi_of(Sgr::Intensity{cell::Intensity::Normal}), csi_of(Sgr::Italic{false}),
        csi_of(Sgr::Underline{cell::Underline::None}), csi_of(Sgr::Blink{cell::Blink::None}),
        csi_of(Sgr::Inverse{false}), csi_of(Sgr::Invisible{false}),
        csi_of(Sgr::StrikeThrough{false})}},
      {"\x1b[10;11;19m",
       {csi_of(Sgr::Font{Font::primary()}), csi_of(Sgr::Font{Font::alternate_font(1)}),
        csi_of(Sgr::Font{Font::alternate_font(9)})}},
      {"\x1b[37;40;97;107;39;49;59m",
       {csi_of(Sgr::Foreground{ColorSpec::palette(7)}),
        csi_of(Sgr::Background{ColorSpec::palette(0)}),
        csi_of(Sgr::Foreground{ColorSpec::palette(15)}),
        csi_of(Sgr::Background{ColorSpec::palette(15)}),
        csi_of(Sgr::Foreground{ColorSpec::default_color()}),
        csi_of(Sgr::Background{ColorSpec::default_color()}),
        csi_of(Sgr::UnderlineColor{ColorSpec::default_color()})}},
      {"\x1b[53;55;73;74;75m",
       {csi_of(Sgr::Overline{true}), csi_of(Sgr::Overline{false}),
        csi_of(Sgr::VerticalAlign{cell::VerticalAlign::SuperScript}),
        csi_of(Sgr::VerticalAlign{cell::VerticalAlign::SubScript}),
        csi_of(Sgr::VerticalAlign{cell::VerticalAlign::BaseLine})}},
      {"\x1b[20m", {unspecified({I(20)}, 'm')}},
      {"\x1b[26m", {unspecified({I(26)}, 'm')}},
      {"\x1b[1;20;3m", {kBold, unspecified({I(20), P(';'), I(3)}, 'm')}},
      // A foreign byte anywhere stops the rule, even before it is reached.
      {"\x1b[1;2$m", {unspecified({I(1), P(';'), I(2), P('$')}, 'm')}},
  });
}

// Which form applies depends on the item count, separators included. 38:2:10:20:30 has nine items,
// so 10 is red; 38:2:10:20:30:40 has eleven, so 10 is a colour space and red is 20.
TEST(CsiDecode, ExtendedColoursMatchTheLongestForm) {
  // The refusals cover separate causes: mixed separators fit no form, 300 exceeds a byte, and 38;5
  // is too short. In 1;38;2;1;2 the colour has seven items where nine are needed; its trailing 1
  // and 2 must not be read as bold and half intensity. By contrast, the 1 after a complete
  // 38;2;1;2;3 is a change of its own.
  run({
      {"\x1b[38;2;10;20;30m", {csi_of(Sgr::Foreground{rgb(10, 20, 30)})}},
      {"\x1b[38:2::10:20:30m", {csi_of(Sgr::Foreground{rgb(10, 20, 30)})}},
      {"\x1b[38:2:10:20:30m", {csi_of(Sgr::Foreground{rgb(10, 20, 30)})}},
      // Eleven items: the first number after the type is a colour space.
      {"\x1b[38:2:10:20:30:40m", {csi_of(Sgr::Foreground{rgb(20, 30, 40)})}},
      {"\x1b[48:5:17m", {csi_of(Sgr::Background{ColorSpec::palette(17)})}},
      {"\x1b[58:6::1:2:3:4m",
       {csi_of(Sgr::UnderlineColor{
           ColorSpec::true_color({1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f})})}},
      {"\x1b[58:6:0:1:2:3:4m",
       {csi_of(Sgr::UnderlineColor{
           ColorSpec::true_color({1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f})})}},
      {"\x1b[38;2;1;2;3;1m", {csi_of(Sgr::Foreground{rgb(1, 2, 3)}), kBold}},
      {"\x1b[38;2:10:20:30m",
       {unspecified({I(38), P(';'), I(2), P(':'), I(10), P(':'), I(20), P(':'), I(30)}, 'm')}},
      {"\x1b[38;5;300m", {unspecified({I(38), P(';'), I(5), P(';'), I(300)}, 'm')}},
      {"\x1b[38;5m", {unspecified({I(38), P(';'), I(5)}, 'm')}},
      {"\x1b[1;38;2;1;2m",
       {kBold, unspecified({I(38), P(';'), I(2), P(';'), I(1), P(';'), I(2)}, 'm')}},
  });
}

// A count that is absent or 0 reads as 1. The largest count is 4294967295, the top of 32 bits; one
// more is refused as a whole rather than clamped. A second parameter to a plain count, as in 1;2
// A, is refused too.
TEST(CsiDecode, CursorAndEditCountsSelectorsAndPositions) {
  run({
      {"\x1b[0A", {csi_of(Cursor::Up{1})}},
      {"\x1b[A", {csi_of(Cursor::Up{1})}},
      {"\x1b[7B\x1b[C\x1b[2D",
       {csi_of(Cursor::Down{7}), csi_of(Cursor::Right{1}), csi_of(Cursor::Left{2})}},
      {"\x1b[4294967295A", {csi_of(Cursor::Up{4294967295u})}},
      {"\x1b[4294967296A", {unspecified({I(4294967296)}, 'A')}},
      {"\x1b[1;2A", {unspecified({I(1), P(';'), I(2)}, 'A')}},
      {"\x1b[5;H", {csi_of(Cursor::Position{{5}, {1}})}},
      {"\x1b[;7H", {csi_of(Cursor::Position{{1}, {7}})}},
      {"\x1b[H", {csi_of(Cursor::Position{{1}, {1}})}},
      {"\x1b[0;0f", {csi_of(Cursor::CharacterAndLinePosition{{1}, {1}})}},
      {"\x1b[1;2;3H", {unspecified({I(1), P(';'), I(2), P(';'), I(3)}, 'H')}},
      {"\x1b[>1;2H", {unspecified({P('>'), I(1), P(';'), I(2)}, 'H')}},
      {"\x1b[12;40R", {csi_of(Cursor::ActivePositionReport{{12}, {40}})}},
      {"\x1b[J", {csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseToEndOfDisplay})}},
      {"\x1b[3J", {csi_of(Edit::EraseInDisplay{EraseInDisplay::EraseScrollback})}},
      {"\x1b[4J", {unspecified({I(4)}, 'J')}},
      {"\x1b[?5J", {unspecified({P('?'), I(5)}, 'J')}},
      {"\x1b[2K", {csi_of(Edit::EraseInLine{EraseInLine::EraseLine})}},
      {"\x1b[3K", {unspecified({I(3)}, 'K')}},
      {"\x1b[5g", {csi_of(Cursor::TabulationClear{TabulationClear::ClearAllTabStops})}},
      {"\x1b[6W",
       {csi_of(Cursor::TabulationControl{CursorTabulationControl::ClearAllLineTabStops})}},
      {"\x1b[3@\x1b[L\x1b[2M\x1b[P\x1b[9X\x1b[S\x1b[T\x1b[4b",
       {csi_of(Edit::InsertCharacter{3}), csi_of(Edit::InsertLine{1}), csi_of(Edit::DeleteLine{2}),
        csi_of(Edit::DeleteCharacter{1}), csi_of(Edit::EraseCharacter{9}),
        csi_of(Edit::ScrollUp{1}), csi_of(Edit::ScrollDown{1}), csi_of(Edit::Repeat{4})}},
      {"\x1b[E\x1b[F\x1b[3G\x1b[I\x1b[Y\x1b[2Z\x1b[4`\x1b[a\x1b[d\x1b[e\x1b[j\x1b[k",
       {csi_of(Cursor::NextLine{1}), csi_of(Cursor::PrecedingLine{1}),
        csi_of(Cursor::CharacterAbsolute{{3}}), csi_of(Cursor::ForwardTabulation{1}),
        csi_of(Cursor::LineTabulation{1}), csi_of(Cursor::BackwardTabulation{2}),
        csi_of(Cursor::CharacterPositionAbsolute{{4}}), csi_of(Cursor::CharacterPositionForward{1}),
        csi_of(Cursor::LinePositionAbsolute{1}), csi_of(Cursor::LinePositionForward{1}),
        csi_of(Cursor::CharacterPositionBackward{1}), csi_of(Cursor::LinePositionBackward{1})}},
      {"\x1b[2$q", {unspecified({I(2), P('$')}, 'q')}},
  });
}

// Numbers are taken one at a time, so the values before a bad one stay. 1234 is unknown but fits
// 16 bits and is kept as a mode; 99999 does not fit, so it becomes an unspecified sequence that
// holds only the 99999, without the '?' or the numbers already used.
TEST(CsiDecode, ModesYieldOneValuePerNumber) {
  using M = DecPrivateModeCode;
  // The prefix picks the family: 4 h sets an ANSI mode, while the '?' rows use DEC private ones.
  // The s and r rows need the '?' to save and restore modes, because without it those final bytes
  // serve the cursor and margins. A key modifier setting may leave its value out, with or without
  // the ';', but its query refuses an extra value.
  run({
      {"\x1b[?1;25;99999h",
       {csi_of(Mode::SetDecPrivateMode{M::ApplicationCursorKeys}),
        csi_of(Mode::SetDecPrivateMode{M::ShowCursor}), unspecified({I(99999)}, 'h')}},
      {"\x1b[?1234h", {csi_of(Mode::SetDecPrivateMode{DecPrivateMode::Unspecified{1234}})}},
      {"\x1b[?2004l", {csi_of(Mode::ResetDecPrivateMode{M::BracketedPaste})}},
      {"\x1b[?1049s\x1b[?1049r",
       {csi_of(Mode::SaveDecPrivateMode{M::ClearAndEnableAlternateScreen}),
        csi_of(Mode::RestoreDecPrivateMode{M::ClearAndEnableAlternateScreen})}},
      {"\x1b[4h", {csi_of(Mode::SetMode{TerminalModeCode::Insert})}},
      {"\x1b[3h", {csi_of(Mode::SetMode{TerminalMode::Unspecified{3}})}},
      {"\x1b[4;20l",
       {csi_of(Mode::ResetMode{TerminalModeCode::Insert}),
        csi_of(Mode::ResetMode{TerminalModeCode::AutomaticNewline})}},
      {"\x1b[h", {unspecified({}, 'h')}},
      {"\x1b[?2026$p", {csi_of(Mode::QueryDecPrivateMode{M::SynchronizedOutput})}},
      {"\x1b[20$p", {csi_of(Mode::QueryMode{TerminalModeCode::AutomaticNewline})}},
      {"\x1b[>4;2m", {csi_of(Mode::XtermKeyMode{XtermKeyModifierResource::OtherKeys, 2})}},
      {"\x1b[>4;m",
       {csi_of(Mode::XtermKeyMode{XtermKeyModifierResource::OtherKeys, std::nullopt})}},
      {"\x1b[>1m",
       {csi_of(Mode::XtermKeyMode{XtermKeyModifierResource::CursorKeys, std::nullopt})}},
      {"\x1b[>3m", {unspecified({P('>'), I(3)}, 'm')}},
      {"\x1b[?4m", {csi_of(Mode::QueryXtermKeyMode{XtermKeyModifierResource::OtherKeys})}},
      {"\x1b[?0m", {csi_of(Mode::QueryXtermKeyMode{XtermKeyModifierResource::Keyboard})}},
      {"\x1b[?3m", {unspecified({P('?'), I(3)}, 'm')}},
      {"\x1b[?4;2m", {unspecified({P('?'), I(4), P(';'), I(2)}, 'm')}},
  });
}

// A bottom or right margin that is 0 or missing reads as kMaxOneBased, meaning no limit was given.
// An empty first number reads as 1, yet 5; with nothing after the separator is refused for r.
TEST(CsiDecode, MarginsCursorStyleAndCharacterPath) {
  // The final byte s depends on its parameters: bare, it saves the cursor; with a number, it sets
  // the left and right margins. After a space, q needs a number and refuses to go without one,
  // whereas k falls back to the implementation default. The path's second number defaults to 0,
  // and a third is refused.
  run({
      {"\x1b[r", {csi_of(Cursor::SetTopAndBottomMargins{{1}, {kMaxOneBased}})}},
      {"\x1b[5;0r", {csi_of(Cursor::SetTopAndBottomMargins{{5}, {kMaxOneBased}})}},
      {"\x1b[;9r", {csi_of(Cursor::SetTopAndBottomMargins{{1}, {9}})}},
      {"\x1b[5;r", {unspecified({I(5), P(';')}, 'r')}},
      {"\x1b[5;0s", {csi_of(Cursor::SetLeftAndRightMargins{{5}, {kMaxOneBased}})}},
      {"\x1b[3s", {csi_of(Cursor::SetLeftAndRightMargins{{3}, {kMaxOneBased}})}},
      {"\x1b[s", {csi_of(Cursor::SaveCursor{})}},
      {"\x1b[ q", {unspecified({P(' ')}, 'q')}},
      {"\x1b[2 q", {csi_of(Cursor::CursorStyle{CursorStyle::SteadyBlock})}},
      {"\x1b[7 q", {unspecified({I(7), P(' ')}, 'q')}},
      {"\x1b[2 k", {csi_of(CSI::SelectCharacterPath{CharacterPath::RightToLeftOrBottomToTop, 0})}},
      {"\x1b[ k", {csi_of(CSI::SelectCharacterPath{CharacterPath::ImplementationDefault, 0})}},
      {"\x1b[1;5 k",
       {csi_of(CSI::SelectCharacterPath{CharacterPath::LeftToRightOrTopToBottom, 5})}},
      {"\x1b[3 k", {unspecified({I(3), P(' ')}, 'k')}},
      {"\x1b[1;5;7 k", {unspecified({I(1), P(';'), I(5), P(';'), I(7), P(' ')}, 'k')}},
  });
}

// In a reply to c, the first number after '?' picks the device class and the rest list its
// attributes. An unknown attribute such as 99 is kept inside the reply, but an unknown class such
// as 65 makes the whole sequence unspecified.
TEST(CsiDecode, DeviceQueriesAndReplies) {
  using A = DeviceAttributeCode;
  // Requests accept 0 or no number as the same thing and refuse others, so >0c passes and >1c does
  // not. Status requests have no default: a bare n is refused. In the graphics rows the numbers
  // are item, action and values; the empty one in 2;0;;600;400 is skipped. An unknown item 0 is
  // kept, while a missing action is refused.
  run({
      {"\x1b[c", {csi_of(Device::RequestPrimaryDeviceAttributes{})}},
      {"\x1b[0c", {csi_of(Device::RequestPrimaryDeviceAttributes{})}},
      {"\x1b[>c", {csi_of(Device::RequestSecondaryDeviceAttributes{})}},
      {"\x1b[>0c", {csi_of(Device::RequestSecondaryDeviceAttributes{})}},
      {"\x1b[=c", {csi_of(Device::RequestTertiaryDeviceAttributes{})}},
      {"\x1b[>1c", {unspecified({P('>'), I(1)}, 'c')}},
      {"\x1b[?62;1;6;99c",
       {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt220{
           {{A::Columns132, A::SelectiveErase, DeviceAttribute::Unspecified{I(99)}}}}})}},
      {"\x1b[?62c", {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt220{}})}},
      {"\x1b[?64;4c",
       {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt420{{{A::SixelGraphics}}}})}},
      {"\x1b[?6c", {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt102{}})}},
      {"\x1b[?1;2c",
       {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt100WithAdvancedVideoOption{}})}},
      {"\x1b[?1;0c", {csi_of(Device::DeviceAttributes{DeviceAttributes::Vt101WithNoOptions{}})}},
      {"\x1b[?65c", {unspecified({P('?'), I(65)}, 'c')}},
      {"\x1b[6n", {csi_of(Cursor::RequestActivePositionReport{})}},
      {"\x1b[5n", {csi_of(Device::StatusReport{})}},
      {"\x1b[n", {unspecified({}, 'n')}},
      {"\x1b[?6n", {unspecified({P('?'), I(6)}, 'n')}},
      {"\x1b[!p", {csi_of(Device::SoftReset{})}},
      {"\x1b[>q", {csi_of(Device::RequestTerminalNameAndVersion{})}},
      {"\x1b[>0q", {csi_of(Device::RequestTerminalNameAndVersion{})}},
      {"\x1b[>1q", {unspecified({P('>'), I(1)}, 'q')}},
      {"\x1b[x", {csi_of(Device::RequestTerminalParameters{0})}},
      {"\x1b[1x", {csi_of(Device::RequestTerminalParameters{1})}},
      {"\x1b[2x", {unspecified({I(2)}, 'x')}},
      {"\x1b[?1;1;256S",
       {csi_of(Device::XtSmGraphics{{XtSmGraphicsItem::NumberOfColorRegisters{}, 1, {256}}})}},
      {"\x1b[?2;0;;600;400S",
       {csi_of(Device::XtSmGraphics{{XtSmGraphicsItem::SixelGraphicsGeometry{}, 0, {600, 400}}})}},
      {"\x1b[?0;1S", {csi_of(Device::XtSmGraphics{{XtSmGraphicsItem::Unspecified{0}, 1, {}}})}},
      {"\x1b[?1S", {unspecified({P('?'), I(1)}, 'S')}},
  });
}

// The first number packs the button with flags: 4 is shift, 8 alt, 16 control, 32 motion and 64
// the higher buttons. So 20 is 16 + 4, the first button with control and shift, and 74 is 64 + 8 +
// 2, the sixth button with alt. The final byte tells a press, M, from a release, m.
TEST(CsiDecode, MouseReports) {
  using B = MouseReportButton;
  using input_types::Modifiers;
  // Motion combined with a release is refused for 32, but 35, motion with no button held, gives
  // None. 96 is 64 + 32, motion of a higher button, which has no report value. Coordinates are cut
  // to 16 bits instead of being refused: 70000 - 65536 is 4464.
  run({
      {"\x1b[<0;10;5M", {csi_of(MouseReport::SGR1006{10, 5, B::Button1Press, Modifiers::NONE})}},
      {"\x1b[<20;1;1m",
       {csi_of(MouseReport::SGR1006{1, 1, B::Button1Release, Modifiers::SHIFT | Modifiers::CTRL})}},
      {"\x1b[<32;1;1m", {unspecified({P('<'), I(32), P(';'), I(1), P(';'), I(1)}, 'm')}},
      {"\x1b[<34;1;1M", {csi_of(MouseReport::SGR1006{1, 1, B::Button3Drag, Modifiers::NONE})}},
      {"\x1b[<35;2;3M", {csi_of(MouseReport::SGR1006{2, 3, B::None, Modifiers::NONE})}},
      {"\x1b[<3;2;3m", {csi_of(MouseReport::SGR1006{2, 3, B::None, Modifiers::NONE})}},
      {"\x1b[<74;2;3M", {csi_of(MouseReport::SGR1006{2, 3, B::Button6Press, Modifiers::ALT})}},
      {"\x1b[<67;2;3m", {csi_of(MouseReport::SGR1006{2, 3, B::Button7Release, Modifiers::NONE})}},
      {"\x1b[<96;2;3M", {unspecified({P('<'), I(96), P(';'), I(2), P(';'), I(3)}, 'M')}},
      {"\x1b[<0;70000;1M",
       {csi_of(MouseReport::SGR1006{4464, 1, B::Button1Press, Modifiers::NONE})}},
      {"\x1b[<0;1M", {unspecified({P('<'), I(0), P(';'), I(1)}, 'M')}},
  });
}

// Sizes arrive as height and then width, but the values hold the width first: 8;24;80 becomes 80
// by 24. Swapping them would go unnoticed by the compiler, as both have the same type.
TEST(CsiDecode, WindowOperationsAndChecksum) {
  // A missing size stays absent, while a missing move coordinate becomes 0. Some numbers change
  // meaning with their arguments: 6 alone lowers the window, but 6;16;8 reports a cell 8 wide and
  // 16 high. The checksum rows need the '*' before y; missing trailing coordinates read as 1, and
  // numbers past the sixth are ignored.
  run({
      {"\x1b[8;24;80t", {csi_of(Window::ResizeWindowCells{80, 24})}},
      {"\x1b[8t", {csi_of(Window::ResizeWindowCells{std::nullopt, std::nullopt})}},
      {"\x1b[8;;80t", {csi_of(Window::ResizeWindowCells{80, std::nullopt})}},
      {"\x1b[4;600;800t", {csi_of(Window::ResizeWindowPixels{800, 600})}},
      {"\x1b[3;10t", {csi_of(Window::MoveWindow{10, 0})}},
      {"\x1b[6t", {csi_of(Window::LowerWindow{})}},
      {"\x1b[6;16;8t", {csi_of(Window::ReportCellSizePixelsResponse{8, 16})}},
      {"\x1b[14;2t", {csi_of(Window::ReportWindowSizePixels{})}},
      {"\x1b[14t", {csi_of(Window::ReportTextAreaSizePixels{})}},
      {"\x1b[13;2t", {csi_of(Window::ReportTextAreaPosition{})}},
      {"\x1b[13;1t", {unspecified({I(13), P(';'), I(1)}, 't')}},
      {"\x1b[9;3t", {csi_of(Window::MaximizeWindowHorizontally{})}},
      {"\x1b[9t", {unspecified({I(9)}, 't')}},
      {"\x1b[10;2t", {csi_of(Window::ToggleFullScreen{})}},
      {"\x1b[22;0;0t", {csi_of(Window::PushIconAndWindowTitle{})}},
      {"\x1b[23;2t", {csi_of(Window::PopWindowTitle{})}},
      {"\x1b[22t", {unspecified({I(22)}, 't')}},
      {"\x1b[12t", {unspecified({I(12)}, 't')}},
      {"\x1b[t", {unspecified({}, 't')}},
      {"\x1b[;1t", {unspecified({P(';'), I(1)}, 't')}},
      {"\x1b[1;1;2;3*y", {csi_of(Window::ChecksumRectangularArea{1, 1, {2}, {3}, {1}, {1}})}},
      {"\x1b[7;0;1;2;3;4;5;6*y",
       {csi_of(Window::ChecksumRectangularArea{7, 0, {1}, {2}, {3}, {4}})}},
      {"\x1b[;1*y", {unspecified({P(';'), I(1), P('*')}, 'y')}},
      {"\x1b[1;1y", {unspecified({I(1), P(';'), I(1)}, 'y')}},
  });
}

// The final byte u serves two features. Bare, it restores the cursor; with a prefix it works on
// keyboard state: '>' pushes, '=' sets, '<' pops, and '?' queries, or reports when a number
// follows. A number without a prefix is refused.
TEST(CsiDecode, ProgressiveKeyboardProtocol) {
  using F = input_types::KeyboardProtocolFlags;
  // Unknown flag bits are dropped: 33 is 32 + 1, and only the 1 remains. A number that needs more
  // than 16 bits, 65536, is refused instead. A pop without a count removes one entry, and a set
  // mode of 4 is out of range.
  run({
      {"\x1b[u", {csi_of(Cursor::RestoreCursor{})}},
      {"\x1b[>1u",
       {csi_of(
           Keyboard::PushKittyState{F::DISAMBIGUATE_ESCAPE_CODES, KittyKeyboardMode::AssignAll})}},
      {"\x1b[>u", {csi_of(Keyboard::PushKittyState{F::NONE, KittyKeyboardMode::AssignAll})}},
      {"\x1b[=31;3u",
       {csi_of(Keyboard::SetKittyState{F::from_bits(31), KittyKeyboardMode::ClearSpecified})}},
      {"\x1b[=1;4u", {unspecified({P('='), I(1), P(';'), I(4)}, 'u')}},
      {"\x1b[5u", {unspecified({I(5)}, 'u')}},
      {"\x1b[>33u",
       {csi_of(
           Keyboard::PushKittyState{F::DISAMBIGUATE_ESCAPE_CODES, KittyKeyboardMode::AssignAll})}},
      {"\x1b[>65536u", {unspecified({P('>'), I(65536)}, 'u')}},
      {"\x1b[<u", {csi_of(Keyboard::PopKittyState{1})}},
      {"\x1b[<3u", {csi_of(Keyboard::PopKittyState{3})}},
      {"\x1b[?u", {csi_of(Keyboard::QueryKittySupport{})}},
      {"\x1b[?5u", {csi_of(Keyboard::ReportKittyState{F::from_bits(5)})}},
  });
}

TEST(CsiDecode, UnknownFinalBytesKeepEveryParameter) {
  // Each of these final bytes has no rule for the parameters ?1;2.
  for (char final : std::string("NOQUV[\\]^_iovwz{|}~")) {
    const std::string bytes = std::string("\x1b[?1;2") + final;
    // Exactly one value is expected, with '?' and ';' among its items. Splitting it per number, as
    // the mode sequences do, would lose what a caller needs to reproduce the sequence.
    EXPECT_EQ(decode_csi(bytes), std::vector<CSI>{unspecified({P('?'), I(1), P(';'), I(2)}, final)})
        << escaped(bytes);
  }
}

// Calls the parser directly to pass true for the flag. Two parameters are used because 1;2 is
// refused for A, so the unspecified path is reached.
TEST(CsiDecode, UnspecifiedKeepsTheTruncationFlag) {
  const std::vector<CsiParam> params{I(1), P(';'), I(2)};
  auto values = CSI::parse(params, true, 'A').collect();
  ASSERT_EQ(values.size(), 1u);
  // Stops the test before the lines below dereference the pointer.
  ASSERT_NE(values[0].unspecified(), nullptr);
  EXPECT_TRUE(values[0].unspecified()->parameters_truncated);
  EXPECT_EQ(values[0].unspecified()->params, params);
}

// Pulls values by hand instead of collecting them. The 1 gives bold, its ';' is skipped, and the
// 4, with no ':' after it, is a single underline that uses up the list.
TEST(CsiDecode, ParserIsLazyAndEndsAfterAValueThatDidNotAdvance) {
  const std::vector<CsiParam> params{I(1), P(';'), I(4)};
  auto parser = CSI::parse(params, false, 'm');
  EXPECT_EQ(parser.next(), kBold);
  EXPECT_EQ(parser.next(), csi_of(Sgr::Underline{cell::Underline::Single}));
  EXPECT_EQ(parser.next(), std::nullopt);
  // Asked again past the end, to check that the parser stays finished and does not start over or
  // yield a reset for the empty rest.
  EXPECT_EQ(parser.next(), std::nullopt);
}

// Pins the exact text. A variant with one unnamed value prints it in parentheses, one with named
// fields prints them in braces.
TEST(CsiDecode, DiagnosticTextNamesVariantsAndFields) {
  EXPECT_EQ(kBold.debug_string(), "Sgr(Intensity(Bold))");
  EXPECT_EQ(csi_of(Cursor::Up{5}).debug_string(), "Cursor(Up(5))");
  EXPECT_EQ(csi_of(Cursor::Position{{1}, {2}}).debug_string(),
            "Cursor(Position { line: OneBased { value: 1 }, col: OneBased { value: 2 } })");
  // The inner Code(...) shows that the mode number was recognised; an unknown one would print as
  // Unspecified with its number.
  EXPECT_EQ(csi_of(Mode::SetDecPrivateMode{DecPrivateModeCode::BracketedPaste}).debug_string(),
            "Mode(SetDecPrivateMode(Code(BracketedPaste)))");
  EXPECT_EQ(csi_of(Sgr::Foreground{ColorSpec::palette(3)}).debug_string(),
            "Sgr(Foreground(PaletteIndex(3)))");
  // Items print by kind, so the byte '?' and the integer 5 cannot be confused.
  EXPECT_EQ(unspecified({P('?'), I(5)}, 'W').debug_string(),
            "Unspecified(Unspecified { params: [P(?), Integer(5)], parameters_truncated: false, "
            "control: 'W' })");
  // Optional fields print as Some or None, which keeps an absent height apart from a height of 0.
  EXPECT_EQ(csi_of(Window::ResizeWindowCells{80, std::nullopt}).debug_string(),
            "Window(ResizeWindowCells { width: Some(80), height: None })");
}

}  // namespace
}  // namespace escape_parser::csi
