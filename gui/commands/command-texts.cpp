// Ordinals, numbers and argument names in command titles.

#include "gui/commands/command-texts.h"

#include <algorithm>

#include <fmt/format.h>

#include "dynamic-value/enumeration.h"

namespace gui::commands {
namespace {

// Wide enough for n + 1 of every 64-bit n.
using Wide = __int128;

std::string decimal(Wide n) {
  const bool negative = n < 0;
  // Negating the smallest value directly would overflow, so one is added before the negation and
  // again after it, in unsigned arithmetic: -5 becomes 4, then 5.
  unsigned __int128 m = negative ? static_cast<unsigned __int128>(-(n + 1)) + 1
                                 : static_cast<unsigned __int128>(n);
  std::string digits;
  // Runs at least once, so zero yields "0". Digits arrive lowest first, and the sign is appended
  // last because the reversal puts it in front.
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string ordinal(Wide n) {
  const Wide m = n < 0 ? -n : n;
  std::string_view suffix = "th";
  // The last two digits decide the exception: 111 leaves 11 and keeps "th", while 21 passes and
  // takes "st".
  if (m % 100 < 11 || m % 100 > 13) {
    switch (static_cast<int>(m % 10)) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return decimal(n) + std::string(suffix);
}

}  // namespace

// Widening comes before the addition; in 64 bits the largest n plus one would overflow.
std::string signed_ordinal(std::int64_t n, std::int64_t plus) { return ordinal(Wide(n) + plus); }
std::string unsigned_ordinal(std::uint64_t n, std::uint64_t plus) {
  return ordinal(Wide(n) + Wide(plus));
}
std::string unsigned_decimal(std::uint64_t n, std::uint64_t plus) {
  return decimal(Wide(n) + Wide(plus));
}

std::uint64_t magnitude(std::int64_t n) {
  // Two's complement negation in unsigned arithmetic: -3 gives 2 + 1 = 3, and the most negative
  // value gives 2^63.
  return n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
}

std::string shortest_number_text(double value) { return fmt::format("{}", value); }

std::string_view selection_mode_name(config::SelectionMode mode) {
  // The enumerator's value is the index, so the names must stand in enumerator order.
  return dynamic_value::EnumNames<config::SelectionMode>::names[static_cast<std::size_t>(mode)];
}

std::string_view copy_destination_name(config::ClipboardCopyDestination destination) {
  return dynamic_value::EnumNames<config::ClipboardCopyDestination>::names[static_cast<std::size_t>(
      destination)];
}

}  // namespace gui::commands
