/*
 * Builds the text of a log line from parts the logger supplies. The logger takes the time of day
 * once per record and hands the same text and column width to both public formatters, which share
 * format_line, so the terminal and file copies differ only in escape sequences.
 */
#include "startup-env/log-line.h"

#include <ctime>

#include <fmt/format.h>

#include "startup-env/environment.h"
#include "utf8/controls.h"

namespace startup_env {
namespace {

// Red, yellow, green, cyan and magenta, from error to trace.
std::string_view level_color(logging::Level level) {
  switch (level) {
    case logging::Level::Error: return "\x1b[31m";
    case logging::Level::Warn: return "\x1b[33m";
    case logging::Level::Info: return "\x1b[32m";
    case logging::Level::Debug: return "\x1b[36m";
    case logging::Level::Trace: return "\x1b[35m";
    case logging::Level::Off: break;
  }
  return "";
}

// Padding counts bytes, as the column width does.
void append_padded(std::string& out, std::string_view text, std::size_t width) {
  // Text longer than the width is kept whole and pushes the rest of the line to the right.
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

std::string format_line(std::string_view time_of_day, logging::Level level,
                        std::string_view target, std::size_t target_width,
                        std::string_view message, bool colored) {
  // Without colour the three sequences are empty, so one code path serves both kinds of line.
  std::string_view color = colored ? level_color(level) : "";
  std::string_view bold = colored ? "\x1b[1m" : "";
  std::string_view reset = colored ? "\x1b[0m" : "";
  std::string line;
  // The 32 covers the fixed parts: 13 bytes of level column, separators and line feed, plus 17 of
  // escape sequences. Escaped controls may still make the string grow.
  line.reserve(time_of_day.size() + target_width + message.size() + 32);
  line += time_of_day;
  line += "  ";
  line += color;
  append_padded(line, logging::level_name(level), 6);
  line += reset;
  line += ' ';
  line += bold;
  append_padded(line, target, target_width);
  line += reset;
  line += " > ";
  // A message can hold what a pane sent (a file name, a title): written out,
  // its controls cannot act in the terminal that shows the log.
  line += utf8::escape_controls(message, U"\t\n");
  line += '\n';
  return line;
}

}  // namespace

LocalTimeOfDay local_time_of_day(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Rounding down rather than toward zero keeps the milliseconds in 0 to 999 even before the
  // epoch: -0.25 s becomes second -1 and 750 ms.
  auto seconds_part = floor<seconds>(when);
  auto millis = duration_cast<milliseconds>(when - seconds_part).count();
  std::tm local = env_localtime(system_clock::to_time_t(seconds_part));
  return LocalTimeOfDay{
      .text = fmt::format("{:02}:{:02}:{:02}.{:03}", local.tm_hour, local.tm_min, local.tm_sec,
                          millis),
      .utc_offset = seconds(local.tm_gmtoff),
  };
}

std::string format_stderr_line(std::string_view time_of_day, logging::Level level,
                               std::string_view target, std::size_t target_width,
                               std::string_view message, bool colored) {
  return format_line(time_of_day, level, target, target_width, message, colored);
}

std::string format_file_line(std::string_view time_of_day, logging::Level level,
                             std::string_view target, std::size_t target_width,
                             std::string_view message) {
  return format_line(time_of_day, level, target, target_width, message, false);
}

}  // namespace startup_env
