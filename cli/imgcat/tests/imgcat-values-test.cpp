/*
 * Checks the calculations and text forms of imgcat that need neither a terminal nor an image file:
 * the pixel budget, the rows an image covers, the tmux wrapping and the debug text. The first two
 * run through tables of cases, each on a fresh ImgCatCommand with only the fields in question set.
 * The wrapping also depends on the TMUX variable, which its test sets itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/imgcat/imgcat-command.h"
#include "test-support/scoped-environment.h"

namespace cli::imgcat {
namespace {

using Dimension = escape_parser::osc::ITermImageDimension;

TEST(ImgcatValuesTest, PixelBudgetDividesEachSideByTheRatio) {
  struct Case {
    std::uint32_t w, h, max;
    bool no_resample;
    std::optional<CellPosition> expected;
  };
  // 800x600 has 480,000 pixels, 4 times 120,000, so the sides become 200 and 150. For
  // 100000x100000 the saturated count of 4,294,967,295 gives a ratio of about 171.8 and sides of
  // 582; the true count would give 400 and 250.
  const Case cases[] = {
      {10000, 10000, 25000000, false, CellPosition{2500, 2500}},
      {5000, 5000, 25000000, false, std::nullopt},  // exactly the limit
      {10000, 10000, 25000000, true, std::nullopt},
      {800, 600, 120000, false, CellPosition{200, 150}},
      {100000, 100000, 25000000, false, CellPosition{582, 582}},  // count saturates at 2^32-1
  };
  for (const Case& c : cases) {
    ImgCatCommand command;
    command.max_pixels = c.max;
    command.no_resample = c.no_resample;
    EXPECT_EQ(command.shrunk_size(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

TEST(ImgcatValuesTest, RowsTheImageCovers) {
  // The screen measures 800x600 pixels, from 80 columns of 10 and 30 rows of 20.
  const unix_tty::ProbedScreenSize size{
      .rows = 30, .cols = 80, .cell_pixel_width = 10, .cell_pixel_height = 20};
  struct Case {
    const char* name;
    std::uint32_t w, h;
    Dimension width, height;
    bool stretch;
    std::uint32_t rows;
  };
  // 1600x400 is halved to 800x200, which is 10 rows. A width of 20 cells is 200 pixels and leaves
  // a height of 50, where 2.5 rows count as 2. When the aspect is kept and both sizes are given,
  // the width decides.
  const Case cases[] = {
      {"fits", 400, 100, {}, {}, false, 5},
      {"too wide: fit the width", 1600, 400, {}, {}, false, 10},
      {"too tall: fit the height", 100, 1200, {}, {}, false, 30},
      {"width in cells keeps the aspect", 400, 100, Dimension::Cells{20}, {}, false, 2},
      {"width in pixels", 400, 100, Dimension::Pixels{800}, Dimension::Cells{3}, false, 10},
      {"given height when stretched", 400, 100, Dimension::Pixels{800}, Dimension::Cells{3}, true,
       3},
      {"height in percent", 400, 100, {}, Dimension::Percent{50}, false, 15},
      {"percent above 100 counts as 100", 400, 100, {}, Dimension::Percent{250}, false, 30},
      {"negative counts as 0", 400, 100, {}, Dimension::Cells{-4}, false, 0},
  };
  for (const Case& c : cases) {
    ImgCatCommand command;
    command.width = c.width;
    command.height = c.height;
    command.no_preserve_aspect_ratio = c.stretch;
    EXPECT_EQ(command.image_rows(c.w, c.h, size), c.rows) << c.name;
  }
}

TEST(ImgcatValuesTest, TmuxWrapping) {
  const std::string osc = "\x1b]1337;File=inline=1:AA==\x1b\\";
  const std::string wrapped = "\x1bPtmux;\x1b\x1b]1337;File=inline=1:AA==\x1b\x1b\\\x1b\\";
  {
    test_support::ScopedEnvironment env;
    env.set("TMUX", "");
    EXPECT_EQ(tmux_encode(TmuxPassthru::Detect, osc), wrapped) << "TMUX present, even empty";
    EXPECT_EQ(tmux_encode(TmuxPassthru::Disable, osc), osc);
    // Text without an escape character only gains the wrapper.
    EXPECT_EQ(tmux_encode(TmuxPassthru::Enable, "plain"), "\x1bPtmux;plain\x1b\\");
  }
  test_support::ScopedEnvironment env;
  env.set("TMUX", std::nullopt);
  EXPECT_EQ(tmux_encode(TmuxPassthru::Detect, osc), osc);
  EXPECT_EQ(tmux_encode(TmuxPassthru::Enable, osc), wrapped);
}

TEST(ImgcatValuesTest, ImageInfoDebugForm) {
  EXPECT_EQ((ImageInfo{800, 600, cell::image_codec::Format::Png}).debug_string(),
            "ImageInfo { width: 800, height: 600, format: Png }");
}

}  // namespace
}  // namespace cli::imgcat
