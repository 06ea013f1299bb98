// Both parsers read the text left to right with one cursor and gather
// fields; the fields become an instant only once all of them are read.

#include "lua-api/time-funcs/time-parse.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace lua_api::time_funcs {

namespace {

enum class Reason { OutOfRange, Impossible, NotEnough, Invalid, TooShort, TooLong, BadFormat };

std::string_view reason_text(Reason reason) {
  switch (reason) {
    case Reason::OutOfRange: return "input is out of range";
    case Reason::Impossible: return "no possible date and time matching input";
    case Reason::NotEnough: return "input is not enough for unique date and time";
    case Reason::Invalid: return "input contains invalid characters";
    case Reason::TooShort: return "premature end of input";
    case Reason::TooLong: return "trailing input";
    case Reason::BadFormat: return "bad or unsupported format string";
  }
  return "";
}

template <class T>
using Parsed = std::expected<T, Reason>;

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

struct Fields {
  std::optional<std::int64_t> year, century, year_in_century, timestamp;
  std::optional<unsigned> month, day, year_day, hour, hour12, minute, second, weekday;
  std::optional<bool> pm;
  std::optional<int> offset;
  std::uint32_t nanos = 0;
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  void advance(std::size_t n = 1) { pos_ += n; }
  std::string_view rest() const { return text_.substr(pos_); }

  // The reason when `c` is not next.
  Parsed<void> expect(char c) {
    if (at_end()) return std::unexpected(Reason::TooShort);
    if (peek() != c) return std::unexpected(Reason::Invalid);
    advance();
    return {};
  }

  void skip_spaces() {
    while (!at_end() && std::isspace(static_cast<unsigned char>(peek()))) advance();
  }

  // Between `min` and `max` digits.
  Parsed<std::int64_t> digits(std::size_t min, std::size_t max) {
    std::int64_t value = 0;
    std::size_t count = 0;
    while (count < max && !at_end() && std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (peek() - '0');
      advance();
      ++count;
    }
    if (count < min) return std::unexpected(at_end() ? Reason::TooShort : Reason::Invalid);
    return value;
  }

  // A fraction's digits as nanoseconds; digits beyond the ninth are read
  // and dropped.
  Parsed<std::uint32_t> fraction() {
    std::uint32_t nanos = 0;
    std::uint32_t scale = 100'000'000;
    std::size_t count = 0;
    while (!at_end() && std::isdigit(static_cast<unsigned char>(peek()))) {
      nanos += static_cast<std::uint32_t>(peek() - '0') * scale;
      scale /= 10;
      advance();
      ++count;
    }
    if (count == 0) return std::unexpected(at_end() ? Reason::TooShort : Reason::Invalid);
    return nanos;
  }

  // One of `names`, by its full name or its first three letters, any case.
  template <std::size_t N>
  Parsed<unsigned> name(const std::array<std::string_view, N>& names) {
    auto matches = [&](std::string_view word) {
      if (rest().size() < word.size()) return false;
      for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(rest()[i])) != word[i]) return false;
      }
      return true;
    };
    for (unsigned i = 0; i < N; ++i) {
      if (matches(names[i])) return advance(names[i].size()), i;
    }
    for (unsigned i = 0; i < N; ++i) {
      if (matches(names[i].substr(0, 3))) return advance(3), i;
    }
    return std::unexpected(rest().size() < 3 ? Reason::TooShort : Reason::Invalid);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

Parsed<unsigned> bounded(Parsed<std::int64_t> value, std::int64_t low, std::int64_t high) {
  if (!value) return std::unexpected(value.error());
  if (*value < low || *value > high) return std::unexpected(Reason::OutOfRange);
  return static_cast<unsigned>(*value);
}

// "+hh", then minutes as `minutes` asks (after a colon when `colon` is
// Required), then seconds after a colon where allowed.
enum class Minutes { Required, Optional };
enum class Colon { Required, Optional };
Parsed<int> read_offset(Cursor& in, Minutes minutes, bool seconds_allowed,
                        Colon colon_rule = Colon::Optional) {
  if (in.at_end()) return std::unexpected(Reason::TooShort);
  const char sign = in.peek();
  if (sign != '+' && sign != '-') return std::unexpected(Reason::Invalid);
  in.advance();
  auto hours = bounded(in.digits(2, 2), 0, 99);
  if (!hours) return std::unexpected(hours.error());
  int total = static_cast<int>(*hours) * 3600;
  const bool colon = !in.at_end() && in.peek() == ':';
  const bool has_digit =
      in.rest().size() > (colon ? 1u : 0u) &&
      std::isdigit(static_cast<unsigned char>(in.rest()[colon ? 1 : 0]));
  if (minutes == Minutes::Required || has_digit) {
    if (colon_rule == Colon::Required) {
      if (auto sep = in.expect(':'); !sep) return std::unexpected(sep.error());
    } else if (colon) {
      in.advance();
    }
    auto mins = bounded(in.digits(2, 2), 0, 59);
    if (!mins) return std::unexpected(mins.error());
    total += static_cast<int>(*mins) * 60;
    if (seconds_allowed && !in.at_end() && in.peek() == ':') {
      in.advance();
      auto secs = bounded(in.digits(2, 2), 0, 59);
      if (!secs) return std::unexpected(secs.error());
      total += static_cast<int>(*secs);
    }
  }
  return sign == '-' ? -total : total;
}

// The instant of complete fields; the range of years is checked here.
Parsed<Instant> to_instant(std::int64_t year, unsigned month, unsigned day, unsigned hour,
                           unsigned minute, unsigned second, std::uint32_t nanos, int offset) {
  if (year < kMinYear || year > kMaxYear) return std::unexpected(Reason::OutOfRange);
  if (day > days_in_month(year, month)) return std::unexpected(Reason::OutOfRange);
  const bool leap = second == 60;
  const std::int64_t local = days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 +
                             minute * 60 + (leap ? 59 : second);
  return Instant{local - offset, nanos + (leap ? kNanosPerSecond : 0)};
}

Parsed<Instant> read_rfc3339(Cursor& in) {
  auto year = in.digits(4, 4);
  if (!year) return std::unexpected(year.error());
  if (auto sep = in.expect('-'); !sep) return std::unexpected(sep.error());
  auto month = bounded(in.digits(2, 2), 1, 12);
  if (!month) return std::unexpected(month.error());
  if (auto sep = in.expect('-'); !sep) return std::unexpected(sep.error());
  auto day = bounded(in.digits(2, 2), 1, 31);
  if (!day) return std::unexpected(day.error());
  if (in.at_end()) return std::unexpected(Reason::TooShort);
  if (in.peek() != 'T' && in.peek() != 't' && in.peek() != ' ') {
    return std::unexpected(Reason::Invalid);
  }
  in.advance();
  auto hour = bounded(in.digits(2, 2), 0, 23);
  if (!hour) return std::unexpected(hour.error());
  if (auto sep = in.expect(':'); !sep) return std::unexpected(sep.error());
  auto minute = bounded(in.digits(2, 2), 0, 59);
  if (!minute) return std::unexpected(minute.error());
  if (auto sep = in.expect(':'); !sep) return std::unexpected(sep.error());
  auto second = bounded(in.digits(2, 2), 0, 60);
  if (!second) return std::unexpected(second.error());
  std::uint32_t nanos = 0;
  if (!in.at_end() && in.peek() == '.') {
    in.advance();
    auto fraction = in.fraction();
    if (!fraction) return std::unexpected(fraction.error());
    nanos = *fraction;
  }
  int offset = 0;
  if (in.at_end()) return std::unexpected(Reason::TooShort);
  if (in.peek() == 'Z' || in.peek() == 'z') {
    in.advance();
  } else {
    auto read = read_offset(in, Minutes::Required, false, Colon::Required);
    if (!read) return std::unexpected(read.error());
    if (std::abs(*read) >= 24 * 3600) return std::unexpected(Reason::OutOfRange);
    offset = *read;
  }
  if (!in.at_end()) return std::unexpected(Reason::TooLong);
  return to_instant(*year, *month, *day, *hour, *minute, *second, nanos, offset);
}

class FormatReader {
 public:
  FormatReader(std::string_view text) : in_(text) {}

  Parsed<void> walk(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
      const char c = format[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        in_.skip_spaces();
        continue;
      }
      if (c != '%') {
        if (auto matched = in_.expect(c); !matched) return matched;
        continue;
      }
      std::size_t j = i + 1;
      if (j < format.size() && (format[j] == '-' || format[j] == '_' || format[j] == '0')) ++j;
      std::string spec;
      while (j < format.size() && (format[j] == ':' || format[j] == '.' || format[j] == '#')) {
        spec += format[j++];
      }
      if (j < format.size() && (format[j] == '3' || format[j] == '6' || format[j] == '9')) {
        spec += format[j++];
      }
      if (j >= format.size()) return std::unexpected(Reason::BadFormat);
      spec += format[j];
      i = j;
      if (auto read = field(spec); !read) return read;
    }
    return {};
  }

  Parsed<Instant> finish() {
    if (!in_.at_end()) return std::unexpected(Reason::TooLong);
    if (f_.timestamp) return Instant{*f_.timestamp, f_.nanos};
    std::optional<std::int64_t> year = f_.year;
    if (!year && f_.year_in_century) {
      year = f_.century ? *f_.century * 100 + *f_.year_in_century
                        : (*f_.year_in_century < 70 ? 2000 : 1900) + *f_.year_in_century;
    }
    std::optional<unsigned> hour = f_.hour;
    if (f_.hour12) {
      if (!f_.pm) return std::unexpected(Reason::NotEnough);
      const unsigned from_12 = *f_.hour12 % 12 + (*f_.pm ? 12 : 0);
      if (hour && *hour != from_12) return std::unexpected(Reason::Impossible);
      hour = from_12;
    }
    if (!year || !hour || !f_.minute || !f_.offset) return std::unexpected(Reason::NotEnough);
    unsigned month = 0, day = 0;
    if (f_.month && f_.day) {
      month = *f_.month;
      day = *f_.day;
      if (day > days_in_month(*year, month)) return std::unexpected(Reason::OutOfRange);
    } else if (f_.year_day) {
      if (*f_.year_day > (is_leap_year(*year) ? 366u : 365u)) return std::unexpected(Reason::OutOfRange);
      const CivilDate date = civil_from_days(days_from_civil(*year, 1, 1) + *f_.year_day - 1);
      month = date.month;
      day = date.day;
    } else {
      return std::unexpected(Reason::NotEnough);
    }
    if (f_.weekday) {
      if (weekday_from_days(days_from_civil(*year, month, day)) != *f_.weekday) {
        return std::unexpected(Reason::Impossible);
      }
    }
    return to_instant(*year, month, day, *hour, *f_.minute, f_.second.value_or(0), f_.nanos,
                      *f_.offset);
  }

 private:
  // Stores `value` in `slot`; a field read twice must agree.
  template <class T>
  Parsed<void> store(std::optional<T>& slot, Parsed<T> value) {
    if (!value) return std::unexpected(value.error());
    if (slot && *slot != *value) return std::unexpected(Reason::Impossible);
    slot = *value;
    return {};
  }

  Parsed<unsigned> number(std::size_t max_digits, std::int64_t low, std::int64_t high) {
    in_.skip_spaces();
    return bounded(in_.digits(1, max_digits), low, high);
  }

  // Up to `unsigned_digits` digits, or `signed_digits` after a sign, so
  // that "%Y%m%d" reads four digits of year and a signed year may be long.
  Parsed<std::int64_t> signed_number(std::size_t unsigned_digits, std::size_t signed_digits) {
    in_.skip_spaces();
    bool negative = false;
    bool sign = false;
    if (!in_.at_end() && (in_.peek() == '+' || in_.peek() == '-')) {
      negative = in_.peek() == '-';
      sign = true;
      in_.advance();
    }
    auto value = in_.digits(1, sign ? signed_digits : unsigned_digits);
    if (!value) return value;
    return negative ? -*value : *value;
  }

  Parsed<void> offset(Minutes minutes, bool seconds_allowed) {
    auto read = read_offset(in_, minutes, seconds_allowed);
    if (read && std::abs(*read) > 86'399) return std::unexpected(Reason::OutOfRange);
    return store(f_.offset, read);
  }

  Parsed<void> am_pm() {
    const std::string_view rest = in_.rest();
    if (rest.size() < 2) return std::unexpected(Reason::TooShort);
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    const char second = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[1])));
    if ((first != 'a' && first != 'p') || second != 'm') return std::unexpected(Reason::Invalid);
    in_.advance(2);
    return store(f_.pm, Parsed<bool>(first == 'p'));
  }

  Parsed<void> fraction(bool dot) {
    if (dot) {
      if (in_.at_end() || in_.peek() != '.') return {};
      in_.advance();
    }
    auto nanos = in_.fraction();
    if (!nanos) return std::unexpected(nanos.error());
    f_.nanos = *nanos;
    return {};
  }

  Parsed<void> field(std::string_view spec) {
    if (spec.size() > 1) {
      if (spec == ":z") return offset(Minutes::Required, false);
      if (spec == "::z") return offset(Minutes::Required, true);
      if (spec == ":::z" || spec == "#z") return offset(Minutes::Optional, false);
      if (spec == ".f") return fraction(true);
      if (spec == ".3f" || spec == ".6f" || spec == ".9f") {
        if (auto dot = in_.expect('.'); !dot) return dot;
        return fraction(false);
      }
      if (spec == "3f" || spec == "6f" || spec == "9f") return fraction(false);
      return std::unexpected(Reason::BadFormat);
    }
    switch (spec[0]) {
      case 'Y': return store(f_.year, signed_number(4, 6));
      case 'C': return store(f_.century, signed_number(2, 4));
      case 'y': return store(f_.year_in_century, Parsed<std::int64_t>(number(2, 0, 99)));
      case 'G':
      case 'g':
      case 'U':
      case 'V':
      case 'W': return number(spec[0] == 'G' ? 10 : 2, 0, spec[0] == 'G' ? 9'999'999'999 : 53)
                    ? Parsed<void>() : std::unexpected(Reason::Invalid);
      case 'q': return number(1, 1, 4) ? Parsed<void>() : std::unexpected(Reason::Invalid);
      case 'm': return store(f_.month, number(2, 1, 12));
      case 'b':
      case 'h':
      case 'B': {
        auto month = in_.name(kMonthNames);
        return store(f_.month, month ? Parsed<unsigned>(*month + 1) : month);
      }
      case 'a':
      case 'A': return store(f_.weekday, in_.name(kWeekdayNames));
      case 'u': {
        auto weekday = number(1, 1, 7);
        return store(f_.weekday, weekday ? Parsed<unsigned>(*weekday % 7) : weekday);
      }
      case 'w': return store(f_.weekday, number(1, 0, 6));
      case 'd':
      case 'e': return store(f_.day, number(2, 1, 31));
      case 'j': return store(f_.year_day, number(3, 1, 366));
      case 'H':
      case 'k': return store(f_.hour, number(2, 0, 23));
      case 'I':
      case 'l': return store(f_.hour12, number(2, 1, 12));
      case 'M': return store(f_.minute, number(2, 0, 59));
      case 'S': return store(f_.second, number(2, 0, 60));
      case 'f': return fraction(false);
      case 'p':
      case 'P': return am_pm();
      case 's': {
        // 18 digits cannot overflow; the years they reach are checked.
        auto seconds = signed_number(18, 18);
        if (seconds && (*seconds < days_from_civil(kMinYear, 1, 1) * kSecondsPerDay ||
                        *seconds > days_from_civil(kMaxYear, 12, 31) * kSecondsPerDay)) {
          return std::unexpected(Reason::OutOfRange);
        }
        return store(f_.timestamp, seconds);
      }
      case 'z': return offset(Minutes::Required, false);
      case 'n':
      case 't': in_.skip_spaces(); return {};
      case '%': return in_.expect('%');
      case 'c': return walk("%a %b %e %H:%M:%S %Y");
      case 'D':
      case 'x': return walk("%m/%d/%y");
      case 'F': return walk("%Y-%m-%d");
      case 'R': return walk("%H:%M");
      case 'T':
      case 'X': return walk("%H:%M:%S");
      case 'r': return walk("%I:%M:%S %p");
      case 'v': return walk("%e-%b-%Y");
      case '+': return walk("%Y-%m-%dT%H:%M:%S%.f%:z");
      default: return std::unexpected(Reason::BadFormat);
    }
  }

  Cursor in_;
  Fields f_;
};

}  // namespace

errors::Result<Instant> parse_rfc3339(std::string_view text) {
  Cursor in(text);
  auto parsed = read_rfc3339(in);
  if (!parsed) {
    return errors::failf("{} while parsing {} as an RFC3339 time", reason_text(parsed.error()), text);
  }
  return *parsed;
}

errors::Result<Instant> parse_with_format(std::string_view text, std::string_view format) {
  FormatReader reader(text);
  auto walked = reader.walk(format);
  auto parsed = walked ? reader.finish() : std::unexpected(walked.error());
  if (!parsed) {
    return errors::failf("{} while parsing {} using format {}", reason_text(parsed.error()), text,
                         format);
  }
  return *parsed;
}

}  // namespace lua_api::time_funcs
