// Change lists as escape output: cursor motions, clears, scroll regions,
// cursor shape, titles, line sizes and images.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell/image-data.h"
#include "vantile/render/tests/renderer-test-support.h"

namespace vantile {
namespace {

using cell::AttributeChange;
using cell::ColorAttribute;
using surface::AxisPosition;
using surface::Change;
using test_support::EntrySpec;
using test_support::make_capabilities;
using test_support::make_database;
using test_support::RecordingTarget;
using test_support::system_entry;

// Runs lists of changes through a TerminfoRenderer and compares the exact bytes that reach the
// target. The small helpers build the capabilities and the changes, render makes a new renderer
// for one list, and check does so for a table of cases. Tests about size queries and failures
// drive the renderer themselves, because they need a target set up to fail or one that is used
// twice. Where a test mixes made-up entries with the system's xterm-256color entry, the system
// part stands last, since a missing entry skips the rest of that test.
Capabilities no_database() {
  return make_capabilities(CapabilityHints().color_level(ColorLevel::Basic16));
}

// Entries built here use markers such as "<HOME>" as capability strings, so the output shows which
// capability was used and which sequence was written without one.
Capabilities with_entry(const EntrySpec& spec) {
  return make_capabilities(
      CapabilityHints().terminfo(make_database(spec)).color_level(ColorLevel::Basic16));
}

// A new renderer and target for each call keep the pen and other state of one case out of the
// next. The checks are EXPECT because ASSERT cannot be used in a function that returns a value. An
// empty list must flush once too.
std::string render(const Capabilities& caps, const std::vector<Change>& changes) {
  TerminfoRenderer renderer(caps);
  RecordingTarget target;
  auto r = renderer.render_to(changes, target);
  EXPECT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(target.flushes, 1);
  return target.out;
}

struct Case {
  const char* name;
  std::vector<Change> changes;
  std::string expected;
};

// EXPECT lets the remaining cases run after a mismatch, and the name tells which row of the table
// failed.
void check(const Capabilities& caps, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(render(caps, c.changes), c.expected) << c.name;
}

// The column comes first and both positions count from 0, while the escape sequence puts the row
// first and counts from 1: at(abs(4), abs(9)) becomes "\x1b[10;5H".
Change at(AxisPosition x, AxisPosition y) { return Change::CursorPosition{x, y}; }
AxisPosition rel(std::int64_t v) { return AxisPosition::relative(v); }
AxisPosition abs(std::uint64_t v) { return AxisPosition::absolute(v); }
// Counts back from the last column or row: with 80 columns end(0) is column 79 and end(4) is
// column 75, written as 76. A value beyond the size stops at 0.
AxisPosition end(std::uint64_t v) { return AxisPosition::end_relative(v); }

// When only the row is known, absolute addressing would need a column too. So the cursor goes up
// by the full height of 24, which stops at the top row, and then down: end(1) is row 24 - 1 - 1 =
// 22. A known column with a relative row uses a carriage return and then moves right. A count of 1
// is left out of the sequence, as in "\x1b[C".
TEST(TerminfoRendererChangesTest, CursorMotionWithoutDatabase) {
  check(no_database(),
        {
            {"empty list", {}, ""},
            {"no move", {at(rel(0), rel(0))}, ""},
            {"next line start", {at(abs(0), rel(1))}, "\r\n"},
            {"column of the next row", {at(abs(3), rel(1))}, "\x1b[B\r\x1b[3C"},
            {"column of this row", {at(abs(3), rel(0))}, "\r\x1b[3C"},
            {"home", {at(abs(0), abs(0))}, "\x1b[1;1H"},
            {"absolute", {at(abs(4), abs(9))}, "\x1b[10;5H"},
            {"left only", {at(rel(-2), rel(0))}, "\x1b[2D"},
            {"up and right", {at(rel(1), rel(-3))}, "\x1b[3A\x1b[C"},
            {"bottom right corner", {at(end(0), end(0))}, "\x1b[24;80H"},
            {"row from the top", {at(rel(1), abs(5))}, "\x1b[24A\x1b[5B\x1b[C"},
            {"row from the bottom", {at(rel(0), end(1))}, "\x1b[24A\x1b[22B"},
            {"last column of the row above", {at(end(0), rel(-1))}, "\x1b[A\r\x1b[79C"},
            {"column on the last row", {at(abs(2), end(0))}, "\x1b[24;3H"},
            {"column from the end", {at(end(4), abs(2))}, "\x1b[3;76H"},
            {"beyond the size saturates", {at(end(200), end(100))}, "\x1b[1;1H"},
        });
}

// The entry's own strings show in the result: home is "\x1b[H" instead of "\x1b[1;1H", and a count
// of 1 is written out, as in "\x1b[1B".
TEST(TerminfoRendererChangesTest, CursorMotionThroughTerminfo) {
  auto db = system_entry("xterm-256color");
  if (!db) GTEST_SKIP() << "no xterm-256color terminfo entry";
  check(make_capabilities(CapabilityHints().terminfo(*db)),
        {
            {"home", {at(abs(0), abs(0))}, "\x1b[H"},
            {"absolute", {at(abs(4), abs(9))}, "\x1b[10;5H"},
            {"column of the next row", {at(abs(3), rel(1))}, "\x1b[1B\r\x1b[3C"},
            {"left", {at(rel(-1), rel(0))}, "\x1b[1D"},
        });
}

TEST(TerminfoRendererChangesTest, SizeIsAskedOnlyWhenNeeded) {
  TerminfoRenderer renderer(no_database());
  RecordingTarget target;
  // Without a size the target's size query fails, so a motion that needs the size cannot pass
  // unnoticed.
  target.size.reset();
  // Absolute and relative positions can be written without knowing the size; only positions
  // counted from the end, or an absolute row with a relative column, depend on it.
  const std::vector<Change> fine = {at(abs(1), abs(1)), at(rel(2), rel(2)), at(abs(1), rel(2))};
  ASSERT_TRUE(renderer.render_to(fine, target).has_value());
  EXPECT_EQ(target.size_queries, 0);
  const std::vector<Change> needs_size = {Change::text("a"), at(rel(0), end(0)),
                                          Change::text("b")};
  auto r = renderer.render_to(needs_size, target);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "no size today");
  // The target holds the output of both calls. The "a" before the failing motion is written, the
  // "b" after it is not.
  EXPECT_EQ(target.out, "\x1b[2;2H\x1b[2B\x1b[2C\x1b[2B\r\x1b[Ca");
}

// A clear replaces the pen with just its own background colour. Attributes are held back until
// text needs them, so a bold followed by a clear leaves no trace, while a bold already written is
// reset first. Without back colour erase, a coloured screen clear is painted with 80 * 24 = 1920
// spaces.
TEST(TerminfoRendererChangesTest, Clears) {
  const ColorAttribute blue = ColorAttribute::palette(4);
  const ColorAttribute dflt = ColorAttribute::default_color();
  check(no_database(),
        {
            {"screen, default background", {Change::ClearScreen{dflt}}, "\x1b[1;1H\x1b[2J"},
            {"screen, blue without bce, painted with spaces",
             {Change::ClearScreen{blue}},
             "\x1b[44m\x1b[1;1H" + std::string(80 * 24, ' ')},
            {"line", {Change::ClearLine{ColorAttribute::palette(2)}}, "\x1b[42m\x1b[2K"},
            {"end of line", {Change::ClearToEndOfLine{dflt}}, "\x1b[K"},
            {"end of screen", {Change::ClearToEndOfScreen{blue}}, "\x1b[44m\x1b[J"},
            {"pending bold is dropped by a clear",
             {Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
              Change::ClearLine{dflt}, Change::text("x")},
             "\x1b[2Kx"},
            {"a bold pen is reset by a clear",
             {Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
              Change::text("x"), Change::ClearToEndOfLine{dflt}},
             "\x1b[0m\x1b[1mx\x1b[0m\x1b[K"},
        });
  // With back colour erase the terminal fills the screen itself, so the same change needs only the
  // colour, home and the erase sequence.
  check(make_capabilities(CapabilityHints().color_level(ColorLevel::Basic16).bce(true)),
        {{"screen, blue with bce", {Change::ClearScreen{blue}}, "\x1b[44m\x1b[1;1H\x1b[2J"}});

  EntrySpec spec;
  spec.strings = {{"cursor_home", "<HOME>"}, {"clr_eol", "<EL>"}, {"clr_eos", "<ED>"}};
  check(with_entry(spec), {
                              {"home from the entry", {Change::ClearScreen{dflt}}, "<HOME>\x1b[2J"},
                              {"line ignores the entry", {Change::ClearLine{dflt}}, "\x1b[2K"},
                              {"end of line", {Change::ClearToEndOfLine{dflt}}, "<EL>"},
                              {"end of screen", {Change::ClearToEndOfScreen{dflt}}, "<ED>"},
                          });
  // clear_screen replaces the home and erase pair as a whole, which is why the case without it had
  // to run first.
  spec.strings["clear_screen"] = "<CLEAR>";
  check(with_entry(spec), {{"clear_screen", {Change::ClearScreen{dflt}}, "<CLEAR>"}});

  auto db = system_entry("xterm-256color");
  if (!db) GTEST_SKIP() << "no xterm-256color terminfo entry";
  // xterm-256color has back_color_erase.
  check(make_capabilities(CapabilityHints().terminfo(*db)),
        {{"screen in blue", {Change::ClearScreen{blue}}, "\x1b[44m\x1b[H\x1b[2J"}});
}

// A region is given as first row, row count and lines to scroll, and the capability takes first
// and last row: 2 and 5 become 2 and 2 + 5 - 1 = 6. An empty region writes nothing, since it has
// no last row, but scrolling by 0 still sets the region.
TEST(TerminfoRendererChangesTest, ScrollRegions) {
  EntrySpec spec;
  spec.strings = {{"change_scroll_region", "<R%p1%d,%p2%d>"},
                  {"parm_index", "<SU%p1%d>"},
                  {"parm_rindex", "<SD%p1%d>"},
                  {"scroll_forward", "<IND>"},
                  {"scroll_reverse", "<RI>"},
                  {"cursor_address", "<CUP%p1%d,%p2%d>"}};
  check(with_entry(spec), {
                              {"up", {Change::ScrollRegionUp{2, 5, 3}}, "<R2,6><SU3>"},
                              {"down", {Change::ScrollRegionDown{2, 5, 3}}, "<R2,6><SD3>"},
                              {"empty region", {Change::ScrollRegionUp{2, 0, 3}}, ""},
                              {"no scrolling", {Change::ScrollRegionDown{0, 24, 0}}, "<R0,23>"},
                          });
  // Without the counted forms, scrolling goes line by line. An index scrolls only at the region's
  // edge, so the cursor is first put on the bottom row 6 to scroll up, or on the top row 2 to
  // scroll down.
  spec.strings.erase("parm_index");
  spec.strings.erase("parm_rindex");
  check(with_entry(spec),
        {
            {"up line by line", {Change::ScrollRegionUp{2, 5, 2}}, "<R2,6><CUP6,0><IND><IND>"},
            {"down line by line", {Change::ScrollRegionDown{2, 5, 2}}, "<R2,6><CUP2,0><RI><RI>"},
        });
  // Without a way to reach the edge, no single-line scroll is written either.
  spec.strings.erase("cursor_address");
  check(with_entry(spec), {{"no way to scroll", {Change::ScrollRegionUp{2, 5, 2}}, "<R2,6>"}});
  check(no_database(), {{"no region capability", {Change::ScrollRegionUp{2, 5, 2}}, ""}});

  auto db = system_entry("xterm-256color");
  if (!db) GTEST_SKIP() << "no xterm-256color terminfo entry";
  // The real entry adds 1 to both rows, so rows 0 to 9 come out as "1;10"; the made-up entry above
  // prints them as passed.
  check(make_capabilities(CapabilityHints().terminfo(*db)),
        {{"xterm", {Change::ScrollRegionUp{0, 10, 1}}, "\x1b[1;10r\x1b[1S"}});
}

TEST(TerminfoRendererChangesTest, CursorShapeVisibilityTitleAndLineSize) {
  using surface::CursorShape;
  using surface::CursorVisibility;
  using surface::LineAttribute;
  EntrySpec spec;
  spec.strings = {{"cursor_normal", "<CN>"}, {"cursor_invisible", "<CI>"}};
  spec.extended_strings = {{"Ss", "<Ss%p1%d>"}, {"Se", "<Se>"}};
  check(with_entry(spec), {
                              {"steady bar", {Change::CursorShape{CursorShape::SteadyBar}}, "<Ss6>"},
                              {"blinking block", {Change::CursorShape{CursorShape::BlinkingBlock}},
                               "<Ss1>"},
                              {"default shape", {Change::CursorShape{CursorShape::Default}},
                               "<CN><Se>"},
                              {"hidden", {Change::CursorVisibility{CursorVisibility::Hidden}},
                               "<CI>"},
                              {"visible", {Change::CursorVisibility{CursorVisibility::Visible}},
                               "<CN>"},
                              {"cursor colour", {Change::CursorColor{ColorAttribute::palette(1)}},
                               ""},
                          });
  // Titles and line sizes are written without an entry, but shape and visibility need one. The
  // title loses ESC, BEL and the two-byte form of the string terminator, while the backslash and
  // other UTF-8 text stay. The literal is split before "c" because that letter would otherwise be
  // read as part of the hex escape.
  check(no_database(),
        {
            {"shape without entry", {Change::CursorShape{CursorShape::SteadyBar}}, ""},
            {"visibility without entry", {Change::CursorVisibility{CursorVisibility::Hidden}}, ""},
            {"title", {Change::Title{"h\xc3\xa9llo"}}, "\x1b]2;h\xc3\xa9llo\x1b\\"},
            {"title cannot end its sequence", {Change::Title{"a\x1b\\b\x07\xc2\x9c" "c"}},
             "\x1b]2;a\\bc\x1b\\"},
            {"double height top", {Change::LineAttribute{LineAttribute::DoubleHeightTopHalfLine}},
             "\x1b#3"},
            {"double height bottom",
             {Change::LineAttribute{LineAttribute::DoubleHeightBottomHalfLine}}, "\x1b#4"},
            {"double width", {Change::LineAttribute{LineAttribute::DoubleWidthLine}}, "\x1b#6"},
            {"single width", {Change::LineAttribute{LineAttribute::SingleWidthLine}}, "\x1b#5"},
        });
}

// Width and height are in cells. A right edge below 1.0 selects only the left part of the picture.
Change image_change(std::size_t w, std::size_t h, cell::ImageDataType data, float right = 1.0f) {
  surface::Image image{w, h, cell::TextureCoordinate(0.0f, 0.0f),
                       cell::TextureCoordinate(right, 1.0f),
                       std::make_shared<cell::ImageData>(std::move(data))};
  return Change::Image{std::move(image)};
}

TEST(TerminfoRendererChangesTest, Images) {
  const std::vector<std::uint8_t> file = {'G', 'I', 'F', '8'};
  // Ends one row above the placeholder's first row.
  check(no_database(), {{"placeholder",
                         {image_change(2, 2, cell::ImageDataType::encoded_file(file))},
                         "  \n\x1b[2D  \x1b[2A"}});
  const Capabilities iterm =
      make_capabilities(CapabilityHints().color_level(ColorLevel::Basic16).iterm2_image(true));
  const std::string inline_file =
      render(iterm, {image_change(3, 2, cell::ImageDataType::encoded_file(file))});
  // Only the start, the payload's end and the single arguments are checked, so their order may
  // change. The four bytes of the file give size=4 and the Base64 text "R0lGOA==".
  EXPECT_EQ(inline_file.rfind("\x1b]1337;File=", 0), 0u) << inline_file;
  EXPECT_NE(inline_file.find("size=4"), std::string::npos) << inline_file;
  EXPECT_NE(inline_file.find("width=3"), std::string::npos) << inline_file;
  EXPECT_NE(inline_file.find("height=2"), std::string::npos) << inline_file;
  EXPECT_NE(inline_file.find("inline=1"), std::string::npos) << inline_file;
  EXPECT_NE(inline_file.find(":R0lGOA==\x1b\\"), std::string::npos) << inline_file;
  // The inline form carries a whole encoded file, so a cropped image or raw pixels fall back to
  // blank cells even with image support.
  check(iterm,
        {
            {"part of an image", {image_change(1, 1, cell::ImageDataType::encoded_file(file), 0.5f)},
             " \x1b[A"},
            {"decoded pixels",
             {image_change(1, 1, cell::ImageDataType::new_single_frame(1, 1, {0, 0, 0, 255}))},
             " \x1b[A"},
        });
}

TEST(TerminfoRendererChangesTest, FailuresStopTheList) {
  {
    TerminfoRenderer renderer(no_database());
    RecordingTarget target;
    // Writes count from 0: the first one delivers "a", the second fails, and neither "c" nor a
    // flush may follow.
    target.fail_write_at = 1;
    const std::vector<Change> changes = {Change::text("a"), Change::text("b"), Change::text("c")};
    auto r = renderer.render_to(changes, target);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), ToolkitErrorKind::Io);
    EXPECT_EQ(target.out, "a");
    EXPECT_EQ(target.flushes, 0);
  }
  {
    TerminfoRenderer renderer(no_database());
    RecordingTarget target;
    // A failed flush is reported as an error although the text has already reached the target.
    target.fail_flush = true;
    const std::vector<Change> changes = {Change::text("a")};
    auto r = renderer.render_to(changes, target);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), ToolkitErrorKind::Io);
    EXPECT_EQ(target.out, "a");
  }
}

TEST(TerminfoRendererChangesTest, BufferTargetIsEightyByTwentyFour) {
  TerminfoRenderer renderer(no_database());
  BufferRenderTarget target;
  const std::vector<Change> changes = {at(end(0), end(0)), Change::text("x")};
  ASSERT_TRUE(renderer.render_to(changes, target).has_value());
  EXPECT_EQ(target.bytes(), "\x1b[24;80Hx");
}

}  // namespace
}  // namespace vantile
