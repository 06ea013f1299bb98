// The texts a user reads when a configuration value is wrong: one row per
// rule of the conversions, each with the error (or "ok") and the warnings
// that the conversion hands to the warning collector.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/schema/config.h"
#include "config/schema/tests/conversion-policies.h"
#include "config/types/bell.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/record-schema.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::ConversionOptions;
using dynamic_value::Error;
using dynamic_value::FieldPolicy;
using dynamic_value::Object;
using dynamic_value::Value;

// A record with the keys of the split-pane action (direction, size,
// command, top_level); only its keys and their kinds matter here.
enum class Direction : std::uint8_t { Up, Down, Left, Right };

// The in-class values serve fields left out of the input, but they decide nothing about which
// fields may be left out: that is up to `schema()`. An input without `size`, `command` or
// `top_level` converts, as the row with only `direktion` corrected would.
struct SplitPane {
  // The initializer does not make this field optional. It is marked required in the schema, so an
  // object without it fails with "missing field `direction`" instead of yielding `Up`.
  Direction direction = Direction::Up;
  // The default applies only when the key is absent. An explicit Null is handed to the integer
  // conversion and reported as a missing field, which one row below pins down.
  std::uint8_t size = 50;
  std::optional<std::string> command;
  bool top_level = false;

  // The names given here are what the messages quote, so renaming a field here changes the
  // expected texts. The order is that of the members, while the messages list alternatives
  // alphabetically: `command`, `direction`, `size`, `top_level`.
  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("SplitPane", field("direction", &SplitPane::direction).required(),
                                 field("size", &SplitPane::size),
                                 field("command", &SplitPane::command),
                                 field("top_level", &SplitPane::top_level));
  }
};

}  // namespace
}  // namespace config

// The specialization must stand outside namespace `config` and before the first use of
// `from_dynamic<SplitPane>`, since a template specialized after it has been implicitly
// instantiated is ill-formed. That is why the namespace is closed above and opened again below.
template <>
struct dynamic_value::EnumNames<config::Direction> {
  // Messages show this name and not the C++ one: a wrong direction is "not a valid PaneDirection
  // variant".
  static constexpr std::string_view type_name = "PaneDirection";
  // Kept in the order of the enumerators, `Up` = 0 to `Right` = 3. Matching is case-sensitive, so
  // "up" is refused, and the message sorts the names: `Down`, `Left`, `Right`, `Up`.
  static constexpr std::string_view names[] = {"Up", "Down", "Left", "Right"};
};

namespace config {
namespace {

// Builds the conversion without running it. The warnings must arise while
// `capture_conversion_warnings` is collecting them, and the table of rows is complete before the
// loop starts, so converting here would lose them.
template <class T>
std::function<std::string()> convert(Value value, ConversionOptions options) {
  // The closure owns its input, since the row outlives the arguments it was built from. Nothing
  // refers back to the parameters.
  return [value = std::move(value), options] {
    auto result = dynamic_value::from_dynamic<T>(value, options);
    // The converted record is dropped. A row checks only whether the conversion succeeded and what
    // it said, so both outcomes are folded into one string.
    return result ? std::string("ok") : result.error().to_string();
  };
}

// Same contract as `convert`, but it enters through the member function of `Config`, which reads
// the option tables, and not through the generic record conversion.
std::function<std::string()> convert_config(Value value, ConversionOptions options) {
  return [value = std::move(value), options] {
    auto result = Config::from_dynamic(value, options);
    return result ? std::string("ok") : result.error().to_string();
  };
}

// Takes the place of the list of alternatives for records with many fields, such as `Config`. Rows
// wrap it in `std::string` because a string view cannot be joined to a string with `+`.
constexpr std::string_view kTooMany =
    "There are too many alternatives to list here; consult the documentation in "
    "docs/configuration.md (installed in share/doc/tondrel-tty/)";
// Ends just before the offending text, so a row appends that text and the full stop: for the input
// "x" the message closes with "but got x."
constexpr std::string_view kDimensionForms =
    "expected either a number or a string of the form '123px' where 'px' is a unit and can be "
    "one of 'px', '%', 'pt' or 'cell', but got ";

TEST(ErrorTexts, OneRowPerRule) {
  struct Row {
    std::string_view rule;
    std::function<std::string()> run;
    // An owning string, not a view: several rows join their text at run time, and a view of that
    // temporary would dangle once the table is built.
    std::string error;  // "ok" when the conversion succeeds
    // Compared as a whole, so count and order matter, and an empty list asserts that nothing was
    // warned. A single unknown key under `kDeny` is only an error, while two are both warned and
    // the first is also the error.
    std::vector<std::string> warnings;
  };
  // Long enough that the printed object is left out of the message, which then also ends without a
  // full stop. Shortening it could bring the object back and break that row.
  const std::string long_command(140, 'x');
  // Where an input has several faults, the row fixes which one is reported. With `zzz`, `fnt_size`
  // and the ill-typed `font_size`, the unknown keys come first and `fnt_size` sorts before `zzz`,
  // so it becomes the error and "big" is never mentioned.
  const Row rows[] = {
      {"unknown key with one close name",
       convert<SplitPane>(Value(Object{{"direktion", "Up"}}), kDeny),
       "`direktion` is not a valid SplitPane field. Did you mean `direction`? The other option "
       "is `command`, `size`, `top_level`",
       {}},
      {"unknown key with several close names, in score order",
       convert<VisualBell>(Value(Object{{"fade_in_duratoin_ms", 1}}), kDeny),
       "`fade_in_duratoin_ms` is not a valid VisualBell field. Did you mean one of "
       "`fade_in_duration_ms`, `fade_out_duration_ms`, `fade_in_function`, "
       "`fade_out_function`? Other alternatives are `target`",
       {}},
      {"unknown key with no close name",
       convert<SplitPane>(Value(Object{{"zzz", 1}, {"direction", "Up"}}), kDeny),
       "`zzz` is not a valid SplitPane field. Possible alternatives are `command`, `direction`, "
       "`size`, `top_level`",
       {}},
      {"no close name among six or more: the sentence after two blanks",
       convert_config(Value(Object{{"zzz", 1}}), kDeny),
       "`zzz` is not a valid Config field.  " + std::string(kTooMany),
       {}},
      {"one unknown key under Warn: a warning, and the conversion goes on",
       convert<SplitPane>(Value(Object{{"directoin", "Up"}, {"direction", "Left"}}), kWarn),
       "ok",
       {"`directoin` is not a valid SplitPane field. Did you mean `direction`? The other option "
        "is `command`, `size`, `top_level`"}},
      {"two unknown keys under Deny: both warned, the first in key order is the error",
       convert_config(Value(Object{{"zzz", 1}, {"fnt_size", 2}, {"font_size", "big"}}), kDeny),
       "`fnt_size` is not a valid Config field. Did you mean one of `font_size`, "
       "`font_rasterizer`? " +
           std::string(kTooMany),
       {"`fnt_size` is not a valid Config field. Did you mean one of `font_size`, "
        "`font_rasterizer`? " +
            std::string(kTooMany),
        "`zzz` is not a valid Config field.  " + std::string(kTooMany)}},
      {"a key that is not text",
       convert<VisualBell>(Value(Object{{Value(1), true}}), kWarn),
       "ok",
       {"`I64` is not a valid type to use as a field name in `VisualBell`"}},
      {"missing field, with the object's pretty text",
       convert<SplitPane>(Value(Object{{"top_level", true}}), kDeny),
       "Error processing SplitPane::direction: missing field `direction`.\n"
       "{\n"
       "    \"top_level\": true,\n"
       "}",
       {}},
      {"missing field, object too long to show",
       convert<SplitPane>(Value(Object{{"command", long_command}}), kDeny),
       "Error processing SplitPane::direction: missing field `direction`",
       {}},
      {"Null for a field with a default is converted, not defaulted",
       convert<SplitPane>(Value(Object{{"direction", "Up"}, {"size", Value()}}), kDeny),
       "Error processing SplitPane::size: missing field `size`.\n"
       "{\n    \"direction\": \"Up\",\n    \"size\": nil,\n}",
       {}},
      {"a value of the wrong kind for a record",
       convert<VisualBell>(Value("flash"), kDeny),
       "Cannot convert `String` to `VisualBell`",
       {}},
      {"a field's conversion error, with the object",
       convert<SplitPane>(Value(Object{{"direction", "up"}}), kDeny),
       "Error processing SplitPane::direction: `up` is not a valid PaneDirection variant. "
       "Possible alternatives are `Down`, `Left`, `Right`, `Up`.\n"
       "{\n    \"direction\": \"up\",\n}",
       {}},
      {"an enum table with a number of keys other than one",
       convert_config(Value(Object{{"default_cursor_style", Object{}}}), kDeny),
       "Error processing Config::default_cursor_style: Expected a valid `DefaultCursorStyle` "
       "variant name as single key in object, but there are 0 keys.\n"
       "{\n    \"default_cursor_style\": {},\n}",
       {}},
      {"a data variant given too few values",
       convert<VisualBell>(
           Value(Object{{"fade_in_function", Object{{"CubicBezier", Array{{0.1, 0.2}}}}}}), kDeny),
       "Error processing VisualBell::fade_in_function: missing idx 2 of enum struct "
       "CubicBezier",
       {}},
      {"a field of a nested record: the path of fields and types",
       convert_config(Value(Object{{"window_padding", Object{{"top", "x"}}}}), kDeny),
       "Error processing window_padding.top (types: Config, WindowPadding) " +
           std::string(kDimensionForms) + "x.\n{\n    \"top\": \"x\",\n}",
       {}},
      {"a list element's error passes unchanged into the option's context",
       convert_config(Value(Object{{"clean_exit_codes", Array{{0, 1, -1}}}}), kDeny),
       "Error processing Config::clean_exit_codes: number too small to fit in target type.\n"
       "{\n    \"clean_exit_codes\": Array {\n        inner: [\n            0,\n"
       "            1,\n            -1,\n        ],\n    },\n}",
       {}},
      {"a single text where a list is expected",
       convert_config(Value(Object{{"mux_env_remove", "SSH_AUTH_SOCK"}}), kDeny),
       "Error processing Config::mux_env_remove: Cannot convert `String` to `Vec`.\n"
       "{\n    \"mux_env_remove\": \"SSH_AUTH_SOCK\",\n}",
       {}},
      {"an option's check: its message alone",
       convert_config(Value(Object{{"line_height", 0.0}}), kDeny),
       "Error processing Config::line_height: Illegal value 0; it must be positive and greater "
       "than zero!",
       {}},
      {"a deprecated option under Deny, whatever its value",
       convert_config(Value(Object{{"show_update_window", false}}), kDeny),
       "Config::show_update_window is deprecated: this option no longer does anything and will "
       "be removed in a future release",
       {}},
      {"a deprecated option under Warn",
       convert_config(Value(Object{{"kde_window_background_blur", true}}), kWarn),
       "ok",
       {"Config::kde_window_background_blur is deprecated: this option has been replaced with "
        "`wayland_window_background_blur` and will be removed in a future release"}},
      {"two bad options: the one that comes first in the table",
       convert_config(Value(Object{{"quote_dropped_files", 1}, {"font_size", "big"}}), kDeny),
       "Error processing Config::font_size: Cannot convert `String` to `f64`.\n"
       "{\n    \"font_size\": \"big\",\n    \"quote_dropped_files\": 1,\n}",
       {}},
  };
  for (const Row& row : rows) {
    // Runs the deferred conversion and returns its text together with the warnings raised
    // meanwhile, so each row starts with a list of its own.
    auto [error, warnings] = dynamic_value::capture_conversion_warnings(row.run);
    // A mismatch does not end the test, so one run shows every row whose text has changed,
    // labelled by its rule.
    EXPECT_EQ(error, row.error) << row.rule;
    EXPECT_EQ(warnings, row.warnings) << row.rule;
  }
}

}  // namespace
}  // namespace config
