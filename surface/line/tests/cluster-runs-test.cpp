// The packed runs of scrollback lines against the lines they came from:
// lines of random attribute runs are compacted and read back cell by cell
// against their plain form, take the same edits afterwards, and travel and
// print the same; packing itself keeps every run and shares equal sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "surface/line/cluster-runs.h"
#include "surface/line/clustered-line.h"
#include "surface/line/line-payload.h"
#include "surface/line/line.h"

namespace surface {
namespace {

// Takes the colour as 0xRRGGBB and scales each channel to 0..1, so 0xf92672 becomes 249/255,
// 38/255 and 114/255, with full alpha.
cell::ColorAttribute true_color(std::uint32_t rgb) {
  const auto channel = [rgb](int shift) {
    return static_cast<float>((rgb >> shift) & 0xff) / 255.0f;
  };
  return cell::ColorAttribute::true_color_with_default_fallback(
      {channel(16), channel(8), channel(0), 1.0f});
}

// A small pool of attribute sets, so that a line repeats them as
// highlighted text does, plus now and then one never seen before.
std::vector<cell::CellAttributes> attribute_pool() {
  // The order matters, as the PackedClusters tests name sets by index: 0 is the default set, 1 to
  // 4 the plain colours, 5 bold, 6 background with italic, 7 palette, 8 underline, 9 link and 10
  // prompt.
  std::vector<cell::CellAttributes> pool(1);
  for (std::uint32_t rgb : {0xf8f8f2u, 0xf92672u, 0xa6e22eu, 0x66d9efu}) {
    pool.emplace_back().set_foreground(true_color(rgb));
  }
  // Shares its foreground with set 2 and differs only in intensity, so a comparison by colour
  // alone would merge the two.
  pool.emplace_back().set_foreground(true_color(0xf92672u)).set_intensity(cell::Intensity::Bold);
  pool.emplace_back().set_background(true_color(0x272822u)).set_italic(true);
  pool.emplace_back().set_foreground(cell::ColorAttribute::palette(3));
  pool.emplace_back().set_underline_color(true_color(0xff0000u)).set_underline(
      cell::Underline::Curly);
  pool.emplace_back().set_hyperlink(std::make_shared<const cell::Hyperlink>(
      cell::Hyperlink{{{"id", "a"}}, "https://example.com/", false}));
  pool.emplace_back().set_semantic_type(cell::SemanticType::Prompt);
  return pool;
}

cell::CellAttributes random_attrs(std::mt19937& rng, const std::vector<cell::CellAttributes>& pool) {
  if (rng() % 10 == 0) {
    cell::CellAttributes fresh;
    fresh.set_foreground(true_color(rng() & 0xffffffu));
    return fresh;
  }
  cell::CellAttributes attrs = pool[rng() % pool.size()];
  // Gives a set that differs from its pool entry in the wrapped bit alone, which must still count
  // as a set of its own.
  if (rng() % 12 == 0) attrs.set_wrapped(true);
  return attrs;
}

// A line written the ways printing writes lines: runs of ASCII, wide and
// combined graphemes, each run in a set of attributes.
Line random_line(std::mt19937& rng, const std::vector<cell::CellAttributes>& pool) {
  Line line(1);
  // May be zero, so empty lines are covered too.
  const std::size_t runs = rng() % 40;
  for (std::size_t r = 0; r < runs; ++r) {
    const cell::CellAttributes attrs = random_attrs(rng, pool);
    const std::size_t cells = 1 + rng() % 12;
    for (std::size_t i = 0; i < cells; ++i) {
      // One cell in eight is wide, one is a letter with a combining accent (three bytes in one
      // column), and the rest are ASCII from '!' to '~'. Bytes, cells and columns therefore drift
      // apart along the line.
      switch (rng() % 8) {
        case 0: line.write_grapheme(line.len(), "中", 2, attrs, 2); break;
        case 1: line.write_grapheme(line.len(), "e\xcc\x81", 1, attrs, 2); break;
        default:
          line.write_ascii_char(line.len(), static_cast<char>('!' + rng() % 94), attrs, 2);
          break;
      }
    }
  }
  if (rng() % 3 == 0) line.set_last_cell_was_wrapped(true, 3);
  return line;
}

// Owns its text and attributes, so a list read from a line stays valid after that line is
// repacked, edited or moved from.
struct ReadCell {
  std::size_t column;
  std::string text;
  std::size_t width;
  cell::CellAttributes attrs;

  friend bool operator==(const ReadCell&, const ReadCell&) = default;
};

// The walk steps over the columns a wide cell covers, so a wrong width also shows up as a wrong
// column in the next entry.
std::vector<ReadCell> read_back(const Line& line) {
  std::vector<ReadCell> out;
  for (const CellRef& c : line.visible_cells()) {
    out.push_back({c.cell_index(), std::string(c.str()), c.width(), c.attrs()});
  }
  return out;
}

// std::get throws if the line is held in another form, so a test that expects clustered storage
// fails here instead of reading something else.
const ClusteredLine& clustered(const Line& line) { return std::get<ClusteredLine>(line.storage()); }

TEST(PackedRunsTest, CompactedLinesReadBackCellByCellAsTheirPlainForm) {
  const std::vector<cell::CellAttributes> pool = attribute_pool();
  std::size_t packed = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    std::mt19937 rng(seed);
    Line line = random_line(rng, pool);
    Line plain = line.clone();
    (void)plain.cells_mut();
    // Taken from the plain clone before the line is compacted, so the expected values never pass
    // through the packed layout.
    const std::vector<ReadCell> expected = read_back(plain);
    const std::string expected_text(plain.as_str().view());

    line.compress_for_scrollback();
    // Packing may decline a line, so the packed ones are counted; otherwise the test could pass
    // without having read a single packed run.
    if (clustered(line).is_packed()) ++packed;
    ASSERT_EQ(read_back(line), expected) << "seed " << seed;
    ASSERT_EQ(line.as_str().view(), expected_text) << "seed " << seed;
    // Cells looked up by column, at random columns and just past the end.
    for (int probe = 0; probe < 12; ++probe) {
      // The first probe asks for the column just past the end, and the others draw from 0 to the
      // length inclusive. The added one also keeps the modulus above zero for an empty line.
      const std::size_t column = probe == 0 ? plain.len() : rng() % (plain.len() + 1);
      const std::optional<CellRef> got = line.get_cell(column);
      const std::optional<CellRef> want = plain.get_cell(column);
      ASSERT_EQ(got.has_value(), want.has_value()) << "seed " << seed << " column " << column;
      // Both lookups found nothing, which is the right answer past the end.
      if (!got) continue;
      ASSERT_EQ(got->str(), want->str()) << "seed " << seed << " column " << column;
      ASSERT_EQ(got->attrs(), want->attrs()) << "seed " << seed << " column " << column;
    }
    ASSERT_EQ(line.last_cell_was_wrapped(), plain.last_cell_was_wrapped()) << "seed " << seed;
    ASSERT_EQ(line.shape_digest(), plain.shape_digest()) << "seed " << seed;

    // Copies, moves and the plain form made again read the same.
    const Line copy = line.clone();
    ASSERT_EQ(copy, line) << "seed " << seed;
    Line source = line.clone();
    const Line moved(std::move(source));
    ASSERT_EQ(read_back(moved), expected) << "seed " << seed;
    // Goes the whole way back, from compacted runs to plain cells, and must arrive at the line it
    // came from.
    Line expanded = line.clone();
    (void)expanded.cells_mut();
    ASSERT_EQ(expanded, plain) << "seed " << seed;
  }
  // Most lines repeat a set of attributes, so most take the packed layout.
  EXPECT_GT(packed, 250u);
}

// Packing is invisible: a line compacted, or not, compares, prints and
// travels the same, and takes every later edit to the same line.
TEST(PackedRunsTest, PackedAndOpenLinesAreTheSameLine) {
  const std::vector<cell::CellAttributes> pool = attribute_pool();
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    Line open = random_line(rng, pool);
    Line packed = open.clone();
    packed.compress_for_scrollback();
    // A line that declined packing would only compare two open lines.
    if (!clustered(packed).is_packed()) continue;
    ASSERT_EQ(packed, open) << "seed " << seed;
    ASSERT_EQ(packed.debug_string(), open.debug_string()) << "seed " << seed;
    auto open_bytes = encode_line(open);
    auto packed_bytes = encode_line(packed);
    ASSERT_TRUE(open_bytes && packed_bytes) << "seed " << seed;
    // Equal bytes mean that the packed layout does not show in what is sent, so a receiver can't
    // tell which form the sender held.
    ASSERT_EQ(*packed_bytes, *open_bytes) << "seed " << seed;

    for (int edit = 0; edit < 4; ++edit) {
      // Each random value is drawn once and applied to both lines; separate draws would make them
      // differ by themselves.
      const cell::CellAttributes attrs = random_attrs(rng, pool);
      switch (rng() % 5) {
        case 0: {
          // Reaches up to two columns past the end: on a line of 10 columns, 10 appends, while 11
          // and 12 leave a gap to be filled first.
          const std::size_t x = rng() % (open.len() + 3);
          open.write_grapheme(x, "z", 1, attrs, 5);
          packed.write_grapheme(x, "z", 1, attrs, 5);
          break;
        }
        case 1:
          open.write_ascii_run(open.len(), "abc", attrs, 5);
          packed.write_ascii_run(packed.len(), "abc", attrs, 5);
          break;
        case 2: {
          const bool wrapped = rng() % 2 == 0;
          open.set_last_cell_was_wrapped(wrapped, 5);
          packed.set_last_cell_was_wrapped(wrapped, 5);
          break;
        }
        case 3:
          open.trim_trailing_blanks(5);
          packed.trim_trailing_blanks(5);
          break;
        default:
          // Compacts the open line as well, so later edits in this round can meet two compacted
          // lines, and the other one is compacted a second time.
          open.compress_for_scrollback();
          packed.compress_for_scrollback();
          break;
      }
      // Compared after each edit, so a failure names the first step at which the two forms part.
      ASSERT_EQ(packed, open) << "seed " << seed << " edit " << edit;
      ASSERT_EQ(read_back(packed), read_back(open)) << "seed " << seed << " edit " << edit;
    }
  }
}

std::vector<Cluster> runs_of(const std::vector<std::pair<std::uint16_t, cell::CellAttributes>>& runs) {
  std::vector<Cluster> out;
  for (const auto& [width, attrs] : runs) out.push_back(Cluster{width, attrs});
  return out;
}

TEST(PackedClustersTest, KeepsEveryRunAndEachDistinctSetOnce) {
  const std::vector<cell::CellAttributes> pool = attribute_pool();
  cell::CellAttributes same_colour_again;
  same_colour_again.set_foreground(true_color(0xf92672u));
  struct Case {
    const char* name;
    std::vector<std::size_t> sets;  // index into the pool per run
    std::size_t distinct;
  };
  // In the first case nine runs use only sets 0, 1, 2 and 3, hence four entries.
  const std::vector<Case> cases = {
      {"tokens and spaces", {1, 0, 2, 0, 1, 0, 3, 0, 2}, 4},
      {"one colour, a link and a prompt", {2, 9, 2, 10, 2, 9}, 3},
      {"bold and plain in one colour stay apart", {2, 5, 2, 5, 0}, 3},
      {"eleven sets", {0, 1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 1}, 11},
  };
  for (const Case& c : cases) {
    std::vector<Cluster> runs;
    for (std::size_t k = 0; k < c.sets.size(); ++k) {
      // Widths count up from 1, so no two runs in a case are equal, and a lost, swapped or merged
      // run shows even where the sets repeat.
      runs.push_back(Cluster{static_cast<std::uint16_t>(k + 1), pool[c.sets[k]]});
    }
    // Kept as the expected value, whatever pack does to the vector it is given.
    const std::vector<Cluster> before = runs;
    PackedClusters packed;
    ASSERT_TRUE(PackedClusters::pack(runs, packed)) << c.name;
    EXPECT_EQ(packed.entry_count(), c.distinct) << c.name;
    EXPECT_EQ(packed.list(), ClusterList(before)) << c.name;
    EXPECT_EQ(packed.unpack(), before) << c.name;
    const PackedClusters copy(packed);
    EXPECT_EQ(copy.list(), ClusterList(before)) << c.name;
  }
  // The same true colour written twice is one set.
  std::vector<Cluster> twice = runs_of({{3, pool[2]}, {1, {}}, {4, same_colour_again}, {1, {}},
                                        {2, pool[2]}, {5, pool[1]}, {1, {}}, {2, pool[3]}});
  PackedClusters packed;
  ASSERT_TRUE(PackedClusters::pack(twice, packed));
  // Eight runs, four sets: the default, pool sets 1 and 3, and the colour of set 2, whose
  // separately built copy must be matched by value.
  EXPECT_EQ(packed.entry_count(), 4u);
}

TEST(PackedClustersTest, DeclinesEverNewSetsAndTouchesNothing) {
  struct Case {
    const char* name;
    std::size_t runs;
    std::size_t repeat_at;  // a run that repeats the first set, or 0
  };
  // The last case repeats a set as early as run 3, so its refusal must come from the 69,999
  // distinct sets and not from a missing repeat.
  const std::vector<Case> cases = {
      {"all different", 80, 0},
      {"first repeat too late to look for", 80, 40},
      {"more sets than a run can name", 70000, 3},
  };
  for (const Case& c : cases) {
    std::vector<Cluster> runs;
    for (std::size_t k = 0; k < c.runs; ++k) {
      cell::CellAttributes attrs;
      // The chosen run takes number 0 and so the attributes of the first run; the others keep
      // their own number.
      const std::size_t n = k == c.repeat_at && k > 0 ? 0 : k;
      // Multiplying by an odd number maps different values below 2^24 to different low 24 bits, so
      // no two numbers here share a colour by accident.
      attrs.set_foreground(true_color(static_cast<std::uint32_t>(n * 2654435761u) & 0xffffffu));
      attrs.set_attribute_bits(0x1fffu, static_cast<std::uint32_t>(n >> 12) & 0x7fu);
      runs.push_back(Cluster{1, std::move(attrs)});
    }
    const std::vector<Cluster> before = runs;
    PackedClusters packed;
    EXPECT_FALSE(PackedClusters::pack(runs, packed)) << c.name;
    // A pack that moved attributes out before giving up would lose them, so the refused runs must
    // be intact and the target still empty.
    EXPECT_EQ(runs, before) << c.name;
    EXPECT_EQ(packed.size(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace surface
