/*
 * Holds encode_line and decode_line to exact bytes, to each other and to fixed error texts, then
 * checks the LEB128 Writer and Reader beneath them. A line travels in one of two forms, plain with
 * cell after cell or clustered with text plus attribute runs, and both end with zones, seqno and
 * bits. Valid lines go through encode and back; hand-written bodies go straight to decode_line,
 * which may repair them or refuse them.
 */
#include <gtest/gtest.h>

#include "surface/line/line-payload.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses EXPECT because ASSERT needs a function that returns void. A failed encoding is reported
// here and yields an empty vector, so the calling test runs on.
Bytes encode(const Line& line) {
  auto bytes = encode_line(line);
  EXPECT_TRUE(bytes.has_value()) << bytes.error().to_string();
  return bytes ? *bytes : Bytes{};
}

Line plain_ab(std::uint64_t seqno) {
  Line line = Line::with_width(0, seqno);
  line.write_grapheme(0, "a", 1, {}, seqno);
  line.write_grapheme(1, "b", 1, testing::fg(1), seqno);
  return Line::from_parts(line.storage(), {ZoneRange{cell::SemanticType::Output, {0, 2}}}, seqno,
                          LineBits());
}

TEST(LinePayloadTest, PlainLineBytes) {
  // 0x00 picks the plain form and 0x02 counts the cells. "a" is length, text, attribute bits,
  // foreground, background and a flag for rarer attributes: 01 61 00 00 00 00. "b" has palette
  // foreground 1, so its colour takes two bytes, 01 01. One zone follows (type 0, columns 0 to 2),
  // then seqno 7 and bits 0.
  const Bytes expected = {0x00, 0x02, 0x01, 0x61, 0x00, 0x00, 0x00, 0x00, 0x01, 0x62, 0x00,
                          0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x07, 0x00};
  const Line line = plain_ab(7);
  EXPECT_EQ(encode(line), expected);
  auto decoded = decode_line(expected);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
  EXPECT_EQ(*decoded, line);
  EXPECT_EQ(decoded->zones(), line.zones());
}

TEST(LinePayloadTest, ClusteredLineBytes) {
  // After form 0x01 come the text, an empty wide-column list, one run of width 2 with four
  // attribute bytes, the length 2 and a 0x00 for "no last cell width", which reads back as 0.
  // Zones, seqno 3 and bits close the body.
  const Bytes expected = {0x01, 0x02, 0x61, 0x62, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00,
                          0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x03, 0x00};
  auto decoded = decode_line(expected);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
  EXPECT_TRUE(decoded->is_compressed());
  EXPECT_EQ(decoded->as_str(), "ab");
  EXPECT_EQ(decoded->seqno(), 3u);
  EXPECT_EQ(std::get<ClusteredLine>(decoded->storage()).last_cell_width(), 0);
  EXPECT_EQ(encode(*decoded), expected);
}

TEST(LinePayloadTest, BlankCellIsSixBytes) {
  Line line = Line::with_width(1, 0);
  const Bytes bytes = encode(line);
  // Skips the form byte and the cell count to reach the single cell.
  const Bytes cell_bytes(bytes.begin() + 2, bytes.begin() + 8);
  EXPECT_EQ(cell_bytes, (Bytes{0x01, 0x20, 0x00, 0x00, 0x00, 0x00}));
}

TEST(LinePayloadTest, ReceivedControlTextsBecomeSpaces) {
  for (const Bytes& text :
       {Bytes{0x00}, Bytes{0x01, 0x09}, Bytes{0x02, 0x0d, 0x0a}, Bytes{0x01, 0x7f}}) {
    Bytes body = {0x00, 0x01};
    body.insert(body.end(), text.begin(), text.end());
    // Completes the cell with foreground palette 2, then gives no zones, seqno 0 and bits 0. The
    // colour must survive although the text is replaced.
    body.insert(body.end(), {0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00});
    auto decoded = decode_line(body);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
    EXPECT_EQ(decoded->as_str(), " ");
    EXPECT_EQ(decoded->cells_mut()[0].attrs(), testing::fg(2));
  }
}

// The received list may be unsorted and hold duplicates. It becomes a bit set over the line's 6
// columns, so 5, 1, 5 is sent again as the count 2 and then 1, 5, which starts after 9 bytes of
// form, length and text.
TEST(LinePayloadTest, WideColumnsAreRebuiltAndSentSorted) {
  // "a中中" with the double-wide list 5, 1, 5 (len 6 leaves room for 5).
  const Bytes body = {0x01, 0x07, 'a',  0xe4, 0xb8, 0xad, 0xe4, 0xb8, 0xad, 0x03, 0x05, 0x01, 0x05,
                      0x01, 0x06, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x02, 0x00, 0x00, 0x00};
  auto decoded = decode_line(body);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
  const auto& c = std::get<ClusteredLine>(decoded->storage());
  ASSERT_NE(c.is_double_wide(), nullptr);
  EXPECT_EQ(c.is_double_wide()->len(), 6u);
  EXPECT_EQ(c.is_double_wide()->ones(), (std::vector<std::size_t>{1, 5}));
  const Bytes again = encode(*decoded);
  const Bytes wide_part(again.begin() + 9, again.begin() + 12);
  EXPECT_EQ(wide_part, (Bytes{0x02, 0x01, 0x05}));
}

TEST(LinePayloadTest, RoundTripsBothFormsWithLinksAndColours) {
  cell::CellAttributes fancy;
  fancy.set_foreground(
      cell::ColorAttribute::true_color_with_palette_fallback({0.5f, 0.25f, 1, 1}, 9));
  fancy.set_background(cell::ColorAttribute::true_color_with_default_fallback({0, 0, 0, 0.5f}));
  fancy.set_underline_color(cell::ColorAttribute::palette(4));
  fancy.set_italic(true);
  fancy.set_hyperlink(std::make_shared<const cell::Hyperlink>(
      cell::Hyperlink{{{"id", "1"}, {"x", "y"}}, "https://example.com/a;b", false}));

  Line line = Line::with_width(0, 42);
  line.write_grapheme(0, "x", 1, fancy, 42);
  line.write_grapheme(1, "中", 2, {}, 42);
  line.write_grapheme(3, "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, testing::fg(7), 42);
  line.set_last_cell_was_wrapped(true, 42);
  line.set_bits(LineBits(LineBits::HAS_HYPERLINK | LineBits::RTL | LineBits::BIDI_ENABLED));
  (void)line.semantic_zones();

  for (bool compressed : {false, true}) {
    Line source = line.clone();
    if (compressed) source.compress_for_scrollback();
    auto decoded = decode_line(encode(source));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
    EXPECT_EQ(*decoded, source);
    EXPECT_EQ(decoded->zones(), source.zones());
    EXPECT_EQ(decoded->is_compressed(), compressed);
    EXPECT_EQ(decoded->get_appdata(), nullptr);
  }
}

// The encoder replaces text that is not UTF-8, whereas the decoder refuses it with
// InvalidUtf8Encoding. Without the replacement the line could be sent but not read back.
TEST(LinePayloadTest, IllFormedCellTextGoesOutAsReplacementCharacter) {
  Line line = Line::with_width(0, 1);
  line.write_grapheme(0, "\xff", 1, {}, 1);
  auto decoded = decode_line(encode(line));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().to_string();
  EXPECT_EQ(decoded->as_str(), "\uFFFD");
}

TEST(LinePayloadTest, BytesAfterTheLineAreIgnored) {
  Bytes body = encode(plain_ab(1));
  body.push_back(0xff);
  EXPECT_TRUE(decode_line(body).has_value());
}

struct BadCase {
  const char* name;
  Bytes body;
  // Compared with the whole innermost message, not searched for in it.
  const char* root;
};

TEST(LinePayloadTest, MalformedInputFailsWithTheReason) {
  // Most bodies stop at or soon after the bad value, so a decoder that read past it would report a
  // short buffer instead. "storage index 2^32" encodes 2^32 + 1, which cut to 32 bits would pass
  // as the clustered form. Column 2^64 - 1 would wrap to 0 if a range check added one to it.
  // "forged cell count" claims 2^42 cells and must run out of input, not reserve memory for them.
  const BadCase cases[] = {
      {"empty", {}, "failed to fill whole buffer"},
      {"storage index 2", {0x02}, "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {"storage index 2^32", {0x01 | 0x80, 0x80, 0x80, 0x80, 0x10}, "NumberOutOfRange"},
      {"string past the end", {0x00, 0x01, 0x05, 0x61, 0x62}, "failed to fill whole buffer"},
      {"invalid utf-8", {0x00, 0x01, 0x02, 0xc3, 0x28, 0, 0, 0, 0, 0, 0, 0}, "InvalidUtf8Encoding"},
      {"fat tag 2", {0x00, 0x01, 0x01, 0x61, 0x00, 0x00, 0x00, 0x02}, "InvalidTagEncoding"},
      {"small colour index 2",
       {0x00, 0x01, 0x01, 0x61, 0x00, 0x02},
       "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {"implicit flag 2",
       {0x00, 0x01, 0x01, 0x61, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x75, 0x02},
       "Invalid Bool Encoding"},
      {"colour index 4",
       {0x00, 0x01, 0x01, 0x61, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04},
       "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {"image placements",
       {0x00, 0x01, 0x01, 0x61, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01},
       "image placements inside a line are not accepted; placements travel beside the lines"},
      {"semantic type 3",
       {0x00, 0x00, 0x01, 0x03, 0, 0, 0, 0},
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {"bits 0x10000", {0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0x04}, "NumberOutOfRange"},
      {"cluster width 2^16", {0x01, 0x00, 0x00, 0x01, 0x80, 0x80, 0x04}, "NumberOutOfRange"},
      {"len 2^32", {0x01, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x80, 0x10}, "NumberOutOfRange"},
      {"last width 0",
       {0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00},
       "invalid value: integer `0`, expected a nonzero u8"},
      {"wide column outside",
       {0x01, 0x01, 0x61, 0x01, 0x09, 0x00, 0x01, 0x00},
       "double-wide column 9 is not inside the line of 1 columns"},
      {"huge wide column",
       {0x01, 0x00, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x05,
        0x00},
       "double-wide column 18446744073709551615 is not inside the line of 5 columns"},
      {"leb overflow",
       {0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02},
       "LEB128 Overflow"},
      {"forged cell count",
       {0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
       "failed to fill whole buffer"},
  };
  for (const BadCase& c : cases) {
    auto decoded = decode_line(c.body);
    ASSERT_FALSE(decoded.has_value()) << c.name;
    EXPECT_EQ(decoded.error().root_message(), c.root)
        << c.name << ": " << decoded.error().to_string();
    EXPECT_NE(decoded.error().to_string().find("decoding a line"), std::string::npos) << c.name;
  }
}

TEST(LinePayloadTest, CellsWithPlacementsAreNotEncoded) {
  auto data = std::make_shared<cell::ImageData>(cell::ImageDataType::placeholder());
  cell::CellAttributes attrs;
  attrs.attach_image(std::make_unique<cell::ImageCell>(cell::ImageCell{
      cell::TextureCoordinate(0, 0), cell::TextureCoordinate(1, 1), data, 0, 0, 0, 0, 0, {}, {}}));
  Line line = Line::with_width(3, 1);
  // The image sits in the last of three cells, so the error has to name column 2 and not just the
  // first column.
  line.set_cell(2, testing::cell_of("i", attrs), 1);
  auto encoded = encode_line(line);
  ASSERT_FALSE(encoded.has_value());
  EXPECT_NE(encoded.error().to_string().find("column 2"), std::string::npos)
      << encoded.error().to_string();
}

TEST(PayloadIoTest, LebForms) {
  payload::Writer out;
  out.uvar(0);
  out.uvar(300);
  out.uvar(~std::uint64_t{0});
  out.svar(-1);
  out.svar(64);
  out.svar(-65);
  out.svar(std::numeric_limits<std::int64_t>::min());
  // 300 is 2 * 128 + 44, hence ac 02. Signed values end once the top payload bit of the last byte
  // matches the sign: 64 sets that bit in its low seven, so it needs a further 00, and -65 becomes
  // bf 7f. The smallest int64 takes nine 0x80 bytes for 63 zero bits, then 7f.
  const Bytes expected = {0x00, 0xac, 0x02, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                          0xff, 0xff, 0x01, 0x7f, 0xc0, 0x00, 0xbf, 0x7f, 0x80, 0x80,
                          0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7f};
  EXPECT_EQ(out.bytes(), expected);

  payload::Reader in(expected);
  EXPECT_EQ(*in.uvar64(), 0u);
  EXPECT_EQ(*in.uvar64(), 300u);
  EXPECT_EQ(*in.uvar64(), ~std::uint64_t{0});
  EXPECT_EQ(*in.svar64(), -1);
  EXPECT_EQ(*in.svar64(), 64);
  EXPECT_EQ(*in.svar64(), -65);
  EXPECT_EQ(*in.svar64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(in.remaining(), 0u);

  // A longer spelling than needed is accepted: 80 00 is still 0.
  const Bytes padded = {0x80, 0x00};
  payload::Reader pad(padded);
  EXPECT_EQ(*pad.uvar64(), 0u);

  // Ten bytes already carry all 64 bits. On overflow the reader still consumes the number up to
  // its final byte, leaving nothing behind.
  const Bytes eleven = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01};
  payload::Reader drain(eleven);
  EXPECT_EQ(drain.uvar64().error().root_message(), "LEB128 Overflow");
  EXPECT_EQ(drain.remaining(), 0u);

  // With no final byte, running out of input is reported in place of the overflow.
  const Bytes cut = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  payload::Reader short_in(cut);
  EXPECT_EQ(short_in.uvar64().error().root_message(), "failed to fill whole buffer");
}

}  // namespace
}  // namespace surface
