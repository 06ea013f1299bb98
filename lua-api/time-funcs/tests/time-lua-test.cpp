// The time module from Lua: its tables, the Time object's methods and text,
// sunrise and sunset, and the argument and parse failures as scripts see
// them.

#include <gtest/gtest.h>

#include <string>

#include "lua-api/time-funcs/tests/time-lua-context.h"
#include "lua-api/time-funcs/tests/time-test-support.h"

namespace lua_api::time_funcs {
namespace {

using TimeFunctionsTest = test::TimeLuaTest;

// Joins six type names, so a function that is missing shows as "nil" at its position in the text,
// which tells which one was lost.
TEST_F(TimeFunctionsTest, RegistersItsFunctions) {
  EXPECT_EQ(run("local t = corvane.time; return type(t.now) .. type(t.parse_rfc3339) .. "
                "type(t.parse) .. type(corvane.sleep_ms) .. type(corvane.strftime) .. "
                "type(corvane.strftime_utc)"),
            "functionfunctionfunctionfunctionfunctionfunction");
  // A second context has the module too.
  auto other = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
  ASSERT_TRUE(other) << other.error().to_string();
  // The fixture registers the setup function once per process, so this context gets the module
  // without another registration. The two arguments are ignored because time_now reads none.
  auto ran = test_support::run_lua_chunk((*other)->get(),
                                         "assert(require('corvane').time.now('ignored', 1))");
  EXPECT_TRUE(ran) << ran.error();
}

// The final ordering check compares texts, which works because both are in UTC with fixed-width
// fields, and '+' sorts before '.' and '.' before digits in byte order: "09+00:00" <
// "09.500+00:00" < "09.500001+00:00". It also relies on the clock not being set back between the
// two calls.
TEST_F(TimeFunctionsTest, NowGivesDistinctObjects) {
  EXPECT_EQ(run(R"(
    local a, b = corvane.time.now(), corvane.time.now(42, {})
    assert(not rawequal(a, b) and a ~= b and a == a)
    assert(tostring(a):match('^Time%(utc: %d%d%d%d%-%d%d%-%d%dT%d%d:%d%d:%d%d[.%d]*%+00:00%)$'))
    assert(tostring(a) <= tostring(b))
    return getmetatable(a).__name)"),
            "Time");
}

// A Time prints in UTC whatever offset it was read with, so 10:00 at +02:00 becomes 08:00. The
// fraction is cut to the shortest group of digits that holds it: .5 prints as .500, .000123 keeps
// six digits, and a whole second prints none. The last case passes a Lua number, which is taken as
// its text and fails in the parser, not as an argument.
TEST_F(TimeFunctionsTest, TextOfATime) {
  const struct {
    std::string_view code;
    std::string_view expected;
  } cases[] = {
      {"return corvane.time.parse_rfc3339('2024-05-06T07:08:09.5Z')",
       "Time(utc: 2024-05-06T07:08:09.500+00:00)"},
      {"return corvane.time.parse_rfc3339('2024-05-06T07:08:09.000123Z')",
       "Time(utc: 2024-05-06T07:08:09.000123+00:00)"},
      {"return corvane.time.parse_rfc3339('2024-05-06T07:08:09Z')",
       "Time(utc: 2024-05-06T07:08:09+00:00)"},
      {"return corvane.time.parse_rfc3339('2024-03-01T10:00:00+02:00')",
       "Time(utc: 2024-03-01T08:00:00+00:00)"},
      {"return corvane.time.parse('1700000000', '%s')", "Time(utc: 2023-11-14T22:13:20+00:00)"},
      {"return corvane.time.parse('2024-03-01 10:00 +0000', '%Y-%m-%d %H:%M %z')",
       "Time(utc: 2024-03-01T10:00:00+00:00)"},
      {"return corvane.time.parse_rfc3339('2024-05-06T07:08:09.5Z'):format_utc('%+')",
       "2024-05-06T07:08:09.500+00:00"},
      {"return corvane.time.parse_rfc3339(20240506)",
       "error: input contains invalid characters while parsing 20240506 as an RFC3339 time"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.code), c.expected) << c.code;
}

// POSIX TZ strings count hours west of Greenwich as positive, so "ABC-1" is one hour east. 23:30
// UTC is then 00:30 on the next local day, which makes the two dates differ. The abbreviation ABC
// does not appear, since %Z gives the numeric offset for local time.
TEST_F(TimeFunctionsTest, LocalAndUtcFormatting) {
  test::ScopedTimeZone zone("ABC-1");
  EXPECT_EQ(run("local t = corvane.time.parse_rfc3339('2024-05-06T23:30:00Z')\n"
                "return t:format('%Y-%m-%d %Z') .. ' / ' .. t:format_utc('%Y-%m-%d %Z')"),
            "2024-05-07 +01:00 / 2024-05-06 UTC");
  // The zone has no daylight saving rule, so the result is the same on whatever day the test runs.
  EXPECT_EQ(run("return corvane.strftime('%Z')"), "+01:00");
  EXPECT_EQ(run("return corvane.strftime_utc('%Y-%m-%d %H:%M:%S %Z'):match("
                "'^%d%d%d%d%-%d%d%-%d%d %d%d:%d%d:%d%d UTC$') ~= nil"),
            "true");
  // A number is accepted where text is expected, and its digits pass through as literal
  // characters.
  EXPECT_EQ(run("return corvane.strftime(12)"), "12");
  EXPECT_EQ(run("return corvane.strftime('%Q')"), "error: unsupported format specifier %Q in %Q");
  // The formatter takes E as the specifier letter and stops there, so the message names %E and
  // shows the y only in the quoted format.
  EXPECT_EQ(run("return corvane.time.now():format('%Ey')"),
            "error: unsupported format specifier %E in %Ey");
}

// Both values come from the same text and still compare unequal, so equality goes by object and
// not by instant. Lua puts the metatable's __name in the comparison error, which is where "Time"
// comes from. The pcall keeps the expected error from ending the chunk.
TEST_F(TimeFunctionsTest, TimesHaveNoComparisonOrArithmetic) {
  EXPECT_EQ(run("local a = corvane.time.parse('0', '%s')\n"
                "local b = corvane.time.parse('0', '%s')\n"
                "assert(a ~= b)\n"
                "local ok, err = pcall(function() return a < b end)\n"
                "return tostring(ok) .. ' ' .. err:match('attempt to compare two Time values')"),
            "false attempt to compare two Time values");
  EXPECT_EQ(run("local ok = pcall(function() return corvane.time.now() + 1 end) return ok"), "false");
}

// At 90 degrees west solar time runs six hours behind UTC, so day lasts from about 12:00 to 24:00
// UTC and 18:00 is (18 - 12) / 12 = 0.5 of the way through. At 06:00 the sun is down and
// progression measures the night instead, again 0.5. The 0.02 tolerance is about 14 minutes of a
// 12-hour span, and rise and set are printed to the hour, so the exact minutes stay free. Without
// a rise or set, progression is 0.0.
TEST_F(TimeFunctionsTest, SunTimes) {
  const struct {
    std::string_view code;
    std::string_view expected;
  } cases[] = {
      // Midnight sun and polar night.
      {"local s = corvane.time.parse_rfc3339('2024-06-25T12:00:00Z'):sun_times(80, 0)\n"
       "return tostring(s.rise) .. tostring(s.set) .. tostring(s.up) .. s.progression",
       "nilniltrue0.0"},
      {"local s = corvane.time.parse_rfc3339('2024-12-25T12:00:00Z'):sun_times(80, 0)\n"
       "return tostring(s.rise) .. tostring(s.set) .. tostring(s.up) .. s.progression",
       "nilnilfalse0.0"},
      // Near an equinox at 90 degrees west: local noon, then local midnight.
      {"local s = corvane.time.parse_rfc3339('2024-03-20T18:00:00Z'):sun_times(0, -90)\n"
       "return tostring(s.up) .. ' ' .. tostring(math.abs(s.progression - 0.5) < 0.02) .. ' ' ..\n"
       "  s.rise:format_utc('%F %H') .. ' ' .. s.set:format_utc('%F %H')",
       "true true 2024-03-20 12 2024-03-21 00"},
      {"local s = corvane.time.parse_rfc3339('2024-03-21T06:00:00Z'):sun_times(0, -90)\n"
       "return tostring(s.up) .. ' ' .. tostring(math.abs(s.progression - 0.5) < 0.02)",
       "false true"},
      // The limits themselves are valid places.
      {"return type(corvane.time.now():sun_times(90, 180).up)", "boolean"},
      {"return type(corvane.time.now():sun_times('-90', -180).progression)", "number"},
      {"return corvane.time.now():sun_times(91, 0)",
       "error: Latitude or longitude are not within valid ranges."},
      {"return corvane.time.now():sun_times(0, -180.5)",
       "error: Latitude or longitude are not within valid ranges."},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.code), c.expected) << c.code;
}

// Tables and Time objects compare by identity, so this shows that two equal calls share neither
// the table nor the objects in it, while the texts agree. A nil rise would make the middle
// comparison false and fail the test.
TEST_F(TimeFunctionsTest, SunTimesGiveNewTables) {
  EXPECT_EQ(run("local t = corvane.time.parse_rfc3339('2024-03-20T18:00:00Z')\n"
                "local a, b = t:sun_times(0, -90), t:sun_times(0, -90)\n"
                "return tostring(a ~= b and a.rise ~= b.rise and tostring(a.rise) == tostring(b.rise))"),
            "true");
}

// Plain functions count arguments from 1, but a method's self is argument 1, so the first value
// written after a colon call is #2. Calling with a dot leaves self missing, or puts the format
// string in its place. For sleep_ms, text that reads as a number gets the range check ('-3'),
// while other text fails as a type ('soon'); 2^64 is one more than a u64 can hold. These calls
// fail before a wait starts.
TEST_F(TimeFunctionsTest, ArgumentFailures) {
  const struct {
    std::string_view code;
    std::string_view expected;
  } cases[] = {
      {"corvane.strftime()", "bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"corvane.strftime_utc({})",
       "bad argument #1: error converting Lua table to String (expected string or number)"},
      {"corvane.time.parse_rfc3339(true)",
       "bad argument #1: error converting Lua boolean to String (expected string or number)"},
      {"corvane.time.parse('x')",
       "bad argument #2: error converting Lua nil to String (expected string or number)"},
      {"corvane.time.now():format({})",
       "bad argument #2 to `Time.format`: error converting Lua table to String (expected string or "
       "number)"},
      {"corvane.time.now():format_utc()",
       "bad argument #2 to `Time.format_utc`: error converting Lua nil to String (expected string or "
       "number)"},
      {"corvane.time.now().format()",
       "bad argument `self` to `Time.format`: error converting Lua missing argument to userdata"},
      {"corvane.time.now().format_utc('%Y')",
       "bad argument `self` to `Time.format_utc`: userdata is not expected type"},
      {"corvane.time.now():sun_times('north', 0)",
       "bad argument #2 to `Time.sun_times`: error converting Lua string to f64 (expected number or "
       "string coercible to number)"},
      {"corvane.time.now():sun_times(0)",
       "bad argument #3 to `Time.sun_times`: error converting Lua nil to f64 (expected number or "
       "string coercible to number)"},
      {"corvane.sleep_ms(-1)", "bad argument #1: error converting Lua integer to u64 (out of range)"},
      {"corvane.sleep_ms(-1.0)", "bad argument #1: error converting Lua number to u64 (out of range)"},
      {"corvane.sleep_ms(2^64)", "bad argument #1: error converting Lua number to u64 (out of range)"},
      {"corvane.sleep_ms(0/0)", "bad argument #1: error converting Lua number to u64 (out of range)"},
      {"corvane.sleep_ms('-3')", "bad argument #1: error converting Lua string to u64 (out of range)"},
      {"corvane.sleep_ms({})",
       "bad argument #1: error converting Lua table to u64 (expected number or string coercible to "
       "number)"},
      {"corvane.sleep_ms()",
       "bad argument #1: error converting Lua nil to u64 (expected number or string coercible to "
       "number)"},
      {"corvane.sleep_ms('soon')",
       "bad argument #1: error converting Lua string to u64 (expected number or string coercible to "
       "number)"},
  };
  // The table leaves out the "error: " that run() puts before a failure, so it is added here.
  for (const auto& c : cases) EXPECT_EQ(run(c.code), "error: " + std::string(c.expected)) << c.code;
}

// The doubled backslash lets Lua see the escape \255, a byte that cannot occur in UTF-8. The
// checks stop at the opening parenthesis, leaving the detail after it unpinned.
TEST_F(TimeFunctionsTest, TextThatIsNotUtf8) {
  const std::string failure = run("return corvane.strftime_utc('\\255')");
  EXPECT_TRUE(failure.starts_with("error: bad argument #1: error converting Lua string to UTF-8 text ("))
      << failure;
  const std::string method = run("return corvane.time.now():format('\\255')");
  EXPECT_TRUE(method.starts_with(
      "error: bad argument #2 to `Time.format`: error converting Lua string to UTF-8 text ("))
      << method;
}

}  // namespace
}  // namespace lua_api::time_funcs
