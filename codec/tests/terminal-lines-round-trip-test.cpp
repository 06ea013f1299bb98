// Lines that the terminal model made from real output (true colour, wide
// CJK, an emoji ZWJ sequence, emoji made wide by VS16, OSC 8 links, an
// image placement) cross the wire and come back equal cell by cell, their
// links shared again, and with the text they had.

#include <gtest/gtest.h>

#include "codec/payloads/line-payloads.h"
#include "codec/tests/wire-test-support.h"
#include "term/terminal/terminal.h"

namespace codec {
namespace {

TEST(TerminalLinesRoundTrip, LinesComeBackEqualCellByCell) {
  term::TerminalSize size;
  size.rows = 5;
  size.cols = 40;
  auto terminal = term::Terminal::create(size, term::default_terminal_configuration(), "Corvane",
                                         "test", term::discarding_sink());
  ASSERT_TRUE(terminal) << terminal.error().to_string();
  (*terminal)->advance_bytes(
      "\x1b[38;2;255;128;0mtrue colour\x1b[0m \x1b[44m世界\x1b[0m\r\n"
      "family \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 done\r\n"
      "\x1b]8;id=x;https://example.com/\x1b\\link\x1b]8;;\x1b\\ and \x1b]8;;https://b/\x1b\\b\x1b]8;;\x1b\\\r\n"
      "[\xE2\x9D\xA4\xEF\xB8\x8F]X [\xE2\x98\xBA\xEF\xB8\x8F]Y end\r\n");
  const term::Screen& screen = (*terminal)->active_screen();
  EXPECT_EQ(screen.visible_line(3).as_str().view().substr(0, 24),
            "[\xE2\x9D\xA4\xEF\xB8\x8F]X [\xE2\x98\xBA\xEF\xB8\x8F]Y end");

  SerializedLines::Lines sent;
  std::vector<surface::Line> originals;
  for (std::size_t row = 0; row < 4; ++row) {
    surface::Line line = screen.visible_line(row);
    originals.push_back(line);
    sent.emplace_back(static_cast<std::int64_t>(100 + row), std::move(line));
  }
  // An image on the first cell of the second line.
  auto data = std::make_shared<cell::ImageData>(cell::ImageDataType::encoded_file({1, 2, 3}));
  sent[1].second.cells_mut()[0].attrs_mut().attach_image(std::make_unique<cell::ImageCell>(
      cell::ImageCell{{0, 0}, {1, 1}, data, 2, 0, 0, 0, 0, 9, std::nullopt}));

  auto bytes = testing::encode_bytes(SerializedLines::from_lines(std::move(sent)));
  PayloadReader in(bytes);
  auto received = decode_value<SerializedLines>(in);
  ASSERT_TRUE(received) << received.error().text();
  auto [lines, images] = SerializedLines::into_lines(std::move(*received));

  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].line_idx, 101);
  EXPECT_EQ(images[0].data_hash, data->hash());
  ASSERT_EQ(lines.size(), originals.size());
  for (std::size_t row = 0; row < lines.size(); ++row) {
    EXPECT_EQ(lines[row].first, static_cast<std::int64_t>(100 + row));
    std::span<cell::Cell> expected = originals[row].cells_mut();
    std::span<cell::Cell> got = lines[row].second.cells_mut();
    EXPECT_EQ(lines[row].second.as_str().view(), originals[row].as_str().view()) << row;
    ASSERT_EQ(got.size(), expected.size()) << row;
    for (std::size_t x = 0; x < got.size(); ++x) {
      EXPECT_EQ(got[x].str(), expected[x].str()) << row << "," << x;
      EXPECT_EQ(got[x].width(), expected[x].width()) << row << "," << x;
      EXPECT_EQ(got[x].attrs().attribute_bits(), expected[x].attrs().attribute_bits());
      EXPECT_EQ(got[x].attrs().foreground(), expected[x].attrs().foreground()) << row << "," << x;
      EXPECT_EQ(got[x].attrs().background(), expected[x].attrs().background()) << row << "," << x;
      const auto& link = expected[x].attrs().hyperlink();
      ASSERT_EQ(got[x].attrs().hyperlink() != nullptr, link != nullptr) << row << "," << x;
      if (link) {
        EXPECT_EQ(*got[x].attrs().hyperlink(), *link);
      }
    }
  }
  // The four cells of one link share one object again; the other link is apart.
  std::span<cell::Cell> third = lines[2].second.cells_mut();
  EXPECT_EQ(third[0].attrs().hyperlink(), third[3].attrs().hyperlink());
  EXPECT_NE(third[0].attrs().hyperlink(), third[9].attrs().hyperlink());
  EXPECT_EQ(third[9].attrs().hyperlink()->uri, "https://b/");
}

}  // namespace
}  // namespace codec
