// Input events, lines and cells, images, render changes and alerts, byte
// by byte, with the bounds that a peer's bytes meet.

#include <gtest/gtest.h>

#include "codec/body/body.h"
#include "codec/payloads/alert-payloads.h"
#include "codec/payloads/image-payloads.h"
#include "codec/payloads/input-payloads.h"
#include "codec/payloads/line-payloads.h"
#include "codec/payloads/render-payloads.h"
#include "codec/tests/wire-test-support.h"

namespace codec {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using testing::refusal;
using testing::wire_case;

// The hex of a 32-byte hash filled with `b`. Each byte has its space in front, so the text can
// follow another hex string directly.
std::string hash_bytes(std::uint8_t b) {
  std::string out;
  for (int i = 0; i < 32; ++i) out += fmt::format(" {:02X}", b);
  return out;
}

TEST(InputPayloads, EventsHaveTheirBytes) {
  using KeyEvent = input_types::term_keys::KeyEvent;
  // Integers are sent seven bits at a time, lowest group first, with the top bit set while more
  // follow: 0xE9 is E9 01, 0x1F600 is 80 EC 07 and 300 is AC 02. Signed values keep their sign in
  // the last group, so -1 is the single byte 7F. A variant starts with its index, such as 3B for
  // `Function`.
  testing::check_wire_cases({
      wire_case("a with ctrl", KeyEvent{KeyCode::Char('a'), Modifiers::CTRL}, "00 61 08"),
      wire_case("e acute", KeyEvent{KeyCode::Char(0xE9), Modifiers::NONE}, "00 E9 01 00"),
      wire_case("emoji", KeyEvent{KeyCode::Char(0x1F600), Modifiers::NONE}, "00 80 EC 07 00"),
      wire_case("F5 with shift", KeyEvent{KeyCode::Function(5), Modifiers::SHIFT}, "3B 05 02"),
      wire_case("paste end", KeyEvent{KeyCode::Kind::InternalPasteEnd, Modifiers::NONE}, "59 00"),
      wire_case("unnamed modifier bits", KeyEvent{KeyCode::Char('a'), Modifiers::from_bits(0x402)},
                "00 61 82 08"),
      wire_case("enter", SendKeyDown{2, {KeyCode::Char(KeyCode::kEnter), Modifiers::NONE}, {300}},
                "02 08 00 AC 02"),
      wire_case("left press", term::MouseEvent{term::MouseEventKind::Press, 10, 3, 4, -1,
                                               term::MouseButton::left(), Modifiers::NONE},
                "00 0A 03 04 7F 00 00"),
      wire_case("wheel up", term::MouseButton::wheel(term::MouseButton::Kind::WheelUp, 1), "03 01"),
      wire_case("no button", term::MouseButton::none(), "07"),
      wire_case("written bytes", WriteToPane{1, {0x1B, 0x5B, 0x41}}, "01 03 1B 5B 41"),
      wire_case("nothing written", WriteToPane{1, {}}, "01 00"),
      wire_case("paste", SendPaste{1, "hi"}, "01 02 68 69"),
  });
  // The index cases send the first number that no variant has; for keys, `InternalPasteEnd` above
  // is 0x59, or 89, the last of the 90. Of the others, 80 B0 03 is 0xD800, the first surrogate, 80
  // 80 44 is 0x110000, one past the last code point, and 80 80 04 is 65536, one more than 16 bits
  // hold.
  testing::check_refusals({
      refusal<KeyCode>("key 90", "5A", "invalid value: integer `90`, expected variant index 0 <= i < 90"),
      refusal<term::MouseButton>("button 8", "08",
                                 "invalid value: integer `8`, expected variant index 0 <= i < 8"),
      refusal<term::MouseEventKind>("kind 3", "03",
                                    "invalid value: integer `3`, expected variant index 0 <= i < 3"),
      refusal<KeyCode>("surrogate", "00 80 B0 03", "Invalid char encoding"),
      refusal<KeyCode>("beyond unicode", "00 80 80 44", "Invalid char encoding"),
      refusal<Modifiers>("modifiers 65536", "80 80 04", "NumberOutOfRange"),
  });
  // A time one minute ahead, as another machine's clock may give, counts as 0 ms ago; in unsigned
  // numbers a plain subtraction would wrap to a huge value.
  EXPECT_EQ(millis_since(unix_millis_now() + 60000), 0u);
}

// `a` has blank attributes and `b` palette colour 1, under one Output zone over both cells. Only
// `seqno` varies, and `kTwoCellLine` holds the bytes for 7.
surface::Line two_cells(std::uint64_t seqno) {
  cell::CellAttributes indexed;
  indexed.set_foreground(cell::ColorAttribute::palette(1));
  surface::VecStorage storage;
  storage.cells.push_back(cell::Cell::new_grapheme("a", {}));
  storage.cells.push_back(cell::Cell::new_grapheme("b", indexed));
  return surface::Line::from_parts(std::move(storage), {{cell::SemanticType::Output, {0, 2}}}, seqno,
                                   surface::LineBits());
}

// In order: 00 for plain storage and 02 cells; `a` with four zero bytes of attributes; `b` with 01
// 01 for palette colour 1; one zone, Output from 0 to 2; seqno 7; no flags.
const std::string kTwoCellLine = "00 02 01 61 00 00 00 00 01 62 00 01 01 00 00 01 00 00 02 07 00";

TEST(LinePayloads, LinesAndCellsHaveTheirBytes) {
  SerializedLines one_line;
  one_line.lines.emplace_back(5, two_cells(7));
  cell::CellAttributes true_colour;
  true_colour.set_foreground(cell::ColorAttribute::true_color_with_palette_fallback({1, 0, 0, 1}, 2));
  // Row numbers are signed, so -2 is 7E. A true colour does not fit a cell's short colour fields:
  // these stay 00, and 01 announces a longer record with four little-endian floats, 1.0 being 00
  // 00 80 3F, followed by the fallback 02. The lines reply ends in two empty lists, its links and
  // images.
  testing::check_wire_cases({
      wire_case("blank cell", cell::Cell::blank(), "01 20 00 00 00 00"),
      wire_case("two-cell line", two_cells(7), kTwoCellLine),
      wire_case("lines reply", GetLinesResponse{3, std::move(one_line)}, "03 01 05 " + kTwoCellLine + " 00 00"),
      wire_case("rows 10 to 20", GetLines{3, {{10, 20}}}, "03 01 0A 14"),
      wire_case("rows -2 to 0", GetLines{3, {{-2, 0}}}, "03 01 7E 00"),
      wire_case("no rows", GetLines{3, {}}, "03 00"),
      wire_case("plain link", cell::Hyperlink{{}, "u", false}, "00 01 75 00"),
      wire_case("default colour", cell::ColorAttribute::default_color(), "03"),
      wire_case("true colour cell", cell::Cell::new_grapheme("x", true_colour),
                "01 78 00 00 00 01 00 00 03 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 80 3F 02 03"),
  });
}

TEST(LinePayloads, ClusteredLinesCarryTheirDoubleWideCells) {
  // 01 (clustered), "ab", no wide cells, one cluster of width 2, len 2, no
  // last width; zone Output 0..2, seqno 3, no flags.
  const std::string clustered = "01 02 61 62 00 01 02 00 00 00 00 02 00 01 00 00 02 03 00";
  auto bytes = testing::hex(clustered);
  PayloadReader in(bytes);
  auto line = decode_value<surface::Line>(in);
  ASSERT_TRUE(line) << line.error().text();
  EXPECT_EQ(testing::to_hex(testing::encode_bytes(*line)), clustered);
  EXPECT_EQ(line->as_str().into_string(), "ab");

  // Wide cells 5, 1, 5 in a line of 6: a set of 6 bits, sent again ascending.
  auto wide = testing::hex("01 06 61 62 63 64 65 66 03 05 01 05 01 06 00 00 00 00 06 00 00 03 00");
  PayloadReader wide_in(wide);
  auto wide_line = decode_value<surface::Line>(wide_in);
  ASSERT_TRUE(wide_line) << wide_line.error().text();
  const auto& storage = std::get<surface::ClusteredLine>(wide_line->storage());
  ASSERT_NE(storage.is_double_wide(), nullptr);
  EXPECT_EQ(storage.is_double_wide()->len(), 6u);
  // The set has folded the repeated 5, which leaves a count of 2, then 1 and 5. The spaces around
  // the pattern keep the match on byte borders.
  EXPECT_NE(testing::to_hex(testing::encode_bytes(*wide_line)).find(" 02 01 05 "), std::string::npos);

  // The index comes before the line's length on the wire, so it can only be judged once the
  // length, 0A, has been read. Nine groups of seven zero bits and a final 1 make 2^63, far too
  // large to size a bit set from.
  testing::check_refusals({
      // An index of 2^63 in a line of 10 cells: refused before any set is made.
      refusal<surface::Line>("wide index 2^63", "01 00 01 80 80 80 80 80 80 80 80 80 01 00 0A 00 00 00 00",
                             "double-wide index 9223372036854775808 is outside the line of 10 cells"),
      refusal<surface::Line>("last width 0", "01 00 00 00 00 01 00 00 00 00",
                             "invalid value: integer `0`, expected a nonzero u8"),
      refusal<surface::Line>("storage 2", "02",
                             "invalid value: integer `2`, expected variant index 0 <= i < 2"),
  });
}

TEST(LinePayloads, CellsComputeTheirWidthAndSpacesWhatCannotShow) {
  // The text is written by hand, so that the decoder meets it just as a peer could send it. Empty
  // text and control characters each become one space.
  for (const char* text : {"", "\t", "\r\n", "\x7F"}) {
    PayloadWriter out;
    out.write_string(text);
    ASSERT_TRUE(encode_value(out, cell::CellAttributes()));
    auto bytes = out.take_bytes();
    PayloadReader in(bytes);
    auto c = decode_value<cell::Cell>(in);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->str(), " ") << testing::to_hex(bytes);
  }
  // No width is sent with a cell, so the decoder works out 2 from the text alone.
  auto wide = testing::encode_bytes(cell::Cell::new_grapheme("世", {}));
  PayloadReader in(wide);
  EXPECT_EQ(decode_value<cell::Cell>(in)->width(), 2u);
}

TEST(LinePayloads, LinksAreLiftedByRunAndSharedAgainAfterwards) {
  // `twin` equals `link` but is another object, which lets the test tell comparison by content
  // from comparison by pointer.
  auto link = std::make_shared<const cell::Hyperlink>(cell::Hyperlink{{}, "https://a/", false});
  auto twin = std::make_shared<const cell::Hyperlink>(*link);
  cell::CellAttributes linked;
  linked.set_hyperlink(link);
  cell::CellAttributes other;
  other.set_hyperlink(twin);
  surface::Line line = surface::Line::from_text("abcdefghij", {}, 1);
  auto cells = line.cells_mut();
  for (int x : {0, 1, 2, 3, 4, 6, 7}) cells[x].attrs_mut().set_hyperlink(link);
  cells[8].attrs_mut().set_hyperlink(twin);  // equal contents, another object
  cells[9].attrs_mut().attach_image(std::make_unique<cell::ImageCell>(cell::ImageCell{
      {0, 0}, {1, 1},
      std::make_shared<cell::ImageData>(cell::ImageDataType::encoded_file({1, 2, 3})), 0, 0, 0, 0, 0,
      std::nullopt, std::nullopt}));
  surface::Line next = surface::Line::from_text("xy", linked, 1);

  SerializedLines::Lines lines;
  lines.emplace_back(1000, std::move(line));
  lines.emplace_back(1001, std::move(next));
  SerializedLines sent = SerializedLines::from_lines(std::move(lines));
  std::vector<std::string> runs;
  for (const LineHyperlink& entry : sent.hyperlinks) runs.push_back(to_text(entry.coords));
  // A run ends at a cell without a link, at a different link object and at the end of its line. So
  // 6..8 and 8..9 stay apart although their links are equal, and cell 5 splits the first run from
  // the second. `line_idx` counts lines within this message from 0, so 1 stands for row 1001.
  EXPECT_EQ(runs, (std::vector<std::string>{"[CellCoordinates { line_idx: 0, cols: 0..5 }]",
                                            "[CellCoordinates { line_idx: 0, cols: 6..8 }]",
                                            "[CellCoordinates { line_idx: 0, cols: 8..9 }]",
                                            "[CellCoordinates { line_idx: 1, cols: 0..2 }]"}));
  // An image, in contrast, is filed under the row itself, 1000, so the two kinds of `line_idx`
  // must not be mixed up.
  ASSERT_EQ(sent.images.size(), 1u);
  EXPECT_EQ(sent.images[0].line_idx, 1000);
  EXPECT_EQ(sent.images[0].cell_idx, 9u);
  for (auto& [row, sent_line] : sent.lines) {
    for (const cell::Cell& c : sent_line.cells_mut()) {
      EXPECT_EQ(c.attrs().hyperlink(), nullptr);
      EXPECT_FALSE(c.attrs().images());
    }
  }

  auto bytes = testing::encode_bytes(sent);
  PayloadReader in(bytes);
  auto received = decode_value<SerializedLines>(in);
  ASSERT_TRUE(received);
  received->hyperlinks.push_back(LineHyperlink{cell::Hyperlink{}, {{2, {0, 1}}, {0, {5, 3}}, {0, {7, 7}}, {1, {0, 9}}}});
  auto [back, images] = SerializedLines::into_lines(std::move(*received));
  EXPECT_EQ(images.size(), 1u);
  auto first = back[0].second.cells_mut();
  ASSERT_NE(first[0].attrs().hyperlink(), nullptr);
  EXPECT_EQ(*first[0].attrs().hyperlink(), *link);
  // Sharing is rebuilt for each listed run: cells 0 and 4 point to one object, while cell 6
  // belongs to another entry and gets its own, although all three held `link` before sending.
  EXPECT_EQ(first[0].attrs().hyperlink(), first[4].attrs().hyperlink());
  EXPECT_EQ(first[5].attrs().hyperlink(), nullptr);
  EXPECT_NE(first[6].attrs().hyperlink(), first[0].attrs().hyperlink());
  EXPECT_NE(first[8].attrs().hyperlink(), first[7].attrs().hyperlink());
  EXPECT_EQ(back[1].second.cells_mut()[1].attrs().hyperlink()->uri, "https://a/");
}

TEST(ImagePayloads, ImagesHaveTheirBytesAndMatchTheirDimensions) {
  GetImageCell request{1, -1, 2, {}};
  request.data_hash.fill(0x11);
  cell::Rgba8 rgba{{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, {}};
  rgba.hash.fill(0x22);
  testing::check_wire_cases({
      wire_case("image request", request, "01 7F 02" + hash_bytes(0x11)),
      wire_case("no data", GetImageCellResponse{3, std::nullopt}, "03 00"),
      wire_case("empty file", cell::ImageDataType::encoded_file({}), "00 00"),
      wire_case("three-byte file", cell::ImageDataType::encoded_file({7, 8, 9}), "00 03 07 08 09"),
      wire_case("2x1 pixels", cell::ImageDataType(rgba), "02 08 01 02 03 04 05 06 07 08 02 01" + hash_bytes(0x22)),
  });
  // Three frames with two durations; each frame has the 4 bytes that 1 by 1 pixels need, so only
  // the counts disagree. `short_rgba` is one byte short of the 16 that 2 by 2 pixels need.
  cell::AnimRgba8 anim{1, 1, {{0, 1}, {0, 2}}, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}, {{}, {}, {}}};
  cell::Rgba8 short_rgba{std::vector<std::uint8_t>(15), 2, 2, {}};
  const std::string mismatch = "image data does not match its dimensions";
  for (auto [label, data] : std::vector<std::pair<std::string, cell::ImageDataType>>{
           {"2x2 of 15 bytes", cell::ImageDataType(short_rgba)},
           {"3 frames, 2 durations", cell::ImageDataType(anim)}}) {
    // Encoding lets the bad shape through, so it is decoding that must refuse it.
    auto bytes = testing::encode_bytes(data);
    PayloadReader in(bytes);
    auto decoded = decode_value<cell::ImageDataType>(in);
    EXPECT_EQ(decoded ? "decoded" : decoded.error().text(), mismatch) << label;
  }
  // The first case is no refusal: its expected text `decoded` means success. 80 DE A0 CB 05 is
  // 1,500,000,000 nanoseconds, from which one second is carried over. In the second case the
  // seconds are already 2^64 - 1, and the second carried from 1,000,000,000 nanoseconds no longer
  // fits.
  testing::check_refusals({
      refusal<cell::FrameDuration>("1.5 billion nanoseconds carry", "01 80 DE A0 CB 05", "decoded"),
      refusal<cell::FrameDuration>("carry overflow", "FF FF FF FF FF FF FF FF FF 01 80 94 EB DC 03",
                                   "overflow deserializing Duration"),
      refusal<cell::TextureCoordinate>("NaN", "00 00 C0 7F 00 00 00 00", "FloatIsNan"),
      refusal<cell::ImageDataType>("index 4", "04", "invalid value: integer `4`, expected variant index 0 <= i < 4"),
      refusal<SerializedImageCell>("padding 65536", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" +
                                       hash_bytes(0) + " 00 80 80 04",
                                   "NumberOutOfRange"),
  });
  auto carried = testing::hex("01 80 DE A0 CB 05");
  PayloadReader in(carried);
  auto duration = decode_value<cell::FrameDuration>(in);
  ASSERT_TRUE(duration);
  EXPECT_EQ(duration->secs, 2u);
  EXPECT_EQ(duration->nanos, 500000000u);
}

TEST(RenderAndAlertPayloads, RecordsHaveTheirBytes) {
  using term::Alert;
  // An optional value is 00 when absent, and 01 followed by the value when present, so no limit
  // (00) and a limit of 0 (01 00) stay different. The tab title has that 01 in front of its
  // length; the window title, which is not optional, does not.
  testing::check_wire_cases({
      wire_case("changes for 300", GetPaneRenderChanges{300}, "AC 02"),
      wire_case("regex", mux::Pattern{mux::Pattern::Kind::Regex, "a+b"}, "03 03 61 2B 62"),
      wire_case("no limit", SearchScrollbackRequest{1, {}, {0, 0}, std::nullopt}, "01 00 00 00 00 00"),
      wire_case("limit 0", SearchScrollbackRequest{1, {}, {0, 0}, 0}, "01 00 00 00 00 01 00"),
      wire_case("erase", EraseScrollbackRequest{1, mux::ScrollbackEraseMode::ScrollbackAndViewport},
                "01 01"),
      wire_case("no results", SearchScrollbackResponse{}, "00"),
      wire_case("bell", NotifyAlert{3, Alert(Alert::Bell{})}, "03 00"),
      wire_case("toast", Alert(Alert::ToastNotification{std::nullopt, "hi", true}), "01 00 02 68 69 01"),
      wire_case("icon title", Alert(Alert::IconTitleChanged{}), "03 00"),
      wire_case("tab title", Alert(Alert::TabTitleChanged{"t"}), "05 01 01 74"),
      wire_case("window title", Alert(Alert::WindowTitleChanged{"t"}), "04 01 74"),
      wire_case("user var", Alert(Alert::SetUserVar{"a", "b"}), "07 01 61 01 62"),
      wire_case("progress 50%", Alert(Alert::Progress{term::Progress::percentage(50)}), "09 01 32"),
      wire_case("progress none", Alert(Alert::Progress{term::Progress::none()}), "09 00"),
      wire_case("progress error", Alert(Alert::Progress{term::Progress::error(255)}), "09 02 FF"),
      wire_case("clipboard", SetClipboard{1, std::nullopt, term::ClipboardSelection::PrimarySelection},
                "01 00 01"),
  });
  // The bound in each variant message is the number of variants, so adding one changes the text
  // expected here. A palette must bring 256 entries, hence a count of 00 is refused, and a bool
  // byte may only be 00 or 01.
  testing::check_refusals({
      refusal<Alert>("alert 10", "0A", "invalid value: integer `10`, expected variant index 0 <= i < 10"),
      refusal<term::Progress>("progress 4", "04", "invalid value: integer `4`, expected variant index 0 <= i < 4"),
      refusal<SetClipboard>("selection 2", "01 00 02", "invalid value: integer `2`, expected variant index 0 <= i < 2"),
      refusal<EraseScrollbackRequest>("erase 2", "01 02", "invalid value: integer `2`, expected variant index 0 <= i < 2"),
      refusal<term::ColorPalette>("no colours", "00", "Palette256 size mismatch"),
      refusal<mux::RenderableDimensions>("reverse video 2", "00 00 00 00 00 60 00 00 02",
                                         "Invalid Bool Encoding"),
  });
  auto palette = testing::encode_bytes(term::ColorPalette::default_palette());
  EXPECT_EQ(palette.size(), 4242u);
  // 80 02 is 256, the number of palette entries that follow.
  EXPECT_EQ(testing::to_hex(std::span(palette).first(2)), "80 02");
}

}  // namespace
}  // namespace codec

namespace codec {
namespace {

// Clustered lines whose parts disagree with each other, as a peer may send
// them: decoding either refuses them or gives a line that every reader of
// lines can walk.
// Cells are read straight from memory where their bytes allow and field by
// field otherwise; a line that mixes both, with runs of equal attributes
// around the cells that leave that path, reads the same either way.
TEST(LinePayloads, CellsOutsideTheCommonFormReadAsTheirBytesSay) {
  const std::string head = "00 06 ";                           // plain storage of 6 cells
  const std::string tail = " 00 00 00";                        // no zones, seqno 0, no flags
  const std::string italic_red = "80 01 01 01 00 00";          // italic, foreground 1
  // `c` spells the same 128 as 80 01, only with groups of zero bits added, and `e` needs the
  // longer record for its link. Both have ordinary cells before and after them, so the reader must
  // change its way of reading and back again.
  const std::string cells =
      "01 61 " + italic_red +                                  // a
      " 01 62 " + italic_red +                                 // b, the same attributes
      " 01 63 80 81 80 80 80 00 01 01 00 00" +                 // c, italic in six bytes
      " 01 64 " + italic_red +                                 // d
      " 01 65 00 00 00 01 01 00 01 75 00 00 03 03 03" +        // e, a link "u"
      " 01 66 00 00 00 00";                                    // f, blank attributes
  auto bytes = testing::hex(head + cells + tail);
  PayloadReader in(bytes);
  auto line = decode_value<surface::Line>(in);
  ASSERT_TRUE(line) << line.error().text();
  // Nothing may be left over: a reader that advanced by a wrong count would leave bytes here or
  // fail sooner.
  EXPECT_TRUE(in.ahead().empty());
  auto decoded = line->cells_mut();
  ASSERT_EQ(decoded.size(), 6u);
  cell::CellAttributes red;
  red.set_italic(true).set_foreground(cell::ColorAttribute::palette(1));
  for (std::size_t x : {0u, 1u, 2u, 3u}) {
    EXPECT_EQ(decoded[x].str(), std::string(1, static_cast<char>('a' + x)));
    EXPECT_EQ(decoded[x].attrs(), red) << x;
  }
  ASSERT_NE(decoded[4].attrs().hyperlink(), nullptr);
  EXPECT_EQ(decoded[4].attrs().hyperlink()->uri, "u");
  EXPECT_EQ(decoded[5].attrs(), cell::CellAttributes());
  // Sent again, every cell takes its shortest form.
  auto again = testing::to_hex(testing::encode_bytes(*line));
  // Passing the expected text through `hex` and `to_hex` evens out its spacing. Only `c` differs
  // from the input, now written as 80 01.
  EXPECT_EQ(again, testing::to_hex(testing::hex(
                       head + "01 61 " + italic_red + " 01 62 " + italic_red + " 01 63 " + italic_red +
                       " 01 64 " + italic_red + " 01 65 00 00 00 01 01 00 01 75 00 00 03 03 03" +
                       " 01 66 00 00 00 00" + tail)));

  // Three of these lines go wrong after a cell with the common attributes, and the error must
  // still name the exact fault. In C3 28, C3 opens a two-byte character that 28 cannot continue.
  testing::check_refusals({
      refusal<surface::Line>("colour 2 after a run",
                             head + "01 61 " + italic_red + " 01 62 " + italic_red + " 01 63 80 01 02",
                             "invalid value: integer `2`, expected variant index 0 <= i < 2"),
      refusal<surface::Line>("bad text after a run", head + "01 61 " + italic_red + " 02 C3 28 00 00 00 00",
                             "InvalidUtf8Encoding"),
      refusal<surface::Line>("cut inside a run", head + "01 61 " + italic_red + " 01 62 80 01 01",
                             "failed to fill whole buffer"),
      refusal<surface::Line>("record tag 2", head + "01 61 00 00 00 02", "InvalidTagEncoding"),
  });
}

// A compressed body is read through pieces of decompressed bytes: cells
// that straddle two pieces come out as they went in.
TEST(LinePayloads, ManyLinesSurviveACompressedBody) {
  SerializedLines::Lines lines;
  for (int row = 0; row < 120; ++row) {
    surface::Line line = surface::Line::with_width(0, 1);
    for (std::size_t x = 0; x < 80; ++x) {
      cell::CellAttributes attrs;
      // Ranges from 0 to 250/251. As 251 and 80 share no factor, neighbouring rows get different
      // shades in the same column.
      const float shade = static_cast<float>((row * 80 + x) % 251) / 251.0f;
      // Six cells in true colour alternate with six in palette colours, and some hold the two-byte
      // `é`. Cell lengths on the wire thus vary, so the borders between pieces can fall at
      // different places within a cell.
      if ((x / 6) % 2 == 0) {
        attrs.set_foreground(cell::ColorAttribute::true_color_with_default_fallback({shade, 0.5f, 1, 1}));
      } else {
        attrs.set_foreground(cell::ColorAttribute::palette(static_cast<std::uint8_t>(x % 16)));
      }
      line.set_cell(x, x % 7 == 3 ? cell::Cell::new_grapheme("é", attrs)
                                  : cell::Cell::new_ascii(static_cast<char>('a' + x % 26), attrs),
                    1);
    }
    lines.emplace_back(row, std::move(line));
  }
  const GetLinesResponse sent{4, SerializedLines{lines, {}, {}}};
  auto body = serialize(sent);
  ASSERT_TRUE(body) << body.error().to_string();
  // A plain body would not pass through decompressed pieces at all, and the comparison below would
  // then prove nothing about them.
  ASSERT_TRUE(body->is_compressed);
  auto received = deserialize<GetLinesResponse>(body->bytes, true);
  ASSERT_TRUE(received) << received.error().to_string();
  ASSERT_EQ(received->lines.lines.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(received->lines.lines[i].first, lines[i].first);
    ASSERT_TRUE(received->lines.lines[i].second == lines[i].second) << "line " << i;
  }
}

TEST(LinePayloads, ClusteredLinesWhosePartsDisagreeAreSafeToUse) {
  // In each body the text, the runs, the wide cells and `len` do not agree. In the last one, cell
  // 1 is wide but `len` is 2, so its second column would lie beyond the end of the line.
  const std::vector<std::string> bodies{
      "01 00 00 01 0A 00 00 00 00 0A 00 00 01 00",           // no text, one run of 10, len 10
      "01 03 61 62 63 00 00 0A 00 00 01 00",                 // text, no runs, len 10
      "01 03 61 62 63 00 01 01 00 00 00 00 01 00 00 01 00",  // 3 graphemes, run of 1, len 1
      "01 01 61 00 01 FF FF 03 00 00 00 00 02 00 00 01 00",  // run wider than len
      "01 02 61 62 01 01 01 02 00 00 00 00 02 01 02 00 01 00",  // wide last cell, width 2
  };
  for (const std::string& body : bodies) {
    auto bytes = testing::hex(body);
    PayloadReader in(bytes);
    auto line = decode_value<surface::Line>(in);
    // Either outcome passes, and nothing is asserted about which one happens. An accepted line
    // then goes through each reader below, with `as_str` once more after `cells_mut`, since
    // mutable access may change how a line is stored.
    if (!line) continue;
    (void)line->as_str();
    (void)line->debug_string();
    (void)line->len();
    (void)testing::encode_bytes(*line);
    (void)line->cells_mut();
    (void)line->as_str();
  }
}

}  // namespace
}  // namespace codec
