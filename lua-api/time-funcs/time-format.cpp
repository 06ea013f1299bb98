// The formatter walks the format once; composites expand to their parts.

#include "lua-api/time-funcs/time-format.h"

#include <cstdlib>

#include <fmt/format.h>

namespace lua_api::time_funcs {

namespace {

// Indexed by the weekday number, where Sunday is 0. The short names are the first three letters of
// these, so %a and %A cannot disagree.
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// Indexed by month - 1, because months count from 1.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Week-based year and week number of ISO 8601.
struct IsoWeek {
  // Can differ from the calendar year in the days around 1 January.
  std::int64_t year;
  unsigned week;
};

// p(y) is the weekday of 31 December of year y, with Sunday as 0. A year has 53 weeks when it ends
// on a Thursday (4), or begins on one because the year before ended on a Wednesday (3). For 2020:
// 2020 + 505 - 20 + 5 = 2510, and 2510 % 7 = 4, so 53 weeks.
unsigned iso_weeks_in_year(std::int64_t year) {
  auto p = [](std::int64_t y) {
    const std::int64_t v = (y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400)) % 7;
    // The C++ remainder takes the sign of the dividend, so negative years need the 7 added back.
    return v < 0 ? v + 7 : v;
  };
  return (p(year) == 4 || p(year - 1) == 3) ? 53 : 52;
}

// Computes the week from the day of the year and the weekday, then corrects the ends. Friday
// 2021-01-01 gives (1 - 5 + 10) / 7 = 0, so it belongs to the last week of 2020, week 53. Tuesday
// 2024-12-31 gives (366 - 2 + 10) / 7 = 53, but 2024 has 52 weeks, so it is week 1 of 2025.
IsoWeek iso_week(const BrokenDown& t) {
  const int iso_weekday = static_cast<int>((t.weekday + 6) % 7) + 1;
  const int week = (static_cast<int>(t.year_day) + 1 - iso_weekday + 10) / 7;
  if (week < 1) return {t.year - 1, iso_weeks_in_year(t.year - 1)};
  if (static_cast<unsigned>(week) > iso_weeks_in_year(t.year)) return {t.year + 1, 1};
  return {t.year, static_cast<unsigned>(week)};
}

// Default means that no flag was written; number() then uses the padding natural to the specifier.
enum class Pad { Default, None, Space, Zero };

class Formatter {
 public:
  Formatter(const BrokenDown& t, Zone zone, std::int64_t unix_seconds)
      : t_(t), zone_(zone), unix_seconds_(unix_seconds) {}

  // Moves the collected text out, so a Formatter serves one run. On failure the text built so far
  // is dropped.
  errors::Result<std::string> run(std::string_view format) {
    if (auto done = walk(format); !done) {
      return errors::failf("unsupported format specifier %{} in {}", done.error(), format);
    }
    return std::move(out_);
  }

 private:
  // The failure is the format specifier that is not supported.
  std::expected<void, std::string> walk(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
      if (format[i] != '%') {
        out_ += format[i];
        continue;
      }
      const std::size_t start = i + 1;
      // A lone % at the end is reported as an empty specifier.
      if (start >= format.size()) return std::unexpected(std::string());
      Pad pad = Pad::Default;
      std::size_t j = start;
      if (format[j] == '-' || format[j] == '_' || format[j] == '0') {
        pad = format[j] == '-' ? Pad::None : format[j] == '_' ? Pad::Space : Pad::Zero;
        ++j;
      }
      // The multi-character forms: %:z %::z %:::z, %.f %.3f %3f ...
      std::size_t colons = 0;
      while (j < format.size() && format[j] == ':') ++colons, ++j;
      bool dot = false;
      if (j < format.size() && format[j] == '.') dot = true, ++j;
      char digits = 0;
      // Other digits are left to be read as the specifier letter, so %5f fails at "%5".
      if (j < format.size() && (format[j] == '3' || format[j] == '6' || format[j] == '9')) {
        digits = format[j++];
      }
      if (j >= format.size()) return std::unexpected(std::string(format.substr(start)));
      const char spec = format[j];
      const std::string whole(format.substr(start, j - start + 1));
      // Continues from the specifier's last character; the loop's increment then steps past it.
      i = j;
      bool known = true;
      if (colons > 0) {
        // Colons combine with neither a padding flag nor a dot or digit, and offset() has no form
        // for more than three.
        known = colons <= 3 && spec == 'z' && !dot && digits == 0 && pad == Pad::Default;
        if (known) offset(colons);
      } else if (dot || digits != 0) {
        known = spec == 'f' && pad == Pad::Default;
        if (known) fraction(dot, digits);
      } else {
        known = one(spec, pad);
      }
      if (!known) return std::unexpected(whole);
    }
    return {};
  }

  // The width is a minimum, so longer values are not cut. A written flag wins over the natural
  // padding: for day 5, %d gives "05", %-d gives "5" and %_d gives " 5".
  void number(std::int64_t value, int width, Pad pad, Pad natural) {
    if (pad == Pad::Default) pad = natural;
    if (pad == Pad::None) {
      out_ += fmt::format("{}", value);
    } else if (pad == Pad::Space) {
      out_ += fmt::format("{:>{}}", value, width);
    } else {
      out_ += fmt::format("{:0{}}", value, width);
    }
  }

  void year(std::int64_t year, Pad pad) {
    // Years outside 0 to 9999 carry a sign, as in -0001 or +12024. The width of 5 counts the sign,
    // leaving at least four digits.
    if ((year < 0 || year > 9999) && pad != Pad::None) {
      out_ += fmt::format("{:+05}", year);
      return;
    }
    number(year, 4, pad, Pad::Zero);
  }

  void offset(std::size_t colons) {
    const int total = t_.offset_seconds;
    const char sign = total < 0 ? '-' : '+';
    // Splitting the magnitude keeps the sign out of the parts: -5400 becomes -01:30.
    const int magnitude = std::abs(total);
    const int hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
    switch (colons) {
      case 0: out_ += fmt::format("{}{:02}{:02}", sign, hours, minutes); break;
      case 1: out_ += fmt::format("{}{:02}:{:02}", sign, hours, minutes); break;
      case 2: out_ += fmt::format("{}{:02}:{:02}:{:02}", sign, hours, minutes, seconds); break;
      default: out_ += fmt::format("{}{:02}", sign, hours); break;
    }
  }

  void fraction(bool dot, char digits) {
    // Here the form is %.f, and shortest_fraction supplies the dot itself, so the one below must
    // not be added too.
    if (digits == 0) {
      out_ += shortest_fraction(t_.nanos);
      return;
    }
    if (dot) out_ += '.';
    // Division drops the remaining digits instead of rounding, so .9996 prints as 999 and does not
    // carry into the second.
    if (digits == '3') out_ += fmt::format("{:03}", t_.nanos / 1'000'000);
    if (digits == '6') out_ += fmt::format("{:06}", t_.nanos / 1'000);
    if (digits == '9') out_ += fmt::format("{:09}", t_.nanos);
  }

  // The result is ignored because the callers pass fixed formats made of supported specifiers; a
  // wrong one added here would cut the text short without an error. Padding flags are not passed
  // on, so %-D prints the same as %D.
  void composite(std::string_view format) { (void)walk(format); }

  unsigned hour12() const { return t_.hour % 12 == 0 ? 12 : t_.hour % 12; }

  bool one(char spec, Pad pad) {
    const auto monday_weekday = (t_.weekday + 6) % 7;
    switch (spec) {
      case 'a': out_ += std::string_view(kWeekdays[t_.weekday]).substr(0, 3); break;
      case 'A': out_ += kWeekdays[t_.weekday]; break;
      case 'b':
      case 'h': out_ += std::string_view(kMonths[t_.month - 1]).substr(0, 3); break;
      case 'B': out_ += kMonths[t_.month - 1]; break;
      case 'c': composite("%a %b %e %H:%M:%S %Y"); break;
      // Floor division matches the two-digit year of %y for negative years: year -1 is century -1
      // and year 99, and -100 + 99 = -1.
      case 'C': number(floor_div(t_.year, 100), 2, pad, Pad::Zero); break;
      case 'd': number(t_.day, 2, pad, Pad::Zero); break;
      case 'D':
      case 'x': composite("%m/%d/%y"); break;
      case 'e': number(t_.day, 2, pad, Pad::Space); break;
      case 'F': composite("%Y-%m-%d"); break;
      case 'f': out_ += fmt::format("{:09}", t_.nanos); break;
      case 'g': {
        const std::int64_t y = iso_week(t_).year % 100;
        number(y < 0 ? y + 100 : y, 2, pad, Pad::Zero);
        break;
      }
      case 'G': year(iso_week(t_).year, pad); break;
      case 'H': number(t_.hour, 2, pad, Pad::Zero); break;
      case 'I': number(hour12(), 2, pad, Pad::Zero); break;
      case 'j': number(t_.year_day + 1, 3, pad, Pad::Zero); break;
      case 'k': number(t_.hour, 2, pad, Pad::Space); break;
      case 'l': number(hour12(), 2, pad, Pad::Space); break;
      case 'm': number(t_.month, 2, pad, Pad::Zero); break;
      case 'M': number(t_.minute, 2, pad, Pad::Zero); break;
      case 'n': out_ += '\n'; break;
      case 'p': out_ += t_.hour < 12 ? "AM" : "PM"; break;
      case 'P': out_ += t_.hour < 12 ? "am" : "pm"; break;
      case 'q': number((t_.month - 1) / 3 + 1, 1, pad, Pad::Zero); break;
      case 'r': composite("%I:%M:%S %p"); break;
      case 'R': composite("%H:%M"); break;
      // Taken from the instant and not from the broken-down fields, so the zone does not change
      // it.
      case 's': number(unix_seconds_, 1, pad, Pad::None); break;
      case 'S': number(t_.second, 2, pad, Pad::Zero); break;
      case 't': out_ += '\t'; break;
      case 'T':
      case 'X': composite("%H:%M:%S"); break;
      case 'u': number(monday_weekday + 1, 1, pad, Pad::Zero); break;
      // Days before the first Sunday are week 0. In 2024, which began on a Monday, 1 January gives
      // (0 + 7 - 1) / 7 = 0 and Sunday the 7th gives (6 + 7 - 0) / 7 = 1. %W does the same with
      // Mondays.
      case 'U': number((t_.year_day + 7 - t_.weekday) / 7, 2, pad, Pad::Zero); break;
      case 'V': number(iso_week(t_).week, 2, pad, Pad::Zero); break;
      case 'v': composite("%e-%b-%Y"); break;
      case 'w': number(t_.weekday, 1, pad, Pad::Zero); break;
      case 'W': number((t_.year_day + 7 - monday_weekday) / 7, 2, pad, Pad::Zero); break;
      case 'y': {
        const std::int64_t y = t_.year % 100;
        number(y < 0 ? y + 100 : y, 2, pad, Pad::Zero);
        break;
      }
      case 'Y': year(t_.year, pad); break;
      case 'z': offset(0); break;
      case 'Z':
        // The requested zone decides, not the offset: local time at offset zero prints +00:00.
        if (zone_ == Zone::Utc) {
          out_ += "UTC";
        } else {
          out_ += offset_text(t_.offset_seconds);
        }
        break;
      case '+': composite("%Y-%m-%dT%H:%M:%S%.f%:z"); break;
      case '%': out_ += '%'; break;
      default: return false;
    }
    return true;
  }

  // Held by reference, so the broken-down time must outlive the Formatter. format_time meets this
  // by running it in the same expression that creates the temporary.
  const BrokenDown& t_;
  Zone zone_;
  std::int64_t unix_seconds_;
  std::string out_;
};

}  // namespace

std::string offset_text(int offset_seconds) {
  const char sign = offset_seconds < 0 ? '-' : '+';
  const int magnitude = std::abs(offset_seconds);
  std::string text = fmt::format("{}{:02}:{:02}", sign, magnitude / 3600, magnitude / 60 % 60);
  // For example, 19800 gives +05:30 and -17762 gives -04:56:02.
  if (magnitude % 60 != 0) text += fmt::format(":{:02}", magnitude % 60);
  return text;
}

errors::Result<std::string> format_time(const Instant& instant, Zone zone, std::string_view format) {
  // The local offset is looked up for the instant being formatted, not for the present moment, so
  // a summer time keeps its summer offset when formatted in winter.
  const int offset = zone == Zone::Utc ? 0 : local_offset_seconds(instant);
  return Formatter(break_down(instant, offset), zone, instant.seconds).run(format);
}

}  // namespace lua_api::time_funcs
