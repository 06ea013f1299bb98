// Reading option values into record fields.

#include "cli/app/cli11-values.h"

#include <fmt/format.h>

#include <charconv>

#include "utf8/validate.h"

namespace cli {
namespace {

// The shared path of the number options: the parser hands over the raw text, `parse` reads it, and
// its error text becomes a ValidationError under the option's name. `parse` must reject what T
// can't hold, because the cast that follows doesn't check.
template <class T>
CLI::Option* add_number(CLI::App* app, const std::string& name, std::optional<T>& out,
                        const std::string& value_name, const std::string& help, auto parse) {
  // The callback runs during the parse, long after this function has returned, so it holds the
  // field's address. The record must stay in place until then. A field whose option isn't given is
  // left untouched.
  std::optional<T>* target = &out;
  CLI::Option* option = app->add_option_function<std::string>(
      name,
      [target, name, parse](const std::string& text) {
        auto value = parse(text);
        if (!value) throw CLI::ValidationError(name, value.error());
        *target = static_cast<T>(*value);
      },
      help);
  option->type_name(value_name);
  return option;
}

// Callers pass the text as it was typed, sign included, not the digits left after stripping.
std::string not_a_number(std::string_view text, auto min, auto max) {
  return fmt::format("invalid value '{}': expected a whole number from {} to {}", text, min, max);
}

}  // namespace

std::expected<std::uint64_t, std::string> parse_unsigned(std::string_view text, std::uint64_t min,
                                                         std::uint64_t max) {
  std::string_view digits = text;
  // Just one sign is dropped: "+7" reads as 7, while "+" and "++7" fail the digit test below.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::uint64_t value = 0;
  // from_chars stops at the first character it can't use and would read "12x" as 12, so the whole
  // text is tested beforehand.
  const bool all_digits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!all_digits) return std::unexpected(not_a_number(text, min, max));
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // On overflow from_chars leaves `value` at 0, which would pass a range starting at 0; that is
  // why `ec` is tested as well. 18446744073709551616, one above the 64-bit maximum, is rejected
  // here.
  if (ec == std::errc::result_out_of_range || value < min || value > max) {
    return std::unexpected(not_a_number(text, min, max));
  }
  return value;
}

// Takes the sign off to test the digits, then converts sign and digits together.
std::expected<std::int64_t, std::string> parse_signed(std::string_view text, std::int64_t min,
                                                      std::int64_t max) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  const bool all_digits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!all_digits) return std::unexpected(not_a_number(text, min, max));
  std::int64_t value = 0;
  // The minus goes back on before the conversion, because -9223372036854775808 has no positive
  // counterpart in 64 bits. A plus stays off, as from_chars doesn't accept one.
  std::string signed_text = (negative ? "-" : "") + std::string(digits);
  auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
  if (ec == std::errc::result_out_of_range || value > max || value < min) {
    return std::unexpected(not_a_number(text, min, max));
  }
  return value;
}

CLI::Option* add_flag(CLI::App* app, const std::string& name, bool& out, const std::string& help) {
  return app->add_flag(name, out, help);
}

CLI::Option* add_u64(CLI::App* app, const std::string& name, std::optional<std::uint64_t>& out,
                     const std::string& value_name, const std::string& help, std::uint64_t min) {
  return add_number(app, name, out, value_name, help,
                    [min](std::string_view text) { return parse_unsigned(text, min); });
}

CLI::Option* add_u8(CLI::App* app, const std::string& name, std::optional<std::uint8_t>& out,
                    const std::string& value_name, const std::string& help, std::uint8_t min,
                    std::uint8_t max) {
  // `max` is itself a std::uint8_t, so the narrowing in add_number loses nothing: 300 is rejected
  // rather than stored as 44.
  return add_number(app, name, out, value_name, help,
                    [min, max](std::string_view text) { return parse_unsigned(text, min, max); });
}

CLI::Option* add_i64(CLI::App* app, const std::string& name, std::optional<std::int64_t>& out,
                     const std::string& value_name, const std::string& help) {
  return add_number(app, name, out, value_name, help, [](std::string_view text) {
    return parse_signed(text, INT64_MIN, INT64_MAX);
  });
}

CLI::Option* add_i32(CLI::App* app, const std::string& name, std::optional<std::int32_t>& out,
                     const std::string& value_name, const std::string& help) {
  // The 32-bit limits are applied to the 64-bit value before it is narrowed, so 2147483648 is an
  // error and doesn't wrap to a negative number.
  return add_number(app, name, out, value_name, help, [](std::string_view text) {
    return parse_signed(text, INT32_MIN, INT32_MAX);
  });
}

CLI::Option* add_text(CLI::App* app, const std::string& name, std::optional<std::string>& out,
                      const std::string& value_name, const std::string& help, bool utf8) {
  std::optional<std::string>* target = &out;
  CLI::Option* option = app->add_option_function<std::string>(
      name,
      [target, name, utf8](const std::string& text) {
        // The check comes before the assignment, so a rejected text leaves the field as it was.
        if (utf8 && !utf8::is_valid(text)) {
          throw CLI::ValidationError(name, "invalid UTF-8 was detected in one or more arguments");
        }
        *target = text;
      },
      help);
  option->type_name(value_name);
  return option;
}

CLI::Option* add_required_text(CLI::App* app, const std::string& name, std::string& out,
                               const std::string& help) {
  // The target is a plain string, so an empty value can't be told from an absent one there;
  // required() makes the parser report the absence.
  std::string* target = &out;
  CLI::Option* option = app->add_option_function<std::string>(
      name,
      [target, name](const std::string& text) {
        if (!utf8::is_valid(text)) {
          throw CLI::ValidationError(name, "invalid UTF-8 was detected in one or more arguments");
        }
        *target = text;
      },
      help);
  option->required();
  return option;
}

CLI::Option* add_words(CLI::App* app, const std::string& name, std::vector<std::string>& out,
                       const std::string& help) {
  // Bound straight to the vector with no callback between, which is why no UTF-8 check happens
  // here.
  CLI::Option* option = app->add_option(name, out, help);
  // At least one word is needed; the upper bound is the parser's own constant for an unlimited
  // list.
  option->expected(1, CLI::detail::expected_max_vector_size);
  return option;
}

// The validator keeps its own copy of the words, so the argument may go away before the parse. To
// the parser an empty result means the value is accepted.
CLI::Validator one_of(std::vector<std::string> words) {
  // The outer doubled braces print as literal ones: disable, enable and detect become
  // "{disable,enable,detect}".
  const std::string description = fmt::format("{{{}}}", fmt::join(words, ","));
  return CLI::Validator(
      [words](std::string& value) -> std::string {
        for (const auto& word : words) {
          if (value == word) return {};
        }
        return fmt::format("invalid value '{}': possible values are {}", value,
                           fmt::join(words, ", "));
      },
      description);
}

}  // namespace cli
