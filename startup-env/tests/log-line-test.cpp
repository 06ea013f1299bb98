/*
 * Pins the exact bytes of one log line and the local time of day in front of it. A table feeds the
 * same record to the file formatter and the standard error formatter, so the plain form has to
 * agree between the two and only the terminal form may carry escape codes. A second test compares
 * the time text and UTC offset with what the C library gives for the same instant.
 */
#include "startup-env/log-line.h"

#include <ctime>
#include <regex>

#include <gtest/gtest.h>

namespace startup_env {
namespace {

using logging::Level;

struct LineCase {
  Level level;
  std::string_view target;
  std::size_t width;
  std::string_view message;
  std::string_view file_line;
  std::string_view tty_line;
};

TEST(LogLine, FileAndTerminalForms) {
  // The level is padded to six bytes and the target to the given width, with one space after each.
  // "config" at width 14 gets eight spaces of padding, and "mux" at width 3 gets none. On a
  // terminal the padding sits inside the colour and bold codes, so both forms line up.
  const LineCase cases[] = {
      {Level::Debug, "config", 14, "Reloaded configuration! generation=1",
       "14:03:07.042  DEBUG  config         > Reloaded configuration! generation=1\n",
       "14:03:07.042  \x1b[36mDEBUG \x1b[0m \x1b[1mconfig        \x1b[0m > Reloaded "
       "configuration! generation=1\n"},
      {Level::Warn, "config::color", 14,
       "Ignoring invalid colors.indexed index 3; use `ansi` or `brights` to specify lower "
       "indices",
       "14:03:07.042  WARN   config::color  > Ignoring invalid colors.indexed index 3; use "
       "`ansi` or `brights` to specify lower indices\n",
       "14:03:07.042  \x1b[33mWARN  \x1b[0m \x1b[1mconfig::color \x1b[0m > Ignoring invalid "
       "colors.indexed index 3; use `ansi` or `brights` to specify lower indices\n"},
      {Level::Error, "mux", 3, "boom", "14:03:07.042  ERROR  mux > boom\n",
       "14:03:07.042  \x1b[31mERROR \x1b[0m \x1b[1mmux\x1b[0m > boom\n"},
      {Level::Info, "x", 4, "", "14:03:07.042  INFO   x    > \n",
       "14:03:07.042  \x1b[32mINFO  \x1b[0m \x1b[1mx   \x1b[0m > \n"},
      {Level::Trace, "t", 1, "m", "14:03:07.042  TRACE  t > m\n",
       "14:03:07.042  \x1b[35mTRACE \x1b[0m \x1b[1mt\x1b[0m > m\n"},
      // Controls in the message are written out; lines and tabs stay.
      {Level::Warn, "apc", 3, "file x\x1b]2;title\x07\r\n\ty",
       "14:03:07.042  WARN   apc > file x\\x1b]2;title\\x07\\x0d\n\ty\n",
       "14:03:07.042  \x1b[33mWARN  \x1b[0m \x1b[1mapc\x1b[0m > "
       "file x\\x1b]2;title\\x07\\x0d\n\ty\n"},
      // The column counts bytes.
      {Level::Info, "\xC3\xA9", 3, "m", "14:03:07.042  INFO   \xC3\xA9  > m\n",
       "14:03:07.042  \x1b[32mINFO  \x1b[0m \x1b[1m\xC3\xA9 \x1b[0m > m\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target));
    EXPECT_EQ(format_file_line("14:03:07.042", c.level, c.target, c.width, c.message),
              c.file_line);
    // Without colour, standard error must get the very bytes the file gets.
    EXPECT_EQ(format_stderr_line("14:03:07.042", c.level, c.target, c.width, c.message, false),
              c.file_line);
    EXPECT_EQ(format_stderr_line("14:03:07.042", c.level, c.target, c.width, c.message, true),
              c.tty_line);
  }
}

TEST(LogLine, TimeOfDayHasMilliseconds) {
  using namespace std::chrono;
  auto when = system_clock::time_point(seconds(1'700'000'000) + milliseconds(42));
  LocalTimeOfDay local = local_time_of_day(when);
  EXPECT_TRUE(std::regex_match(local.text, std::regex(R"(\d\d:\d\d:\d\d\.042)"))) << local.text;

  std::time_t t = 1'700'000'000;
  // The expected text goes through localtime_r too, so the test holds in whatever time zone it
  // runs.
  std::tm expected{};
  ::localtime_r(&t, &expected);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &expected);
  EXPECT_EQ(local.text, std::string(text) + ".042");
  EXPECT_EQ(local.utc_offset, seconds(expected.tm_gmtoff));

  // 42 ms plus 958 ms is a whole second, so the fraction wraps to three zeros instead of reading
  // 1000.
  EXPECT_TRUE(local_time_of_day(when + milliseconds(958)).text.ends_with(".000"));
}

}  // namespace
}  // namespace startup_env
