// Real program output (captured by scripts/capture-line-fixtures) written
// into lines cell by cell must read back as the program's text in both
// storage forms, and survive compression and the payload form unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "surface/line/line-payload.h"
#include "surface/line/tests/line-test-support.h"
#include "surface/line/tests/program-output.h"

namespace surface {
namespace {

// Binary mode keeps escape sequences and line ends exactly as captured. An unreadable file is
// reported and yields empty text, because a function that returns a value cannot use ASSERT.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(TONDREL_TEST_DATA_DIR) + "/line/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A final newline ends the last row without starting another: "a\n" is one row, while "a\n\nb" is
// three with an empty one in the middle.
std::vector<std::string> text_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    rows.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  // Text after the last newline still counts as a row.
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

Line round_trip(const Line& line) {
  auto bytes = encode_line(line);
  EXPECT_TRUE(bytes.has_value());
  auto decoded = decode_line(bytes ? *bytes : std::vector<std::uint8_t>{});
  EXPECT_TRUE(decoded.has_value()) << decoded.error().to_string();
  return decoded ? std::move(*decoded) : Line(0);
}

class ProgramOutputTest : public ::testing::TestWithParam<const char*> {};

// Each row is written into a clustered and a plain line at once. Both must match the expected text
// and each other, then survive a compression cycle and the payload form.
TEST_P(ProgramOutputTest, RowsReadBackAndSurviveStorageChanges) {
  const std::string name = GetParam();
  const auto rows = testing::split_program_output(read_fixture(name + ".tty"));
  const auto expected = text_rows(read_fixture(name + ".txt"));
  ASSERT_EQ(rows.size(), expected.size());
  bool any_attrs = false;
  bool any_wide = false;

  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(name + " row " + std::to_string(r));
    Line clustered(1);
    Line plain = Line::with_width(0, 1);
    std::size_t x = 0;
    // The column advances by the grapheme's width, so the grapheme after a wide one is written two
    // columns on and x ends as the expected length.
    for (const auto& g : rows[r]) {
      const std::size_t width = cell::grapheme_column_width(g.text);
      clustered.write_grapheme(x, g.text, width, g.attrs, 2);
      plain.write_grapheme(x, g.text, width, g.attrs, 2);
      x += width;
      any_attrs |= !(g.attrs == cell::CellAttributes::blank());
      any_wide |= width == 2;
    }
    EXPECT_TRUE(clustered.is_compressed());
    EXPECT_EQ(clustered.as_str(), expected[r]);
    EXPECT_EQ(plain.as_str(), expected[r]);
    EXPECT_EQ(clustered.len(), x);
    EXPECT_EQ(plain.len(), x);
    EXPECT_EQ(testing::seen(clustered), testing::seen(plain));

    // Counts visible cells, not columns, to stay in step with the row's graphemes: a wide one is a
    // single entry. The bound is asserted before the index is used.
    std::size_t i = 0;
    for (const CellRef& c : clustered.visible_cells()) {
      ASSERT_LT(i, rows[r].size());
      EXPECT_EQ(c.attrs(), rows[r][i].attrs) << "cell " << i;
      ++i;
    }

    // Compressing and then taking mutable cells brings the clone back to the plain form before it
    // is compared with the untouched line.
    Line cycled = plain.clone();
    cycled.compress_for_scrollback();
    EXPECT_EQ(cycled.as_str(), expected[r]);
    (void)cycled.cells_mut();
    EXPECT_EQ(cycled, plain);

    EXPECT_EQ(round_trip(plain), plain);
    EXPECT_EQ(round_trip(clustered), clustered);
    EXPECT_EQ(plain.shape_digest(), clustered.shape_digest());
  }
  // Checks the fixtures themselves: each must contain a wide character, and only the two named
  // ones may contain attributes, so the loop above really covers both.
  EXPECT_TRUE(any_wide);
  EXPECT_EQ(any_attrs, name == "ls-color" || name == "git-log-graph");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProgramOutputTest,
                         ::testing::Values("ls-color", "git-log-graph", "cjk-text", "emoji-text"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // gtest allows only letters, digits and underscores in parameter names,
                           // so "ls-color" becomes "ls_color".
                           for (char& ch : n) ch = ch == '-' ? '_' : ch;
                           return n;
                         });

}  // namespace
}  // namespace surface
