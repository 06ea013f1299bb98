// The pen: which attribute and colour sequences the renderer writes for a
// pending pen, per colour level and terminfo entry.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantile/render/tests/renderer-test-support.h"

namespace vantile {
namespace {

using cell::CellAttributes;
using cell::ColorAttribute;
using test_support::EntrySpec;
using test_support::make_capabilities;
using test_support::make_database;
using test_support::RecordingTarget;
using test_support::system_entry;

// A component of 0.5 is expected as 127 in the output: 0.5 times 255 is 127.5, and the fraction is
// dropped.
const color::SrgbaTuple kOrange{1.0f, 0.5f, 0.0f, 1.0f};
// The same colour at half opacity, which needs the SGR form that has a fourth component for alpha.
const color::SrgbaTuple kHalfOrange{1.0f, 0.5f, 0.0f, 0.5f};

CellAttributes bold() { return CellAttributes().set_intensity(cell::Intensity::Bold); }
CellAttributes fg(ColorAttribute c) { return CellAttributes().set_foreground(c); }
CellAttributes bg(ColorAttribute c) { return CellAttributes().set_background(c); }

struct PenCase {
  const char* name;
  CellAttributes pen;
  std::string expected;
};

// Renders the pen from a default current pen.
std::string render_pen(const Capabilities& caps, const CellAttributes& pen) {
  // A new renderer for each pen starts from default attributes, so no case depends on the one
  // before it. The list holds no text, so what is recorded comes from the pen being written at the
  // end of the list.
  TerminfoRenderer renderer(caps);
  RecordingTarget target;
  std::vector<surface::Change> changes = {surface::Change::AllAttributes{pen}};
  auto r = renderer.render_to(changes, target);
  EXPECT_TRUE(r.has_value()) << r.error().display();
  return target.out;
}

void check(const Capabilities& caps, const std::vector<PenCase>& cases) {
  for (const PenCase& c : cases) EXPECT_EQ(render_pen(caps, c.pen), c.expected) << c.name;
}

// Uses the entry installed on the machine and skips without it, so the expected bytes are those of
// a real description and not of a made-up one.
TEST(TerminfoRendererPenTest, Xterm256ColorEntry) {
  auto db = system_entry("xterm-256color");
  if (!db) GTEST_SKIP() << "no xterm-256color terminfo entry";
  const Capabilities caps = make_capabilities(CapabilityHints().terminfo(*db));
  // No colour level was hinted, so this one follows from the entry. It also explains the true
  // colour cases below, which have to use their fallbacks.
  ASSERT_EQ(caps.color_level(), ColorLevel::Palette256);
  CellAttributes bold_underline = bold();
  bold_underline.set_underline(cell::Underline::Single);
  CellAttributes bold_red = bold();
  bold_red.set_foreground(ColorAttribute::palette(1));
  // Colour-only pens leave the attribute bits alone, so no reset precedes them, while bold red
  // gets the word first and its colour after. The wrapped flag is one of those bits, so it alone
  // causes a rewrite. The semicolons in 38;5;200 show that the entry's string was used, as the SGR
  // fallback separates with colons.
  check(caps, {
      {"unchanged pen", CellAttributes(), ""},
      {"bold", bold(), "\x1b(B\x1b[0;1m"},
      {"bold single underline", bold_underline, "\x1b(B\x1b[0;1;4m"},
      {"double underline after set_attributes",
       CellAttributes().set_underline(cell::Underline::Double), "\x1b(B\x1b[0m\x1b[21m"},
      {"italic through its capability", CellAttributes().set_italic(true), "\x1b(B\x1b[0m\x1b[3m"},
      {"wrapped bit alone rewrites", CellAttributes().set_wrapped(true), "\x1b(B\x1b[0m"},
      {"bold red", bold_red, "\x1b(B\x1b[0;1m\x1b[31m"},
      {"palette 1", fg(ColorAttribute::palette(1)), "\x1b[31m"},
      {"palette 9", fg(ColorAttribute::palette(9)), "\x1b[91m"},
      {"palette 200", fg(ColorAttribute::palette(200)), "\x1b[38;5;200m"},
      {"background 200", bg(ColorAttribute::palette(200)), "\x1b[48;5;200m"},
      {"true colour with palette fallback",
       fg(ColorAttribute::true_color_with_palette_fallback(kOrange, 208)), "\x1b[38;5;208m"},
      {"true colour with default fallback",
       fg(ColorAttribute::true_color_with_default_fallback(kOrange)), "\x1b[39m"},
  });
}

// Covers an entry with far more than 256 colours. The palette limit then stays 0 and its colour
// strings go unused, so index 12 as a background comes out as 104, which is 100 plus 12 - 8, and
// index 200 takes the colon form. Attributes still go through set_attributes.
TEST(TerminfoRendererPenTest, XtermDirectEntry) {
  auto db = system_entry("xterm-direct");
  if (!db) GTEST_SKIP() << "no xterm-direct terminfo entry";
  const Capabilities caps = make_capabilities(CapabilityHints().terminfo(*db));
  // The level again comes from the entry alone, and here it lets RGB values through in place of
  // either fallback.
  ASSERT_EQ(caps.color_level(), ColorLevel::TrueColor);
  // Its colour capabilities take RGB values, so palette colours go out as SGR.
  check(caps, {
      {"bold", bold(), "\x1b(B\x1b[0;1m"},
      {"palette 1", fg(ColorAttribute::palette(1)), "\x1b[31m"},
      {"palette 12 background", bg(ColorAttribute::palette(12)), "\x1b[104m"},
      {"palette 200", fg(ColorAttribute::palette(200)), "\x1b[38:5:200m"},
      {"true colour", fg(ColorAttribute::true_color_with_default_fallback(kOrange)),
       "\x1b[38:2::255:127:0m"},
      {"true colour with palette fallback",
       bg(ColorAttribute::true_color_with_palette_fallback(kOrange, 208)),
       "\x1b[48:2::255:127:0m"},
      {"translucent background", bg(ColorAttribute::true_color_with_default_fallback(kHalfOrange)),
       "\x1b[48:6::255:127:0:127m"},
  });
}

TEST(TerminfoRendererPenTest, AnsiWithoutDatabase) {
  const Capabilities caps = make_capabilities(CapabilityHints().color_level(ColorLevel::Basic16));
  // Confirms that the placeholder terminal name found no entry, so all the bytes below come from
  // fixed sequences.
  ASSERT_EQ(caps.terminfo(), nullptr);
  // Sets one attribute for each sequence in the chain, so a single case pins the order: intensity,
  // underline, blink, reverse and invisible, then italic and strikethrough.
  CellAttributes everything = bold();
  everything.set_underline(cell::Underline::Single)
      .set_blink(cell::Blink::Slow)
      .set_reverse(true)
      .set_invisible(true)
      .set_italic(true)
      .set_strikethrough(true);
  // These two values have no set_attributes parameter and are written after the other attributes,
  // the underline before the blink.
  CellAttributes rapid_double;
  rapid_double.set_blink(cell::Blink::Rapid).set_underline(cell::Underline::Double);
  // Each changed word starts with ESC [ 0 m. A curly underline or an overline changes the bits and
  // so causes the reset, but adds no sequence of its own. Index 3 gives 33, index 12 gives 94
  // because 12 - 8 = 4 is added to 90, and index 100 needs the indexed form.
  check(caps, {
      {"bold", bold(), "\x1b[0m\x1b[1m"},
      {"half", CellAttributes().set_intensity(cell::Intensity::Half), "\x1b[0m\x1b[2m"},
      {"every attribute in order", everything,
       "\x1b[0m\x1b[1m\x1b[4m\x1b[5m\x1b[7m\x1b[8m\x1b[3m\x1b[9m"},
      {"rapid blink and double underline", rapid_double, "\x1b[0m\x1b[21m\x1b[6m"},
      {"curly underline only resets", CellAttributes().set_underline(cell::Underline::Curly),
       "\x1b[0m"},
      {"overline only resets", CellAttributes().set_overline(true), "\x1b[0m"},
      {"palette 3", fg(ColorAttribute::palette(3)), "\x1b[33m"},
      {"palette 12", fg(ColorAttribute::palette(12)), "\x1b[94m"},
      {"palette 100", fg(ColorAttribute::palette(100)), "\x1b[38:5:100m"},
      {"true colour falls back to default",
       fg(ColorAttribute::true_color_with_default_fallback(kOrange)), "\x1b[39m"},
      {"true colour falls back to its index",
       bg(ColorAttribute::true_color_with_palette_fallback(kOrange, 5)), "\x1b[45m"},
  });
}

// At this level the colour step is skipped altogether. A pen that differs only in colour also
// keeps its attribute bits, so it writes no bytes at all, not even a reset.
TEST(TerminfoRendererPenTest, MonochromeWritesAttributesButNoColours) {
  const Capabilities caps =
      make_capabilities(CapabilityHints().color_level(ColorLevel::Monochrome));
  CellAttributes bold_red = bold();
  bold_red.set_foreground(ColorAttribute::palette(1)).set_background(ColorAttribute::palette(4));
  check(caps, {
      {"bold red on blue", bold_red, "\x1b[0m\x1b[1m"},
      {"colour alone", fg(ColorAttribute::palette(1)), ""},
  });
}

TEST(TerminfoRendererPenTest, TerminfoParametersAndColourLimit) {
  EntrySpec spec;
  // The made-up strings print their parameters, so the output shows exactly what was passed. The
  // trailing $<5> is a delay that must not reach the target.
  spec.strings = {
      {"set_attributes", "<SA%p1%d%p2%d%p3%d%p4%d%p5%d%p6%d%p7%d%p8%d%p9%d>$<5>"},
      {"set_a_foreground", "<F%p1%d>"},
      {"set_a_background", "<B%p1%d>"},
  };
  // With 8 colours, indexes 0 to 7 go through the entry, and 9 has to fall back to SGR.
  spec.numbers = {{"max_colors", 8}};
  const terminfo::TerminfoDatabase db = make_database(spec);
  CellAttributes bold_underline = bold();
  bold_underline.set_underline(cell::Underline::Single);
  // Sets parameters 3, 4, 5 and 7, reverse, blink, dim and invisible, which gives 001110100 when
  // the nine are printed in order.
  CellAttributes everything = CellAttributes()
                                  .set_intensity(cell::Intensity::Half)
                                  .set_reverse(true)
                                  .set_blink(cell::Blink::Slow)
                                  .set_invisible(true);
  // The colour level is hinted as Palette256 although the entry says 8, which shows that the index
  // limit comes from max_colors and not from the level.
  check(make_capabilities(CapabilityHints().terminfo(db).color_level(ColorLevel::Palette256)),
        {
            {"bold underline in one expansion, delays stripped", bold_underline, "<SA010001000>"},
            {"dim reverse blink invisible", everything, "<SA001110100>"},
            {"double underline gets p2 0 then SGR",
             CellAttributes().set_underline(cell::Underline::Double), "<SA000000000>\x1b[21m"},
            {"index within the limit", fg(ColorAttribute::palette(3)), "<F3>"},
            {"background within the limit", bg(ColorAttribute::palette(7)), "<B7>"},
            {"index beyond the limit", fg(ColorAttribute::palette(9)), "\x1b[91m"},
        });
  // Plain SGR for attributes, while colours still use the entry.
  check(make_capabilities(CapabilityHints().terminfo(db).force_ansi_sgr(true).color_level(
            ColorLevel::Palette256)),
        {
            {"forced bold", bold(), "\x1b[0m\x1b[1m"},
            {"colour still from the entry", fg(ColorAttribute::palette(3)), "<F3>"},
        });

  // 16777216 is 2 to the 24th, one value for each RGB colour. It is above 256, so even index 3
  // bypasses the entry's string and goes out as 33.
  spec.numbers = {{"max_colors", 16777216}};
  check(make_capabilities(
            CapabilityHints().terminfo(make_database(spec)).color_level(ColorLevel::Palette256)),
        {{"no limit for direct colour entries", fg(ColorAttribute::palette(3)), "\x1b[33m"}});
}

// Without set_attributes, the word is put together from single capabilities, each with its own SGR
// fallback, so one pen can mix both kinds of output.
TEST(TerminfoRendererPenTest, SeparateAttributeCapabilities) {
  EntrySpec spec;
  // There is deliberately no enter_dim_mode here, so half intensity has to take the fallback after
  // the entry's own reset.
  spec.strings = {{"exit_attribute_mode", "<EA>"},
                  {"enter_bold_mode", "<B>"},
                  {"enter_reverse_mode", "<R>"},
                  {"enter_italics_mode", "<I>"}};
  const Capabilities caps = make_capabilities(
      CapabilityHints().terminfo(make_database(spec)).color_level(ColorLevel::Basic16));
  // Underline goes out as SGR between bold and reverse, and italic comes last because it is
  // written after the part that set_attributes could have covered.
  CellAttributes mixed = bold();
  mixed.set_reverse(true).set_italic(true).set_underline(cell::Underline::Single);
  check(caps, {
      {"bold", bold(), "<EA><B>"},
      {"half without its capability", CellAttributes().set_intensity(cell::Intensity::Half),
       "<EA>\x1b[2m"},
      {"mixed", mixed, "<EA><B>\x1b[4m<R><I>"},
  });
}

// Follows a single renderer through several pens, so each step depends on what the earlier ones
// left in current_.
TEST(TerminfoRendererPenTest, ChangesOnlyTheDifference) {
  const Capabilities caps = make_capabilities(CapabilityHints().color_level(ColorLevel::Palette256));
  TerminfoRenderer renderer(caps);
  RecordingTarget target;
  using surface::Change;
  using cell::AttributeChange;
  // The first two colours are added without a reset because the attribute bits stay the same.
  // Normal followed by bold only edits the pending pen, which ends up equal to the current one, so
  // "d" and "e" touch in the output.
  const std::vector<Change> changes = {
      Change::Attribute{AttributeChange::of_foreground(ColorAttribute::palette(1))},
      Change::text("a"),
      Change::text("b"),  // same pen: nothing between the texts
      Change::Attribute{AttributeChange::of_background(ColorAttribute::palette(2))},
      Change::text("c"),
      Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
      Change::text("d"),  // the word changed: reset, then both colours again
      Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Normal)},
      Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
      Change::text("e"),  // changes that cancel out write nothing
      Change::AllAttributes{CellAttributes()},
  };
  ASSERT_TRUE(renderer.render_to(changes, target).has_value());
  // The closing ESC [ 0 m is all that the last change needs: the reset already returns both
  // colours to default, so neither is sent.
  EXPECT_EQ(target.out, "\x1b[31mab\x1b[42mc\x1b[0m\x1b[1m\x1b[31m\x1b[42mde\x1b[0m");
  EXPECT_EQ(renderer.current_attributes(), CellAttributes());
  // The last change has no text after it, so an empty pending pen shows that the end of the list
  // applied it.
  EXPECT_FALSE(renderer.pending_attributes().has_value());
}

TEST(TerminfoRendererPenTest, Hyperlinks) {
  using surface::Change;
  using cell::AttributeChange;
  // Control characters in the link cannot end the sequence early.
  auto link = std::make_shared<const cell::Hyperlink>(
      cell::Hyperlink{{{"id", "x\x1b"}}, "https://example.com/\x1b\\\x07ok", false});
  // Covers a link that opens, lasts across two texts, closes, opens again and is then set a second
  // time without a change.
  const std::vector<Change> changes = {
      Change::text("<"),
      Change::Attribute{AttributeChange::of_hyperlink(link)},
      Change::text("a"),
      Change::text("b"),
      Change::Attribute{AttributeChange::of_hyperlink(nullptr)},
      Change::text("c"),
      Change::Attribute{AttributeChange::of_hyperlink(link)},
      Change::text("d"),
      Change::Attribute{AttributeChange::of_hyperlink(link)},
      Change::text("e"),
  };
  // The escape and bell characters are gone from both the id and the address, while the backslash,
  // which ends nothing on its own, stays.
  const std::string open = "\x1b]8;id=x;https://example.com/\\ok\x1b\\";
  {
    TerminfoRenderer renderer(make_capabilities(CapabilityHints().hyperlinks(true)));
    RecordingTarget target;
    ASSERT_TRUE(renderer.render_to(changes, target).has_value());
    // "a" and "b" share one opening, as no pen is pending between them. Setting the same link
    // again makes a pen pending, so the opening is repeated before "e".
    EXPECT_EQ(target.out, "<" + open + "ab\x1b]8;;\x1b\\c" + open + "d" + open + "e");
  }
  {
    TerminfoRenderer renderer(make_capabilities(CapabilityHints().hyperlinks(false)));
    RecordingTarget target;
    ASSERT_TRUE(renderer.render_to(changes, target).has_value());
    // Without hyperlink support the link changes leave no trace, not even the closing sequence.
    EXPECT_EQ(target.out, "<abcde");
  }
}

// Checks the state after an error: the renderer must not believe the terminal has attributes that
// were never written.
TEST(TerminfoRendererPenTest, WriteFailuresKeepTheCurrentPen) {
  EntrySpec spec;
  // With only a foreground string in the entry, bold falls back to a fixed sequence while index 3
  // goes through the capability. That gives one case for each way of writing.
  spec.strings = {{"set_a_foreground", "<F%p1%d>"}};
  spec.numbers = {{"max_colors", 256}};
  const Capabilities caps = make_capabilities(
      CapabilityHints().terminfo(make_database(spec)).color_level(ColorLevel::Palette256));
  struct Case {
    const char* name;
    CellAttributes pen;
    ToolkitErrorKind kind;
  };
  // The kinds differ because write_fixed keeps the I/O error, whereas write_capability wraps it in
  // a terminfo error that names the capability.
  const Case cases[] = {
      {"fixed sequence", bold(), ToolkitErrorKind::Io},
      {"capability", fg(ColorAttribute::palette(3)), ToolkitErrorKind::Terminfo},
  };
  for (const Case& c : cases) {
    TerminfoRenderer renderer(caps);
    RecordingTarget target;
    // Fails the very first write, which belongs to the pen, so the text after it is never reached.
    target.fail_write_at = 0;
    const std::vector<surface::Change> changes = {surface::Change::AllAttributes{c.pen},
                                                  surface::Change::text("x")};
    auto r = renderer.render_to(changes, target);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error().kind(), c.kind) << c.name << ": " << r.error().display();
    // An error ends the list before the flush, so nothing is pushed out after a failure.
    EXPECT_EQ(target.flushes, 0) << c.name;
    EXPECT_EQ(renderer.current_attributes(), CellAttributes()) << c.name;
    // The pending pen is taken out before the first write, so it is gone even though it was not
    // applied. A caller that wants it has to set it again.
    EXPECT_FALSE(renderer.pending_attributes().has_value()) << c.name;
  }
}

}  // namespace
}  // namespace vantile
