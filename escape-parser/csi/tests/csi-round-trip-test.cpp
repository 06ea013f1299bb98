// Decoding the byte form of a value gives the value back, for a generated
// set covering every variant (the few values whose byte form means something
// else are tested in csi-encode-test.cpp).

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/tests/sequence-decoder.h"

namespace escape_parser::csi {
namespace {

using cell::ColorSpec;
using input_types::KeyboardProtocolFlags;
using input_types::Modifiers;
using testing::csi_of;
using testing::I;
using testing::P;

// Chosen for the places where writing or reading a number may change: 1 is the count that short
// forms leave out, 9 and 10 straddle the step to two digits, 65536 no longer fits 16 bits, and
// 4294967295 is the largest 32-bit value, which also serves as the open end of a margin.
constexpr std::array<std::uint32_t, 6> kCounts{1, 2, 9, 10, 65536, 4294967295u};

// Builds a colour from byte components, so that each one lies exactly on a 1/255 step. Only such
// colours can survive the trip through bytes: 0.5 is written as 127, just like 127/255, so the two
// could not both come back.
ColorSpec true_color(int r, int g, int b, int a) {
  auto unit = [](int v) { return static_cast<float>(v) / 255.0f; };
  return ColorSpec::true_color({unit(r), unit(g), unit(b), unit(a)});
}

// Takes the generator by reference, so each draw advances the caller's sequence.
void add_sgr(std::vector<CSI>& out, std::mt19937& rng) {
  out.push_back(csi_of(Sgr::Reset{}));
  for (auto v : {cell::Intensity::Normal, cell::Intensity::Bold, cell::Intensity::Half}) {
    out.push_back(csi_of(Sgr::Intensity{v}));
  }
  // The casts here and below count on enumerators numbered from 0 without gaps. The bounds are
  // written by hand, so a new enumerator is covered only after its bound is raised.
  for (int u = 0; u < 6; ++u)
    out.push_back(csi_of(Sgr::Underline{static_cast<cell::Underline>(u)}));
  for (int b = 0; b < 3; ++b) out.push_back(csi_of(Sgr::Blink{static_cast<cell::Blink>(b)}));
  for (int a = 0; a < 3; ++a)
    out.push_back(csi_of(Sgr::VerticalAlign{static_cast<cell::VerticalAlign>(a)}));
  for (bool on : {true, false}) {
    out.push_back(csi_of(Sgr::Italic{on}));
    out.push_back(csi_of(Sgr::Inverse{on}));
    out.push_back(csi_of(Sgr::Invisible{on}));
    out.push_back(csi_of(Sgr::StrikeThrough{on}));
    out.push_back(csi_of(Sgr::Overline{on}));
  }
  // Alternate fonts stop at 9 and skip 0 because numbers without a sequence of their own, such as
  // 0 and 12, are written as the primary font and would not come back as themselves.
  out.push_back(csi_of(Sgr::Font{Font::primary()}));
  for (std::uint8_t n = 1; n <= 9; ++n) out.push_back(csi_of(Sgr::Font{Font::alternate_font(n)}));

  std::vector<ColorSpec> colors{ColorSpec::default_color()};
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  // The range takes in both the short codes and the indexed form.
  for (int i = 0; i < 256; ++i) colors.push_back(ColorSpec::palette(static_cast<std::uint8_t>(i)));
  // Each edge gives one opaque colour and one with alpha below 255, so both the form without alpha
  // and the one with it are exercised. For edge 255 the second alpha becomes 0, as 255 would make
  // that colour opaque too.
  for (int edge : {0, 1, 127, 128, 254, 255}) {
    colors.push_back(true_color(edge, 255 - edge, edge, 255));
    colors.push_back(true_color(edge, edge, 255 - edge, edge == 255 ? 0 : edge));
  }
  // Every component value once in each position, and random mixes.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int v = 0; v < 256; ++v) {
    colors.push_back(true_color(v, byte(rng), byte(rng), 255));
    colors.push_back(true_color(byte(rng), v, byte(rng), byte(rng)));
    colors.push_back(true_color(byte(rng), byte(rng), v, v));
  }
  // The same colours go through all three targets, since each has its own codes: palette 1 has a
  // short form as a foreground but is written 58:5:1 for an underline.
  for (const ColorSpec& c : colors) {
    out.push_back(csi_of(Sgr::Foreground{c}));
    out.push_back(csi_of(Sgr::Background{c}));
    out.push_back(csi_of(Sgr::UnderlineColor{c}));
  }
}

void add_cursor_and_edit(std::vector<CSI>& out) {
  for (std::uint32_t n : kCounts) {
    const OneBased o{n};
    // One value per count-taking variant. Including n = 1 checks that a left-out count is read
    // back as 1.
    for (CSI v : {csi_of(Cursor::BackwardTabulation{n}),
                  csi_of(Cursor::CharacterAbsolute{o}),
                  csi_of(Cursor::CharacterPositionAbsolute{o}),
                  csi_of(Cursor::CharacterPositionBackward{n}),
                  csi_of(Cursor::CharacterPositionForward{n}),
                  csi_of(Cursor::LinePositionAbsolute{n}),
                  csi_of(Cursor::LinePositionBackward{n}),
                  csi_of(Cursor::LinePositionForward{n}),
                  csi_of(Cursor::ForwardTabulation{n}),
                  csi_of(Cursor::NextLine{n}),
                  csi_of(Cursor::PrecedingLine{n}),
                  csi_of(Cursor::Left{n}),
                  csi_of(Cursor::Down{n}),
                  csi_of(Cursor::Right{n}),
                  csi_of(Cursor::Up{n}),
                  csi_of(Cursor::LineTabulation{n}),
                  csi_of(Edit::DeleteCharacter{n}),
                  csi_of(Edit::DeleteLine{n}),
                  csi_of(Edit::EraseCharacter{n}),
                  csi_of(Edit::InsertCharacter{n}),
                  csi_of(Edit::InsertLine{n}),
                  csi_of(Edit::ScrollDown{n}),
                  csi_of(Edit::ScrollUp{n}),
                  csi_of(Edit::Repeat{n})}) {
      out.push_back(v);
    }
    // Pairs every count with every other and with itself, which covers each mix of default and
    // explicit parameters, and shows up swapped ones when n and m differ.
    for (std::uint32_t m : kCounts) {
      out.push_back(csi_of(Cursor::Position{o, {m}}));
      out.push_back(csi_of(Cursor::CharacterAndLinePosition{o, {m}}));
      out.push_back(csi_of(Cursor::ActivePositionReport{o, {m}}));
      out.push_back(csi_of(Cursor::SetTopAndBottomMargins{o, {m}}));
      // The full range 1 to kMaxOneBased is written as a bare CSI s, which decodes as SaveCursor.
      // The top and bottom margins need no such exception, because their bare form ends in r.
      if (n != 1 || m != kMaxOneBased)
        out.push_back(csi_of(Cursor::SetLeftAndRightMargins{o, {m}}));
    }
  }
  for (int i = 0; i < 6; ++i)
    out.push_back(csi_of(Cursor::TabulationClear{static_cast<TabulationClear>(i)}));
  for (int i = 0; i < 7; ++i) {
    out.push_back(csi_of(Cursor::TabulationControl{static_cast<CursorTabulationControl>(i)}));
    out.push_back(csi_of(Cursor::CursorStyle{static_cast<CursorStyle>(i)}));
  }
  out.push_back(csi_of(Cursor::RequestActivePositionReport{}));
  out.push_back(csi_of(Cursor::SaveCursor{}));
  out.push_back(csi_of(Cursor::RestoreCursor{}));
  for (int i = 0; i < 3; ++i) out.push_back(csi_of(Edit::EraseInLine{static_cast<EraseInLine>(i)}));
  for (int i = 0; i < 4; ++i)
    out.push_back(csi_of(Edit::EraseInDisplay{static_cast<EraseInDisplay>(i)}));
}

void add_modes(std::vector<CSI>& out) {
  std::vector<DecPrivateMode> dec;
  // The counter is wider than the 16-bit mode number: a 16-bit one would wrap after 65535 and loop
  // forever.
  for (std::uint32_t n = 0; n <= 65535; ++n) {
    if (dec_private_mode_code(static_cast<std::uint16_t>(n)))
      dec.push_back(DecPrivateMode::from_number(static_cast<std::uint16_t>(n)));
  }
  // Pins how many numbers have a named mode, so adding or dropping one means changing this count
  // as well. Without it, a mode lost from the lookup would silently drop out of the generated set.
  EXPECT_EQ(dec.size(), 34u);
  // These have to be numbers that the scan above does not find, as they are expected back as
  // Unspecified and not as a named mode.
  for (std::uint16_t n : {0, 9, 1234, 65535}) dec.push_back(DecPrivateMode::Unspecified{n});
  for (const DecPrivateMode& m : dec) {
    out.push_back(csi_of(Mode::SetDecPrivateMode{m}));
    out.push_back(csi_of(Mode::ResetDecPrivateMode{m}));
    out.push_back(csi_of(Mode::SaveDecPrivateMode{m}));
    out.push_back(csi_of(Mode::RestoreDecPrivateMode{m}));
    out.push_back(csi_of(Mode::QueryDecPrivateMode{m}));
  }
  std::vector<TerminalMode> ansi;
  // from_number picks the representation for each number, so the expected value is built by number
  // and not by enumerator name.
  for (std::uint16_t n : {2, 4, 8, 12, 20, 25, 0, 3, 34, 65535})
    ansi.push_back(TerminalMode::from_number(n));
  for (const TerminalMode& m : ansi) {
    out.push_back(csi_of(Mode::SetMode{m}));
    out.push_back(csi_of(Mode::ResetMode{m}));
    out.push_back(csi_of(Mode::QueryMode{m}));
  }
  for (auto r : {XtermKeyModifierResource::Keyboard, XtermKeyModifierResource::CursorKeys,
                 XtermKeyModifierResource::FunctionKeys, XtermKeyModifierResource::OtherKeys}) {
    // An empty value and 0 are distinct and must stay so: the empty one is written with nothing
    // after the separator, as in "4;m". The last value, 1 shifted by 40, checks that more than 32
    // bits survive.
    for (std::optional<std::int64_t> v :
         {std::optional<std::int64_t>(), std::optional<std::int64_t>(0),
          std::optional<std::int64_t>(2), std::optional<std::int64_t>(1LL << 40)}) {
      out.push_back(csi_of(Mode::XtermKeyMode{r, v}));
    }
    out.push_back(csi_of(Mode::QueryXtermKeyMode{r}));
  }
}

void add_device(std::vector<CSI>& out) {
  DeviceAttributeFlags all;
  // Collects every attribute code below 100 into one long list, so a new code in that range is
  // picked up without a change here.
  for (std::int64_t n = 0; n < 100; ++n) {
    if (auto code = device_attribute_code(n)) all.attributes.emplace_back(*code);
  }
  // 99 lies inside the scanned range, so it must remain a number without a code. The colon checks
  // that an entry which is not a number keeps its place in the list.
  all.attributes.emplace_back(DeviceAttribute::Unspecified{I(99)});
  all.attributes.emplace_back(DeviceAttribute::Unspecified{P(':')});
  for (const DeviceAttributeFlags& flags : {DeviceAttributeFlags{}, all}) {
    out.push_back(csi_of(Device::DeviceAttributes{DeviceAttributes::Vt220{flags}}));
    out.push_back(csi_of(Device::DeviceAttributes{DeviceAttributes::Vt320{flags}}));
    out.push_back(csi_of(Device::DeviceAttributes{DeviceAttributes::Vt420{flags}}));
  }
  out.push_back(csi_of(Device::DeviceAttributes{DeviceAttributes::Vt100WithAdvancedVideoOption{}}));
  out.push_back(csi_of(Device::DeviceAttributes{DeviceAttributes::Vt101WithNoOptions{}}));
  out.push_back(csi_of(Device::DeviceAttributes{DeviceAttributes::Vt102{}}));
  out.push_back(csi_of(Device::SoftReset{}));
  out.push_back(csi_of(Device::RequestPrimaryDeviceAttributes{}));
  out.push_back(csi_of(Device::RequestSecondaryDeviceAttributes{}));
  out.push_back(csi_of(Device::RequestTertiaryDeviceAttributes{}));
  out.push_back(csi_of(Device::StatusReport{}));
  out.push_back(csi_of(Device::RequestTerminalNameAndVersion{}));
  for (std::int64_t item : {1, 2, 3, 0, 4, 99}) {
    for (std::int64_t action : {0, 1, 4}) {
      // The braces make lists of no, one and two elements; {256} is a single element of value 256,
      // not 256 elements. With six items and three actions this gives 54 values.
      for (const std::vector<std::int64_t>& values :
           {std::vector<std::int64_t>{}, {256}, {600, 400}}) {
        out.push_back(
            csi_of(Device::XtSmGraphics{{XtSmGraphicsItem::from_number(item), action, values}}));
      }
    }
  }
}

void add_mouse(std::vector<CSI>& out) {
  // SUPER is left out because the byte form does not carry it: a report with SHIFT and SUPER is
  // written like one with SHIFT alone and would come back without SUPER.
  const std::array<Modifiers, 4> mods{Modifiers::NONE, Modifiers::SHIFT,
                                      Modifiers::ALT | Modifiers::CTRL,
                                      Modifiers::SHIFT | Modifiers::ALT | Modifiers::CTRL};
  for (int b = 0; b < 18; ++b) {
    for (Modifiers m : mods) {
      // Halving gives y a different value from x except at 0, so swapped coordinates are noticed:
      // 65535 pairs with 32767, and 1 with 0. SGR1016 is absent because its bytes decode as
      // SGR1006.
      for (std::uint16_t xy : {0, 1, 65535}) {
        out.push_back(csi_of(MouseReport::SGR1006{xy, static_cast<std::uint16_t>(xy / 2),
                                                  static_cast<MouseReportButton>(b), m}));
      }
    }
  }
}

void add_window(std::vector<CSI>& out) {
  using W = Window;
  // Each operation is wrapped in W so that the braced list has a single element type, which the
  // loop needs to deduce its range.
  for (W w : {W(W::DeIconify{}),
              W(W::Iconify{}),
              W(W::RaiseWindow{}),
              W(W::LowerWindow{}),
              W(W::RefreshWindow{}),
              W(W::RestoreMaximizedWindow{}),
              W(W::MaximizeWindow{}),
              W(W::MaximizeWindowVertically{}),
              W(W::MaximizeWindowHorizontally{}),
              W(W::UndoFullScreenMode{}),
              W(W::ChangeToFullScreenMode{}),
              W(W::ToggleFullScreen{}),
              W(W::ReportWindowState{}),
              W(W::ReportWindowPosition{}),
              W(W::ReportTextAreaPosition{}),
              W(W::ReportTextAreaSizePixels{}),
              W(W::ReportWindowSizePixels{}),
              W(W::ReportScreenSizePixels{}),
              W(W::ReportCellSizePixels{}),
              W(W::ReportTextAreaSizeCells{}),
              W(W::ReportScreenSizeCells{}),
              W(W::ReportIconLabel{}),
              W(W::ReportWindowTitle{}),
              W(W::PushIconAndWindowTitle{}),
              W(W::PushIconTitle{}),
              W(W::PushWindowTitle{}),
              W(W::PopIconAndWindowTitle{}),
              W(W::PopIconTitle{}),
              W(W::PopWindowTitle{})}) {
    out.push_back(CSI(w));
  }
  // A missing size and a size of 0 are different values, so both are present, alone and combined
  // with each other.
  const std::array<std::optional<std::int64_t>, 4> sizes{std::nullopt, 0, 24, 1LL << 40};
  for (auto a : sizes) {
    for (auto b : sizes) {
      out.push_back(csi_of(W::ResizeWindowPixels{a, b}));
      out.push_back(csi_of(W::ResizeWindowCells{a, b}));
      out.push_back(csi_of(W::ReportCellSizePixelsResponse{a, b}));
      // MoveWindow gets plain numbers here, so a missing size is replaced by 0 for the first and 7
      // for the second. This repeats some pairs, which does no harm.
      out.push_back(csi_of(W::MoveWindow{a.value_or(0), b.value_or(7)}));
    }
  }
  for (std::uint32_t n : kCounts) {
    // The two calls put n in different positions. With n = 9 the first holds 0, 1, 9, 2, 9, 4 and
    // the second 9, 9, 1, 9, 1, 9.
    out.push_back(csi_of(W::ChecksumRectangularArea{0, 1, {n}, {2}, {n}, {4}}));
    out.push_back(csi_of(W::ChecksumRectangularArea{n, n, {1}, {n}, {1}, {n}}));
  }
}

void add_keyboard_and_path(std::vector<CSI>& out) {
  // Runs through all 32 combinations of the five lowest flag bits, including none set, and joins
  // each with every mode listed below.
  for (std::uint16_t f = 0; f <= 31; ++f) {
    const auto flags = KeyboardProtocolFlags::from_bits(f);
    out.push_back(csi_of(Keyboard::ReportKittyState{flags}));
    for (auto mode : {KittyKeyboardMode::AssignAll, KittyKeyboardMode::SetSpecified,
                      KittyKeyboardMode::ClearSpecified}) {
      out.push_back(csi_of(Keyboard::SetKittyState{flags, mode}));
      out.push_back(csi_of(Keyboard::PushKittyState{flags, mode}));
    }
  }
  for (std::uint32_t n : {0u, 1u, 5u, 4294967295u})
    out.push_back(csi_of(Keyboard::PopKittyState{n}));
  out.push_back(csi_of(Keyboard::QueryKittySupport{}));
  for (int p = 0; p < 3; ++p) {
    // A count of 0 is dropped when writing the default path, which leaves only " k", and must be
    // read back as 0. With a count of 4 that same path is written as 0;4.
    for (std::int64_t n : {0LL, 1LL, 5LL, 1LL << 50}) {
      out.push_back(csi_of(CSI::SelectCharacterPath{static_cast<CharacterPath>(p), n}));
    }
  }
}

// Sequences that must stay generic. If one of these is ever given a typed value, it has to be
// replaced here, since decoding would then no longer return Unspecified.
void add_unspecified(std::vector<CSI>& out) {
  out.push_back(testing::unspecified({I(5)}, 'z'));
  out.push_back(testing::unspecified({P('?'), I(1), P(';'), I(2)}, 'N'));
  out.push_back(testing::unspecified({I(1), P(';'), I(2), P('$')}, 'w'));
  out.push_back(testing::unspecified({}, 'i'));
}

TEST(CsiRoundTrip, DecodingTheByteFormGivesTheValueBack) {
  // The fixed seed lets a failing run be repeated with the same build. The colours may differ
  // between compilers and standard libraries, because neither the order in which arguments are
  // evaluated nor the distribution's algorithm is fixed.
  std::mt19937 rng(20240601);
  std::vector<CSI> values;
  add_sgr(values, rng);
  add_cursor_and_edit(values);
  add_modes(values);
  add_device(values);
  add_mouse(values);
  add_window(values);
  add_keyboard_and_path(values);
  add_unspecified(values);

  // Counts values by variant index, starting from zero, to prove below that the set has no gaps.
  std::array<std::size_t, std::variant_size_v<CSI::Variant>> per_variant{};
  for (const CSI& value : values) {
    ++per_variant[value.code()];
    const std::string bytes = value.to_string();
    const auto decoded = testing::decode_csi(bytes);
    // Comparing whole lists also checks that the bytes decode to exactly one sequence. ASSERT
    // leaves the test at the first mismatch, so the coverage check after the loop is reached only
    // when every value came back.
    ASSERT_EQ(decoded, std::vector<CSI>{value})
        << testing::escaped(bytes) << "\n  value:   " << value.debug_string()
        << "\n  decoded: " << testing::debug_list(decoded);
  }
  // A variant added to CSI without a value in one of the add functions fails here, and the printed
  // index tells which one it is.
  for (std::size_t code = 0; code < per_variant.size(); ++code)
    EXPECT_GT(per_variant[code], 0u) << code;
}

}  // namespace
}  // namespace escape_parser::csi
