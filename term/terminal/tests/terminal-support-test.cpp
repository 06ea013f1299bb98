// The small records around the terminal: newline canonicalisation, the
// palette, alerts, tab stops and the dynamic value forms.

#include <gtest/gtest.h>

#include "dynamic-value/convert.h"
#include "startup-env/environment.h"
#include "term/terminal/alerts.h"
#include "term/terminal/color-palette.h"
#include "term/terminal/dynamic-forms.h"
#include "term/terminal/mouse-event.h"
#include "term/terminal/tab-stops.h"
#include "term/terminal/terminal-configuration.h"

namespace term {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;

// The text holds a lone carriage return, a lone line feed and a pair; each counts as one newline.
TEST(NewlineCanon, Canonicalize) {
  const std::string text = "a\rb\nc\r\nd";
  EXPECT_EQ(canonicalize(NewlineCanon::None, text), text);
  EXPECT_EQ(canonicalize(NewlineCanon::CarriageReturnAndLineFeed, text), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(canonicalize(NewlineCanon::LineFeed, text), "a\nb\nc\nd");
  EXPECT_EQ(canonicalize(NewlineCanon::CarriageReturn, text), "a\rb\rc\rd");
  // Read as a lone return, a pair and a lone line feed: three newlines, not four. A return joins
  // only a line feed directly after it.
  EXPECT_EQ(canonicalize(NewlineCanon::CarriageReturnAndLineFeed, "\r\r\n\n"), "\r\n\r\n\r\n");
  // A return at the very end has no character after it to pair with and still counts as a newline.
  EXPECT_EQ(canonicalize(NewlineCanon::LineFeed, "\r"), "\n");
  EXPECT_EQ(canonicalize(NewlineCanon::LineFeed, "\n\nend\r"), "\n\nend\n");
  EXPECT_EQ(canonicalize(NewlineCanon::CarriageReturn, ""), "");
}

TEST(TerminalConfiguration, DefaultsAreTheConfigurationDefaults) {
  const auto config = default_terminal_configuration();
  EXPECT_EQ(config->scrollback_lines(), 3500u);
  EXPECT_EQ(config->canonicalize_pasted_newlines(), NewlineCanon::CarriageReturn);
  EXPECT_EQ(config->unicode_version().version, 9);
  EXPECT_TRUE(config->enable_kitty_graphics());
  EXPECT_FALSE(config->enable_kitty_keyboard());
  EXPECT_FALSE(config->log_unknown_escape_sequences());
  EXPECT_EQ(config->alternate_buffer_wheel_scroll_speed(), 3);
  EXPECT_EQ(config->bidi_mode().first, false);
}

// The environment belongs to the whole process, so the earlier value is put back for tests that
// run later.
TEST(TerminalConfiguration, TemporaryDirectoryIsTmpdirByDefault) {
  const auto config = default_terminal_configuration();
  const std::optional<std::string> saved = startup_env::env_get("TMPDIR");
  startup_env::env_set("TMPDIR", "/somewhere/tmp");
  // The variable is set after the configuration was made, so it has to be read at the call.
  EXPECT_EQ(config->temporary_directory(), "/somewhere/tmp");
  startup_env::env_unset("TMPDIR");
  EXPECT_EQ(config->temporary_directory(), std::nullopt);
  // If the variable was not set before, the unset above has already restored that state.
  if (saved) startup_env::env_set("TMPDIR", *saved);
}

TEST(ColorPalette, DefaultIsStableAndHidesIndexedColoursInDebugForm) {
  const ColorPalette a = ColorPalette::default_palette();
  EXPECT_EQ(a, ColorPalette::default_palette());
  // The 6x6x6 cube and the grey ramp.
  EXPECT_EQ(a.colors[16], (color::SrgbaTuple{0, 0, 0, 1}));
  // The cube's last entry: 16 + 5*36 + 5*6 + 5 = 231. The grey ramp starts at the next index.
  EXPECT_EQ(a.colors[231], (color::SrgbaTuple{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(a.colors[232].r, 8.0f / 255.0f);
  const std::string debug = a.debug_string();
  EXPECT_NE(debug.find("colors: [suppressed]"), std::string::npos);
  EXPECT_NE(debug.find("foreground: SrgbaTuple("), std::string::npos);
}

// Titles and user variables appear as byte counts, so their text stays out of debug output; a
// progress value is a number and is shown in full.
TEST(Alert, DebugFormGivesProgramTextsBySizeOnly) {
  EXPECT_EQ(Alert(Alert::Bell{}).debug_string(), "Bell");
  EXPECT_EQ(Alert(Alert::WindowTitleChanged{"secret"}).debug_string(),
            "WindowTitleChanged(<6 bytes>)");
  EXPECT_EQ(Alert(Alert::SetUserVar{"name", "s3cret"}).debug_string(),
            "SetUserVar { name: <4 bytes>, value: <6 bytes> }");
  EXPECT_EQ(Alert(Alert::Progress{Progress::percentage(50)}).debug_string(),
            "Progress(Percentage(50))");
}

TEST(TabStop, FindsStopsWithinTheTable) {
  // Twenty columns have stops at 0, 8 and 16.
  TabStop stops = TabStop::for_columns(20);
  EXPECT_EQ(stops.next_stop_after(0), 8u);
  // Past the last stop there is no answer rather than the last column, so a caller has to handle
  // the empty case.
  EXPECT_EQ(stops.next_stop_after(16), std::nullopt);
  EXPECT_EQ(stops.previous_stop_before(9), 8u);
  // A start beyond the table is accepted and finds the last stop in it.
  EXPECT_EQ(stops.previous_stop_before(100), 16u);
  stops.set(100, true);  // beyond the table: nothing
  EXPECT_EQ(stops.tabs.size(), 20u);
  stops.clear_all();
  EXPECT_EQ(stops.next_stop_after(0), std::nullopt);
}

TEST(MouseButton, DynamicForms) {
  EXPECT_EQ(MouseButton::left().to_dynamic(), Value("Left"));
  // A wheel button carries an amount, so it becomes an object with one entry, its name mapped to
  // the amount, where a plain button is just a string.
  const Value wheel = MouseButton::wheel(MouseButton::Kind::WheelUp, 3).to_dynamic();
  const auto* object = wheel.as_object();
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->get_by_str("WheelUp"), nullptr);
  EXPECT_EQ(*object->get_by_str("WheelUp"), Value(std::uint64_t{3}));

  // Covers both forms, the plain string and the object, on the way out and back.
  for (const MouseButton& b : {MouseButton::left(), MouseButton::middle(), MouseButton::right(),
                               MouseButton::none(),
                               MouseButton::wheel(MouseButton::Kind::WheelRight, 7)}) {
    auto back = dynamic_value::from_dynamic<MouseButton>(b.to_dynamic());
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, b);
  }
  EXPECT_FALSE(dynamic_value::from_dynamic<MouseButton>(Value("Sideways")));
  EXPECT_FALSE(dynamic_value::from_dynamic<MouseButton>(Value(std::uint64_t{1})));
  // The key is a known one, so it is the amount, a string instead of a number, that must be
  // refused.
  Object bad;
  bad.insert(Value("WheelUp"), Value("many"));
  EXPECT_FALSE(dynamic_value::from_dynamic<MouseButton>(Value(std::move(bad))));
  // The message names the type being read, so a failure within a larger value can be traced to it.
  auto error = dynamic_value::from_dynamic<MouseButton>(Value("Sideways"));
  EXPECT_NE(error.error().to_string().find("MouseButton"), std::string::npos);
}

TEST(SemanticZone, DynamicForm) {
  // The start row is negative, which checks that it goes through a signed integer and comes back
  // unchanged.
  const SemanticZone zone{-3, 4, 7, 9, cell::SemanticType::Prompt};
  const Value value = dynamic_value::to_dynamic(zone);
  const auto* object = value.as_object();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(*object->get_by_str("semantic_type"), Value("Prompt"));
  EXPECT_EQ(*object->get_by_str("start_y"), Value(std::int64_t{-3}));
  auto back = dynamic_value::from_dynamic<SemanticZone>(value);
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, zone);

  // Only start_y is given. The fields left out must make the conversion fail instead of taking
  // default values.
  Object missing;
  missing.insert(Value("start_y"), Value(std::int64_t{1}));
  auto failed = dynamic_value::from_dynamic<SemanticZone>(Value(std::move(missing)));
  // Stops the test here on success, as error() below may only be read from a failed result.
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().to_string().find("SemanticZone"), std::string::npos);
}

TEST(TerminalSize, DynamicForm) {
  // The five numbers all differ, so two fields swapped on the way would make the comparison fail.
  const TerminalSize size{24, 80, 800, 480, 96};
  auto back = dynamic_value::from_dynamic<TerminalSize>(dynamic_value::to_dynamic(size));
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, size);
  // A size is not read from text, even where the text spells out rows and columns.
  EXPECT_FALSE(dynamic_value::from_dynamic<TerminalSize>(Value("24x80")));
}

}  // namespace
}  // namespace term
