// The shortcuts of the line lifecycle against the general steps they stand
// for: a reset line against a new one, the wrapped mark against the walk over
// the visible cells, and the text and bit stores against plain containers.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "surface/line/bit-set.h"
#include "surface/line/clustered-line.h"
#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"
#include "surface/line/text-buffer.h"

namespace surface {
namespace {

// Mixes attributes of different weight: none, a palette colour, a true colour, a shared link and a
// semantic type. One in eight also carries the wrapped flag, so code that sets or clears that flag
// meets both states.
cell::CellAttributes random_attrs(std::mt19937& rng) {
  cell::CellAttributes attrs;
  switch (rng() % 5) {
    case 0:
      break;
    case 1:
      attrs = testing::fg(static_cast<std::uint8_t>(rng() % 4));
      break;
    case 2:
      attrs.set_background(cell::ColorAttribute::true_color_with_default_fallback(
          {static_cast<float>(rng() % 3) / 2.0f, 0, 1, 1}));
      break;
    case 3:
      attrs.set_hyperlink(std::make_shared<const cell::Hyperlink>(
          cell::Hyperlink::new_implicit("https://example.com/")));
      break;
    default:
      attrs.set_semantic_type(cell::SemanticType::Prompt);
      break;
  }
  if (rng() % 8 == 0) attrs.set_wrapped(true);
  return attrs;
}

// One random edit of the kinds the terminal makes while printing.
void random_edit(std::mt19937& rng, Line& line, std::uint64_t seqno) {
  // The draws do not depend on the line, so two generators with the same seed make the same edits
  // on two lines. Column 39 with a run of 12 reaches at most column 50, and a start beyond the
  // current end leaves a gap for the line to fill.
  const std::size_t x = rng() % 40;
  switch (rng() % 5) {
    case 0: {
      std::string text(1 + rng() % 12, 'a');
      // Gives the 95 printable ASCII characters, 0x20 to 0x7e.
      for (char& c : text) c = static_cast<char>(0x20 + rng() % 0x5f);
      line.write_ascii_run(x, text, random_attrs(rng), seqno);
      break;
    }
    case 1:
      line.write_grapheme(x, "中", 2, random_attrs(rng), seqno);
      break;
    case 2:
      line.write_grapheme(x, "👍🏽", 2, random_attrs(rng), seqno);
      break;
    case 3:
      line.set_last_cell_was_wrapped(rng() % 2 == 0, seqno);
      break;
    default:
      line.write_grapheme(line.len(), "é", 1, random_attrs(rng), seqno);
      break;
  }
}

Line random_line(std::mt19937& rng) {
  Line line(1 + rng() % 3);
  const std::size_t edits = rng() % 12;
  for (std::size_t i = 0; i < edits; ++i) random_edit(rng, line, 2 + i);
  // Compressing, trimming and computing zones are drawn separately, so a line may arrive in either
  // form, with or without stored zones.
  if (rng() % 2 == 0) line.compress_for_scrollback();
  if (rng() % 3 == 0) line.trim_trailing_blanks(20);
  if (rng() % 3 == 0) (void)line.semantic_zones();
  LineBits bits = line.bits();
  if (rng() % 4 == 0) bits.set(LineBits::RTL | LineBits::SCANNED_IMPLICIT_HYPERLINKS);
  line.set_bits(bits);
  return line;
}

TEST(LineResetTest, ResetLineEqualsANewLineAndTakesTheSameEdits) {
  std::mt19937 rng(404);
  for (int round = 0; round < 2000; ++round) {
    Line line = random_line(rng);
    auto appdata = std::make_shared<int>(round);
    line.set_appdata(appdata);
    // Later than any edit in random_line, whose numbers stop at 12.
    const std::uint64_t seqno = 30 + rng() % 5;
    line.reset_to_new(seqno);
    Line fresh(seqno);
    ASSERT_EQ(line, fresh) << round << "\n" << line.debug_string();
    // Appdata, zones and form are checked on their own, so the test does not lean on operator==
    // covering them. A new line starts out compressed, and a reset must return there even from the
    // plain form.
    ASSERT_EQ(line.get_appdata(), nullptr);
    ASSERT_TRUE(line.zones().empty());
    ASSERT_TRUE(line.is_compressed());

    // Both take the same edits to the same result, in both forms.
    const std::uint32_t seed = rng();
    // Equal seeds replay the same edits on both lines. Anything left over from before the reset,
    // such as an old attribute or wide mark, would then show up as a difference.
    std::mt19937 edits_a(seed);
    std::mt19937 edits_b(seed);
    const std::size_t edits = rng() % 10;
    for (std::size_t i = 0; i < edits; ++i) {
      random_edit(edits_a, line, seqno + 1 + i);
      random_edit(edits_b, fresh, seqno + 1 + i);
    }
    ASSERT_EQ(line, fresh) << round;
    ASSERT_EQ(line.semantic_zones(), fresh.semantic_zones()) << round;
    line.compress_for_scrollback();
    fresh.compress_for_scrollback();
    ASSERT_EQ(line, fresh) << round;
  }
}

// A line of random length and runs, grown the way printing grows lines, so
// that its rooms range from the start size to several doublings.
Line random_grown_line(std::mt19937& rng, std::uint64_t seqno) {
  Line line(seqno);
  // A quarter of the lines stay empty; the others get up to 129 characters, half of them wide on
  // average, which is enough to outgrow a start size of 80.
  const std::size_t cells = rng() % 4 == 0 ? 0 : rng() % 130;
  const std::size_t colours = 1 + rng() % 4;
  for (std::size_t i = 0; i < cells; ++i) {
    // The more colours are drawn, the more often neighbours differ. With one colour everything
    // falls into a single run, while with four about two thirds of the characters rotate through
    // the colours, which makes many short runs.
    const auto colour = static_cast<std::uint8_t>(rng() % 6 < colours ? i % colours : 0);
    if (rng() % 2 == 0) {
      line.write_grapheme(line.len(), "中", 2, testing::fg(colour), seqno);
    } else {
      line.write_ascii_run(line.len(), "a", testing::fg(colour), seqno);
    }
  }
  if (rng() % 2 == 0) line.set_last_cell_was_wrapped(true, seqno);
  if (rng() % 8 == 0) (void)line.cells_mut();  // the plain form trades nothing
  return line;
}

// The plain form counts as 0, so the "at most the room it had" checks below also hold for lines
// that have nothing to trade.
std::size_t text_room(const Line& line) {
  const auto* compressed = std::get_if<ClusteredLine>(&line.storage());
  return compressed ? compressed->text_capacity() : 0;
}

std::size_t run_room(const Line& line) {
  const auto* compressed = std::get_if<ClusteredLine>(&line.storage());
  return compressed ? compressed->run_capacity() : 0;
}

// A line leaving the scrollback as another enters it may take the room the
// entering one does not need: the leaving line still becomes a new line and
// takes edits like one, the entering one keeps its contents, its flags and
// at most the room it had, and compresses as it would have alone.
TEST(LineResetTest, LeavingLineTradesRoomWithTheEnteringOne) {
  std::mt19937 rng(77);
  int traded = 0;
  for (int round = 0; round < 3000; ++round) {
    Line leaving = random_grown_line(rng, 3);
    if (rng() % 2 == 0) leaving.compress_for_scrollback();
    // Some leaving lines have been recycled once already and hold little text in possibly large
    // rooms, the state a line reaches after several trips through the screen.
    if (rng() % 3 == 0) {
      leaving.reset_to_new(4);
      for (std::size_t i = rng() % 4; i > 0; --i) random_edit(rng, leaving, 5);
    }
    Line entering = random_grown_line(rng, 6);
    const Line entering_before = entering.clone();
    const std::size_t text_before = text_room(entering);
    const std::size_t runs_before = run_room(entering);

    const std::uint64_t seqno = 9 + rng() % 3;
    // The second argument names the line entering the scrollback. Its contents must stay as they
    // were, though its buffers may be exchanged for smaller ones.
    leaving.reset_to_new(seqno, &entering);
    if (text_room(entering) != text_before || run_room(entering) != runs_before) ++traded;
    ASSERT_EQ(leaving, Line(seqno)) << round;
    ASSERT_EQ(entering, entering_before) << round;
    ASSERT_LE(text_room(entering), text_before) << round;
    ASSERT_LE(run_room(entering), runs_before) << round;
    // After the trade the leaving line must still have the start size for text. A plain line would
    // report 0 here, so this also proves the form.
    ASSERT_GE(text_room(leaving), 80u) << round;

    // Compresses a copy that took no part in the trade, as the reference for the one that did.
    Line alone = entering_before.clone();
    alone.compress_for_scrollback();
    entering.compress_for_scrollback();
    ASSERT_EQ(entering, alone) << round;
    const auto& compressed = std::get<ClusteredLine>(entering.storage());
    // Compression may leave spare room, but no more than double the text or the start size of 80.
    // For runs the bound is twice their number; bit_ceil matters just for zero runs, where it
    // allows 1 instead of 0.
    ASSERT_LE(compressed.text_capacity(), std::max<std::size_t>(80, 2 * compressed.text().size()));
    ASSERT_LE(compressed.run_capacity(),
              std::max<std::size_t>(2 * compressed.clusters().size(),
                                    std::bit_ceil(compressed.clusters().size())));

    Line fresh(seqno);
    const std::uint32_t seed = rng();
    std::mt19937 edits_a(seed);
    std::mt19937 edits_b(seed);
    for (std::size_t i = 0; i < 8; ++i) {
      random_edit(edits_a, leaving, seqno + 1 + i);
      random_edit(edits_b, fresh, seqno + 1 + i);
    }
    ASSERT_EQ(leaving, fresh) << round;
  }
  // Guards against a test that passes because no trade ever took place: more than 100 of the 3000
  // rounds must change a capacity.
  EXPECT_GT(traded, 100);
}

// A line cannot trade with itself.
TEST(LineResetTest, LineEnteringAsItLeavesIsResetAlone) {
  Line line(1);
  // Text of 200 bytes exceeds the start size, so there is room that a trade could move.
  line.write_ascii_run(0, std::string(200, 'x'), {}, 2);
  line.reset_to_new(3, &line);
  EXPECT_EQ(line, Line(3));
}

TEST(LineResetTest, RecycledRoomIsTrimmedToWhatANewLineCouldHold) {
  std::mt19937 rng(9);
  for (int round = 0; round < 500; ++round) {
    ClusteredLine line = ClusteredLine::with_text_capacity(80);
    // Neighbouring colours differ, so every character opens a run of its own. Up to 399 of them at
    // three bytes each push both buffers far beyond a new line's size before the reset.
    const std::size_t long_run = rng() % 400;
    for (std::size_t i = 0; i < long_run; ++i) {
      line.push_grapheme("中", 2, testing::fg(static_cast<std::uint8_t>(i % 7)));
    }
    line.reset(80);
    EXPECT_EQ(line, ClusteredLine::with_text_capacity(80));
    const std::size_t short_run = rng() % 60;
    for (std::size_t i = 0; i < short_run; ++i) {
      line.push_grapheme("x", 1, testing::fg(static_cast<std::uint8_t>(i % 3)));
    }
    // The reset keeps large buffers for reuse; trim_excess is what gives room back. It must leave
    // the contents alone and, if there are no runs, keep no run room at all.
    const ClusteredLine before = line;
    line.trim_excess(80);
    EXPECT_EQ(line, before);
    EXPECT_LE(line.text_capacity(), std::max<std::size_t>(80, 2 * line.text().size()));
    EXPECT_LE(line.run_capacity(), 2 * line.clusters().size());
  }
}

TEST(LineResetTest, FreshLineKeepsNoMoreRunRoomThanDoublingGives) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    ClusteredLine line = ClusteredLine::with_text_capacity(80);
    const std::size_t runs = rng() % 200;
    for (std::size_t i = 0; i < runs; ++i) {
      // The two colours alternate, so each call adds one run and the number of runs equals the
      // loop count.
      line.push_ascii_run("ab", testing::fg(static_cast<std::uint8_t>(i % 2)));
    }
    const ClusteredLine before = line;
    line.trim_excess(80);
    EXPECT_EQ(line, before);
    // A tighter bound than for recycled lines: 5 runs may keep room for 8, not 10. Zero is handled
    // apart because std::bit_ceil(0) is 1.
    EXPECT_LE(line.run_capacity(), runs == 0 ? 0 : std::bit_ceil(runs)) << runs;
  }
}

// The mark as a walk over every visible cell would set it.
void mark_by_walking(Line& line, bool wrapped, std::uint64_t seqno) {
  // The seqno moves forward even if the line turns out to be empty, so this has to come before the
  // early return.
  line.update_seqno(seqno);
  std::span<cell::Cell> cells = line.cells_mut();
  if (cells.empty()) return;
  // The last cell takes the mark even when it is the second half of a wide character.
  cells.back().attrs_mut().set_wrapped(wrapped);
  std::optional<std::size_t> last_visible;
  for (const CellRef& c : line.visible_cells()) last_visible = c.cell_index();
  // A character that reaches the end of the line takes the mark in its own cell as well. In four
  // cells, "中" at index 2 gives 2 + 2 >= 4 and is marked, while at index 1 it stops short. The sum
  // can exceed the size, since raw cells may put a wide character in the last place.
  if (last_visible && *last_visible + cells[*last_visible].width() >= cells.size()) {
    cells[*last_visible].attrs_mut().set_wrapped(wrapped);
  }
}

TEST(LineWrappedMarkTest, PlainLineMatchesTheWalkOverVisibleCells) {
  std::mt19937 rng(88);
  // The widths 0 and 3 are there on purpose: a shortcut that looks back just one cell for a wide
  // character would miss the wider one.
  const std::vector<std::pair<std::string, std::size_t>> graphemes = {
      {"a", 1}, {"中", 2}, {" ", 1}, {"\xcc\x81", 0}, {"a\xcc\x81\xcc\x81\xcc\x81\xcc\x81", 3}};
  for (int round = 0; round < 3000; ++round) {
    // Raw cells, continuation cells or not, as cells_mut lets callers leave them.
    Line line = Line::with_width(0, 1);
    std::vector<cell::Cell> cells;
    const std::size_t n = rng() % 12;
    for (std::size_t i = 0; i < n; ++i) {
      const auto& [text, width] = graphemes[rng() % graphemes.size()];
      cells.push_back(cell::Cell::new_grapheme_with_width(text, width, random_attrs(rng)));
    }
    line.resize(n, 1);
    std::span<cell::Cell> target = line.cells_mut();
    // Writes through the span, so a wide cell may be followed by any other cell instead of a
    // continuation. Random attributes mean that some cells are already marked, and clearing gets
    // tested as well as setting.
    for (std::size_t i = 0; i < n; ++i) target[i] = cells[i];

    const bool wrapped = rng() % 2 == 0;
    Line fast = line.clone();
    fast.set_last_cell_was_wrapped(wrapped, 7);
    Line slow = line.clone();
    mark_by_walking(slow, wrapped, 7);
    ASSERT_EQ(fast, slow) << round << "\n" << line.debug_string();
    ASSERT_EQ(fast.last_cell_was_wrapped(), slow.last_cell_was_wrapped());
  }
}

TEST(TextBufferTest, AppendsAndShrinksLikeAString) {
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    TextBuffer buffer;
    if (rng() % 2 == 0) buffer.reserve(rng() % 100);
    std::string model;
    const std::size_t steps = rng() % 60;
    for (std::size_t i = 0; i < steps; ++i) {
      std::string piece(rng() % 20, 'x');
      for (char& c : piece) c = static_cast<char>('a' + rng() % 26);
      buffer.append(piece);
      model += piece;
      ASSERT_EQ(buffer.view(), model);
      ASSERT_GE(buffer.capacity(), buffer.size());
      if (rng() % 10 == 0) {
        // The target may be smaller than the text; shrinking must then stop at the text's size
        // rather than cut it.
        buffer.shrink_to(rng() % 200);
        ASSERT_EQ(buffer.view(), model);
        ASSERT_GE(buffer.capacity(), buffer.size());
      }
    }
    // A cleared buffer must be empty and still take new text.
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
    buffer.append("abc");
    EXPECT_EQ(buffer.view(), "abc");
  }
}

// Buffers that grow and shrink in turn hand blocks to each other; each must
// keep its own text, and a block no larger than asked for when shrinking.
TEST(TextBufferTest, BuffersTradingBlocksKeepTheirText) {
  std::mt19937 rng(21);
  std::vector<TextBuffer> buffers(4);
  std::vector<std::string> models(4);
  for (int step = 0; step < 20000; ++step) {
    const std::size_t i = rng() % buffers.size();
    TextBuffer& buffer = buffers[i];
    std::string& model = models[i];
    switch (rng() % 6) {
      case 0: {
        const std::size_t target = rng() % 200;
        buffer.shrink_to(target);
        // Stricter than the test above: a recycled block that is larger than the target must not
        // be handed out for a shrink, unless the text itself needs the room.
        ASSERT_LE(buffer.capacity(), std::max(target, model.size())) << step;
        break;
      }
      case 1:
        buffer.clear();
        model.clear();
        break;
      case 2:
        // Gives up the buffer's block altogether, whereas clear is required just to empty the
        // text.
        buffer = TextBuffer();
        model.clear();
        break;
      default: {
        const std::size_t before = buffer.capacity();
        std::string piece(rng() % 90, 'x');
        for (char& c : piece) c = static_cast<char>('a' + rng() % 26);
        buffer.append(piece);
        model += piece;
        if (buffer.capacity() != before) {
          // Growth at least doubles the old capacity or fits the text, whichever is larger, and a
          // reused block may be at most twice that. From 80 with 90 bytes of text, the new
          // capacity lies between 160 and 320.
          const std::size_t wanted = std::max(model.size(), 2 * before);
          ASSERT_GE(buffer.capacity(), wanted) << step;
          ASSERT_LE(buffer.capacity(), 2 * wanted) << step;
        }
        break;
      }
    }
    // Looks at all four buffers after every step, because a block owned twice would damage a
    // buffer other than the one just changed.
    for (std::size_t k = 0; k < buffers.size(); ++k) {
      ASSERT_EQ(buffers[k].view(), models[k]) << step << " buffer " << k;
      ASSERT_GE(buffers[k].capacity(), buffers[k].size()) << step;
    }
  }
}

TEST(BitSetTest, GrowsLikeAVectorOfBools) {
  std::mt19937 rng(12);
  for (int round = 0; round < 300; ++round) {
    BitSet bits(rng() % 70);
    std::vector<bool> model(bits.len(), false);
    for (int step = 0; step < 80; ++step) {
      if (rng() % 2 == 0) {
        const std::size_t len = rng() % 200;
        bits.grow(len);
        // grow never shortens a set, so a smaller length leaves the model alone.
        if (len > model.size()) model.resize(len, false);
      } else {
        const std::size_t at = rng() % 220;
        // The result tells whether the position lies inside the set, not whether the bit was new.
        // Positions outside are ignored and do not extend it.
        ASSERT_EQ(bits.insert(at), at < model.size());
        if (at < model.size()) model[at] = true;
      }
      ASSERT_EQ(bits.len(), model.size());
      for (std::size_t i = 0; i < model.size() + 3; ++i) {
        ASSERT_EQ(bits.contains(i), i < model.size() && model[i]) << i;
      }
      std::vector<std::size_t> ones;
      for (std::size_t i = 0; i < model.size(); ++i) {
        if (model[i]) ones.push_back(i);
      }
      ASSERT_EQ(bits.ones(), ones);
      ASSERT_EQ(bits.any(), !ones.empty());
      // Copies and moves keep the bits; a set of another length with the
      // same bits compares equal.
      const BitSet copy = bits;
      ASSERT_EQ(copy, bits);
      BitSet moved = BitSet(copy);
      ASSERT_EQ(moved, bits);
      // The shortest length that still holds the last bit, plus up to 149 more. Equality must
      // treat missing words as zero, whichever side is longer.
      BitSet other(ones.empty() ? 0 : ones.back() + 1 + rng() % 150);
      for (std::size_t i : ones) other.insert(i);
      ASSERT_EQ(other, bits);
      if (!ones.empty()) {
        // Covers the unequal outcome too: a set holding just bit 0 matches only if that is the
        // sole bit in the model.
        other = BitSet(1);
        other.insert(0);
        ASSERT_EQ(other == bits, ones == std::vector<std::size_t>{0});
      }
    }
  }
}

TEST(BitSetTest, ResetMatchesANewSet) {
  std::mt19937_64 rng(11);
  // Lives across all rounds, so each reset starts from the length and bits that the previous round
  // left.
  BitSet reused;
  for (int round = 0; round < 2000; ++round) {
    for (int step = rng() % 4; step > 0; --step) {
      reused.grow(reused.len() + rng() % 150);
      if (reused.len() > 0) reused.insert(rng() % reused.len());
    }
    const std::size_t bits = rng() % 300;
    reused.reset(bits);
    const BitSet fresh(bits);
    ASSERT_EQ(reused.len(), fresh.len()) << round;
    ASSERT_EQ(reused.ones(), fresh.ones()) << round;
    // Both take the same marks afterwards.
    BitSet marked = fresh;
    for (int i = 0; i < 4; ++i) {
      const std::size_t bit = rng() % 320;
      // insert ignores positions outside the set, so both sets grow first. Growing after a reset
      // would also bring back old bits if the reset had shortened the length without clearing the
      // words.
      reused.grow(bit + 1);
      marked.grow(bit + 1);
      reused.insert(bit);
      marked.insert(bit);
    }
    ASSERT_EQ(reused.ones(), marked.ones()) << round;
    ASSERT_EQ(reused.len(), marked.len()) << round;
  }
}

TEST(BitSetTest, WordInsertMatchesBitByBit) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 2000; ++round) {
    BitSet by_word(rng() % 260);
    BitSet by_bit(by_word.len());
    for (int step = 0; step < 6; ++step) {
      const std::size_t first = rng() % 280;
      // Combining two draws leaves about a quarter of the bits set, which gives gaps as well as
      // neighbours.
      const std::uint64_t word = rng() & rng();
      // Bit i of the word lands at first + i, usually across two stored words. Bits past the end
      // are dropped: with 100 bits and first 90, bits 0 to 9 are kept and the other 54 vanish.
      by_word.insert_word(first, word);
      for (std::size_t i = 0; i < 64; ++i) {
        if ((word >> i) & 1u) by_bit.insert(first + i);
      }
      ASSERT_EQ(by_word.ones(), by_bit.ones()) << "first " << first;
    }
  }
}

// A reset skips the lock when nothing is attached; whatever the lines went
// through (copies, moves, clears), each must still hold what it was last
// given, and a reset must drop it.
TEST(LineAppdataTest, ResetDropsExactlyWhatIsAttached) {
  std::mt19937 rng(99);
  std::vector<Line> lines;
  std::vector<std::shared_ptr<void>> expected;
  for (int i = 0; i < 4; ++i) {
    lines.emplace_back(1);
    expected.emplace_back();
  }
  for (int step = 0; step < 4000; ++step) {
    const std::size_t a = rng() % lines.size();
    const std::size_t b = rng() % lines.size();
    switch (rng() % 6) {
      case 0: {
        auto data = std::make_shared<int>(step);
        lines[a].set_appdata(data);
        expected[a] = data;
        break;
      }
      case 1:
        lines[a].clear_appdata();
        expected[a] = nullptr;
        break;
      case 2:
        lines[a].reset_to_new(step);
        expected[a] = nullptr;
        break;
      case 3:
        // A copy shares the attached data with its source. a and b may be equal here, so
        // self-assignment has to keep the data.
        lines[a] = lines[b];
        expected[a] = expected[b];
        break;
      case 4:
        // Moving is limited to two different lines, since the source is expected to hold nothing
        // afterwards.
        if (a != b) {
          lines[a] = std::move(lines[b]);
          expected[a] = std::move(expected[b]);
          expected[b] = nullptr;
        }
        break;
      default: {
        // Moves the line out, then assigns a copy back into the moved-from object. The data must
        // survive the whole trip, so expected stays unchanged.
        Line taken(std::move(lines[a]));
        lines[a] = Line(taken);
        break;
      }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].get_appdata(), expected[i]) << "step " << step << " line " << i;
    }
  }
}

// Another thread may attach data while the line is recycled: each reset
// either drops it or runs before the attachment, never loses the lock.
TEST(LineAppdataTest, AttachingWhileResettingLeavesEitherState) {
  Line line(1);
  auto data = std::make_shared<int>(5);
  std::atomic<bool> stop{false};
  std::thread attacher([&] {
    while (!stop.load()) {
      line.set_appdata(data);
      line.clear_appdata();
    }
  });
  // Nothing is asserted inside the loop, because the attachment may be present or absent after any
  // given reset.
  for (int i = 0; i < 20000; ++i) line.reset_to_new(2);
  stop.store(true);
  // The thread uses line, data and stop by reference, so it must end before they do. After the
  // join one thread is left, and the final attach and reset have a single possible outcome.
  attacher.join();
  line.set_appdata(data);
  line.reset_to_new(3);
  EXPECT_EQ(line.get_appdata(), nullptr);
}

}  // namespace
}  // namespace surface
