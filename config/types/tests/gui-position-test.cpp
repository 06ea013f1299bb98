/*
 * Checks that a window position can be read from a command line text and from a configuration
 * table, two routes with different rules and messages. The text route goes through
 * GuiPosition::from_command_line, whose error is already a string; the table route goes through
 * the general value conversion, whose errors name the field and quote the table. A last test
 * writes positions to values and reads them back, which must give equal positions.
 */
#include "config/types/gui-position.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using testing_support::conversion_text;

using dynamic_value::Object;
using dynamic_value::Value;

TEST(GuiPosition, CommandLineForms) {
  struct Case {
    std::string_view text;
    std::string result;  // the debug text of the position, or the message
  };
  // The part before a colon picks the origin, and without one the origin is
  // ScreenCoordinateSystem. A prefix that matches no known word becomes a screen name, even the
  // empty one in ":10,20". A percentage is stored as a fraction, so 50% becomes 0.5. A second
  // colon refuses the whole text, while a wrong number of commas is reported as missing
  // coordinates.
  const Case cases[] = {
      {"10,20", "GuiPosition { x: Pixels(10.0), y: Pixels(20.0), origin: ScreenCoordinateSystem }"},
      {"main:10,20", "GuiPosition { x: Pixels(10.0), y: Pixels(20.0), origin: MainScreen }"},
      {"active:50%,0", "GuiPosition { x: Percent(0.5), y: Pixels(0.0), origin: ActiveScreen }"},
      {"HDMI-1:10,20",
       "GuiPosition { x: Pixels(10.0), y: Pixels(20.0), origin: Named(\"HDMI-1\") }"},
      {":10,20", "GuiPosition { x: Pixels(10.0), y: Pixels(20.0), origin: Named(\"\") }"},
      {"screen:10px,-5",
       "GuiPosition { x: Pixels(10.0), y: Pixels(-5.0), origin: ScreenCoordinateSystem }"},
      // Origin names are exact.
      {"Main:1,2", "GuiPosition { x: Pixels(1.0), y: Pixels(2.0), origin: Named(\"Main\") }"},
      {"a:b:10,20", "invalid position spec a:b:10,20"},
      {"10,20,30", "expected x,y coordinates"},
      {"10", "expected x,y coordinates"},
      {"", "expected x,y coordinates"},
      // Only px and % are units here, and nothing is trimmed.
      {"screen:1pt,2", "invalid float literal"},
      {"1cell,2", "invalid float literal"},
      {"10, 20", "invalid float literal"},
      {",20", "cannot parse float from empty string"},
      {"px,20", "cannot parse float from empty string"},
  };
  for (const Case& c : cases) {
    auto position = GuiPosition::from_command_line(c.text);
    // Success and failure are both reduced to a string, so one expected column serves both.
    EXPECT_EQ(position ? dynamic_value::debug_text(*position) : position.error(), c.result)
        << c.text;
  }
}

TEST(GuiPosition, FromConfiguration) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // A table may leave out origin but not a coordinate. "Named" as a bare text is refused because
  // that variant carries the screen's name, so it has to be a one-key table holding a string. The
  // tables quoted in the messages list their keys in sorted order, origin before x and y, whatever
  // order they were built in.
  const Case cases[] = {
      {Value(Object{{"x", 10}, {"y", "50%"}}),
       "GuiPosition { x: Pixels(10.0), y: Percent(0.5), origin: ScreenCoordinateSystem }"},
      {Value(Object{{"x", 1}, {"y", 2}, {"origin", Object{{"Named", "HDMI-1"}}}}),
       "GuiPosition { x: Pixels(1.0), y: Pixels(2.0), origin: Named(\"HDMI-1\") }"},
      {Value(Object{{"x", 1}, {"y", 2}, {"origin", "ActiveScreen"}}),
       "GuiPosition { x: Pixels(1.0), y: Pixels(2.0), origin: ActiveScreen }"},
      // An absent coordinate converts as Null, which a Dimension refuses
      // with its own message.
      {Value(Object{{"x", 10}}),
       "Error processing GuiPosition::y: expected either a number or a string of the form "
       "'123px' where 'px' is a unit and can be one of 'px', '%', 'pt' or 'cell', but got "
       "Null.\n{\n    \"x\": 10,\n}"},
      {Value("10,20"), "Cannot convert `String` to `GuiPosition`"},
      {Value(Object{{"x", 1}, {"y", 2}, {"origin", "Named"}}),
       "Error processing GuiPosition::origin: `Named` is not a valid GeometryOrigin variant. "
       "Did you mean `Named`? The other option is `ActiveScreen`, `MainScreen`, "
       "`ScreenCoordinateSystem`.\n"
       "{\n    \"origin\": \"Named\",\n    \"x\": 1,\n    \"y\": 2,\n}"},
      {Value(Object{{"x", 1}, {"y", 2}, {"origin", Object{{"Named", 3}}}}),
       "Error processing GuiPosition::origin: Cannot convert `I64` to `String`.\n"
       "{\n    \"origin\": {\n        \"Named\": 3,\n    },\n    \"x\": 1,\n    \"y\": 2,\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(conversion_text<GuiPosition>(c.value), c.result);
}

TEST(GuiPosition, RoundTrip) {
  // The positions mix all four units and several kinds of origin. Their numbers are exact in
  // binary, so the equality below is not disturbed by rounding.
  const GuiPosition positions[] = {
      {Dimension::pixels(1), Dimension::percent(0.25f), GeometryOrigin{}},
      {Dimension::points(3), Dimension::cells(2), GeometryOrigin::named("DP-2")},
      {Dimension::pixels(0), Dimension::pixels(0),
       GeometryOrigin{GeometryOrigin::Kind::MainScreen, {}}},
  };
  for (const GuiPosition& position : positions) {
    const Value written = dynamic_value::to_dynamic(position);
    EXPECT_EQ(dynamic_value::from_dynamic<GuiPosition>(written), position)
        << written.debug_string();
  }
  // A dimension in points or cells is written as a text with its unit, since a bare number is read
  // back as pixels.
  EXPECT_EQ(dynamic_value::to_dynamic(positions[1]).debug_string(),
            "{\"origin\": {\"Named\": \"DP-2\"}, \"x\": \"3pt\", \"y\": \"2cell\"}");
}

}  // namespace
}  // namespace config
