/*
 * Feeds compute_cell_colors single runs of cells and compares the resulting colours, cursor form,
 * mixes and requested deadline. Each test starts from a focused window with an active pane and
 * blinking switched off, then alters just the inputs it is about. Since the computation also moves
 * the window's blink cycle and deadline, a second run on the same fixture sees what the first left
 * behind; tests that need a fresh deadline build another fixture.
 */
#include "gui/cell-colors/compute-cell-colors.h"
#include "gui/cell-colors/linear-color.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui::cell_colors {
namespace {

using std::chrono::milliseconds;

// The seven colours all differ, so an expectation also shows which parameter a result came from.
// All are opaque, so the alpha 0 fallback stays out of play unless a test asks for it.
const LinearRgba kFg{0.8f, 0.8f, 0.8f, 1};
const LinearRgba kBg{0.0f, 0.0f, 0.0f, 1};
const LinearRgba kSelFg{0.1f, 0.1f, 0.1f, 1};
const LinearRgba kSelBg{0.5f, 0.5f, 1.0f, 1};
const LinearRgba kCurFg{0.0f, 0.0f, 0.2f, 1};
const LinearRgba kCurBg{0.0f, 1.0f, 0.0f, 1};
const LinearRgba kBorder{1.0f, 0.0f, 0.0f, 1};

// The window points at blink and deadline of this same object, and params() hands out the address
// of bell_start. A copied fixture would still point into the original, so each case makes its own.
struct Fixture {
  config::Config config;
  color_ease::ColorEase blink =
      color_ease::ColorEase::from_rate(800, {}, {}, repaint::Clock::now());
  repaint::NextFrameDeadline deadline;
  std::optional<repaint::Instant> bell_start;
  ColorWindowState window;

  Fixture() {
    // Turns blinking off, so tests that do not set a rate see a steady cursor with a mix of 0.
    config.cursor_blink_rate = 0;
    window.focused = true;
    window.now = repaint::Clock::now();
    window.cursor_changed_at = window.now;
    window.cursor_blink = &blink;
    window.next_frame = &deadline;
  }

  // Without a shape the run gets no cursor at all, and the visibility argument has no effect.
  CellColorParams params(std::optional<CursorShape> shape,
                         CursorVisibility visibility = CursorVisibility::Visible) {
    CellColorParams p;
    p.fg = kFg;
    p.bg = kBg;
    p.selection_fg = kSelFg;
    p.selection_bg = kSelBg;
    p.cursor_fg = kCurFg;
    p.cursor_bg = kCurBg;
    p.cursor_border = kBorder;
    p.is_active = true;
    // The bell pointer is set but the optional behind it is empty until a test fills it in.
    if (shape) p.cursor = CursorLook{*shape, visibility, &bell_start};
    return p;
  }
  // Passes the window by reference, so changes to the blink cycle and the deadline remain for the
  // next run.
  CellColors run(const CellColorParams& p) { return compute_cell_colors(p, config, window); }
};

// Covers the ordinary rules, with no bell, composition or blinking. A block shows as Default when
// focused and as SteadyBlock, the outline, when not; an unfocused underline becomes the same
// outline.
TEST(ComputeCellColors, CursorFormsAndColours) {
  struct Case {
    std::string name;
    std::optional<CursorShape> shape;
    CursorVisibility visibility;
    bool focused;
    bool selected;
    std::optional<CursorShape> expected_shape;
    LinearRgba text, back, cursor;
  };
  using S = CursorShape;
  const CursorVisibility vis = CursorVisibility::Visible;
  const CursorVisibility hid = CursorVisibility::Hidden;
  // The cursor colour is checked even where no cursor is drawn: it is the border colour for a
  // plain run and cursor_bg for a selected one.
  const std::vector<Case> cases = {
      {"no cursor", std::nullopt, vis, true, false, std::nullopt, kFg, kBg, kBorder},
      {"no cursor, selected", std::nullopt, vis, true, true, std::nullopt, kSelFg, kSelBg, kCurBg},
      {"focused block", S::SteadyBlock, vis, true, false, S::Default, kCurFg, kCurBg, kCurBg},
      {"unfocused block", S::SteadyBlock, vis, false, false, S::SteadyBlock, kFg, kBg, kBorder},
      {"focused bar", S::SteadyBar, vis, true, false, S::SteadyBar, kFg, kBg, kCurBg},
      {"unfocused underline", S::SteadyUnderline, vis, false, false, S::SteadyBlock, kFg, kBg,
       kBorder},
      {"hidden", S::SteadyBlock, hid, true, false, std::nullopt, kFg, kBg, kBorder},
      {"hidden, selected", S::SteadyBlock, hid, true, true, std::nullopt, kSelFg, kSelBg, kCurBg},
      // The configured style (SteadyBlock by default) stands in for Default.
      {"default shape", S::Default, vis, true, false, S::Default, kCurFg, kCurBg, kCurBg},
  };
  for (const Case& c : cases) {
    // A new fixture for each row keeps one case from influencing the next.
    Fixture f;
    f.window.focused = c.focused;
    CellColorParams p = f.params(c.shape, c.visibility);
    p.selected = c.selected;
    const CellColors out = f.run(p);
    EXPECT_EQ(out.cursor_shape, c.expected_shape) << c.name;
    EXPECT_EQ(out.text_color, c.text) << c.name;
    EXPECT_EQ(out.back_color, c.back) << c.name;
    EXPECT_EQ(out.cursor_color, c.cursor) << c.name;
    EXPECT_EQ(out.cursor_mix, 0.0f) << c.name;
  }
}

// The configured bar replaces Default, while a shape set explicitly is kept.
TEST(ComputeCellColors, DefaultStyleDecidesOnlyForDefault) {
  Fixture f;
  f.config.default_cursor_style = config::DefaultCursorStyle::SteadyBar;
  EXPECT_EQ(f.run(f.params(CursorShape::Default)).cursor_shape, CursorShape::SteadyBar);
  EXPECT_EQ(f.run(f.params(CursorShape::SteadyUnderline)).cursor_shape,
            CursorShape::SteadyUnderline);
}

TEST(ComputeCellColors, CursorFgWithoutAlphaKeepsTheTextColour) {
  Fixture f;
  CellColorParams p = f.params(CursorShape::SteadyBlock);
  // Alpha 0 sends or_own to the run's own text colour, although the block still sets the
  // background.
  p.cursor_fg.a = 0;
  EXPECT_EQ(f.run(p).text_color, kFg);
}

// The window has focus here, so the inactive pane alone leads to the outline and the border
// colour.
TEST(ComputeCellColors, InactivePaneShowsTheOutline) {
  Fixture f;
  CellColorParams p = f.params(CursorShape::SteadyBlock);
  p.is_active = false;
  const CellColors out = f.run(p);
  EXPECT_EQ(out.cursor_shape, CursorShape::SteadyBlock);
  EXPECT_EQ(out.cursor_color, kBorder);
}

TEST(ComputeCellColors, ReverseVideoCursorNeedsContrast) {
  Fixture f;
  f.config.force_reverse_video_cursor = true;
  // The ratio of 17 passes 2.5, so text and background trade places and the cursor takes the text
  // colour.
  f.config.reverse_video_cursor_min_contrast = 2.5f;
  // kFg on kBg: (0.2126*0.8+0.7152*0.8+0.0722*0.8+0.05)/0.05 = 17.
  CellColors out = f.run(f.params(CursorShape::SteadyBlock));
  EXPECT_EQ(out.text_color, kBg);
  EXPECT_EQ(out.back_color, kFg);
  EXPECT_EQ(out.cursor_color, kFg);

  // Now 17 falls short of 20 and the ordinary cursor colours return.
  f.config.reverse_video_cursor_min_contrast = 20.0f;
  out = f.run(f.params(CursorShape::SteadyBlock));
  EXPECT_EQ(out.cursor_color, kCurBg);

  // The program changed the cursor colours: they are used as given.
  f.config.reverse_video_cursor_min_contrast = 2.5f;
  // The ratio would be high enough again, so only default_cursor_colors stands in the way.
  CellColorParams p = f.params(CursorShape::SteadyBlock);
  p.default_cursor_colors = false;
  EXPECT_EQ(f.run(p).cursor_color, kCurBg);
}

// Light grey on white has a ratio of (1 + 0.05) / (0.9 + 0.05), about 1.1. It is left alone while
// no minimum is set and has to be moved once 4.5 is required.
TEST(ComputeCellColors, MinimumContrastMovesTheText) {
  Fixture f;
  CellColorParams p = f.params(std::nullopt);
  p.fg = {0.9f, 0.9f, 0.9f, 1};
  p.bg = {1, 1, 1, 1};
  EXPECT_EQ(f.run(p).text_color, p.fg);
  f.config.text_min_contrast_ratio = 4.5f;
  const CellColors out = f.run(p);
  EXPECT_GE(contrast_ratio(out.text_color, p.bg), 4.5f);
  EXPECT_EQ(out.text_color.a, 1.0f);
  // Both ends of the pair must carry the adjusted colour, or a blend would bring back the weak
  // one.
  EXPECT_EQ(out.text_color_alt, out.text_color);
}

TEST(ComputeCellColors, CompositionAndLeaderFillTheCell) {
  Fixture f;
  // Only the background entry is set: the cursor colour falls back to this white and the text to
  // cursor_fg.
  f.config.resolved_palette.compose_bg = config::RgbaColor{{1, 1, 1, 1}};
  f.window.composing = true;
  // A bar goes in and a filled cell comes out, since composition overrides the form.
  CellColors out = f.run(f.params(CursorShape::SteadyBar));
  EXPECT_EQ(out.cursor_shape, CursorShape::Default);
  EXPECT_EQ(out.back_color, (LinearRgba{1, 1, 1, 1}));
  EXPECT_EQ(out.cursor_color, (LinearRgba{1, 1, 1, 1}));
  EXPECT_EQ(out.text_color, kCurFg);

  Fixture g;
  g.window.leader_expiry = g.window.now + milliseconds(700);
  out = g.run(g.params(CursorShape::SteadyBar));
  EXPECT_EQ(out.cursor_shape, CursorShape::Default);
  // No compose colours are set in this fixture, so the leader fills the cell with the ordinary
  // cursor background.
  EXPECT_EQ(out.cursor_color, kCurBg);
  EXPECT_EQ(g.deadline.get(), g.window.now + milliseconds(700));

  // In an inactive pane the leader only schedules the repaint.
  Fixture h;
  h.window.leader_expiry = h.window.now + milliseconds(700);
  CellColorParams p = h.params(CursorShape::SteadyBar);
  // Skips the filled cell, so the run ends with the unfocused outline, yet the deadline was
  // already lowered.
  p.is_active = false;
  EXPECT_EQ(h.run(p).cursor_shape, CursorShape::SteadyBlock);
  EXPECT_EQ(h.deadline.get(), h.window.now + milliseconds(700));
}

TEST(ComputeCellColors, CursorBellFillsEvenAHiddenCursor) {
  Fixture f;
  f.config.visual_bell.target = config::VisualBellTarget::CursorColor;
  f.config.visual_bell.fade_in_duration_ms = 100;
  f.config.visual_bell.fade_out_duration_ms = 100;
  f.config.resolved_palette.visual_bell = config::RgbaColor{{1, 1, 1, 1}};
  // Half of the 100 ms fade-in has passed, so the intensity is above 0 and a further frame is due.
  f.bell_start = f.window.now - milliseconds(50);
  // Hidden on purpose: without the bell this run would show no cursor.
  const CellColors out = f.run(f.params(CursorShape::SteadyBar, CursorVisibility::Hidden));
  EXPECT_EQ(out.cursor_shape, CursorShape::Default);
  EXPECT_EQ(out.cursor_color, kCurBg);
  EXPECT_EQ(out.cursor_color_alt, (LinearRgba{1, 1, 1, 1}));
  EXPECT_GT(out.cursor_mix, 0.0f);
  EXPECT_EQ(out.back_mix, out.cursor_mix);
  EXPECT_TRUE(f.deadline.get());
}

TEST(ComputeCellColors, BlinkingFollowsFocusRateAndCursorMoves) {
  Fixture f;
  f.config.cursor_blink_rate = 800;
  f.config.animation_fps = 10;
  f.blink = color_ease::ColorEase::from_rate(800, config::EasingFunction(), config::EasingFunction(),
                                            f.window.now);
  // The cursor moved 400 ms ago: halfway into the fade-in.
  f.window.cursor_changed_at = f.window.now - milliseconds(400);
  CellColors out = f.run(f.params(CursorShape::BlinkingBlock));
  EXPECT_EQ(out.cursor_shape, CursorShape::Default);
  EXPECT_NEAR(out.cursor_mix, 0.5f, 1e-4);
  EXPECT_EQ(out.cursor_color_alt, kBg);
  // The block fades back to the plain cell, so the text heads for its own colour with the same mix
  // as the cursor.
  EXPECT_EQ(out.text_color_alt, kFg);
  EXPECT_EQ(out.text_mix, out.cursor_mix);
  EXPECT_TRUE(f.deadline.get());

  // A later move restarts the cycle from its beginning.
  f.window.cursor_changed_at = f.window.now;
  out = f.run(f.params(CursorShape::BlinkingBar));
  EXPECT_NEAR(out.cursor_mix, 0.0f, 1e-4);  // linear curve at its start
  // A bar does not recolour the text, so only the cursor has a mix to follow.
  EXPECT_EQ(out.text_mix, 0.0f);

  // No blinking unfocused, or with a rate of 0.
  f.window.focused = false;
  EXPECT_EQ(f.run(f.params(CursorShape::BlinkingBlock)).cursor_mix, 0.0f);
  // Focus is restored first, so the second check depends on the rate alone.
  f.window.focused = true;
  f.config.cursor_blink_rate = 0;
  EXPECT_EQ(f.run(f.params(CursorShape::BlinkingBlock)).cursor_mix, 0.0f);
}

}  // namespace
}  // namespace gui::cell_colors
