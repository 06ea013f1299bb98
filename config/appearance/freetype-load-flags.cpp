/*
 * Translates a set of load-flag bits to and from text and dynamic values. Parsing ORs together the
 * bits of the names it finds, and both writers walk a table in their own order through one joining
 * helper. The configuration text drops bits that have no name, whereas the debug text shows them
 * in hexadecimal.
 */
#include "config/appearance/freetype-load-flags.h"

#include <fmt/format.h>

#include "dynamic-value/convert.h"
#include "utf8/white-space.h"

namespace config {

namespace {

using F = FreeTypeLoadFlags;

struct NamedFlag {
  std::string_view name;
  std::uint32_t bit;
};

// DEFAULT contributes no bits, so "DEFAULT|NO_SVG" equals "NO_SVG". A new flag belongs in all
// three tables and in kNamedBits; one added only here would parse but vanish when written.
constexpr NamedFlag kParsed[] = {
    {"DEFAULT", 0},
    {"NO_HINTING", F::kNoHinting},
    {"NO_BITMAP", F::kNoBitmap},
    {"FORCE_AUTOHINT", F::kForceAutohint},
    {"MONOCHROME", F::kMonochrome},
    {"NO_AUTOHINT", F::kNoAutohint},
    {"SVG_ONLY", F::kSvgOnly},
    {"NO_SVG", F::kNoSvg},
};

constexpr NamedFlag kWritten[] = {
    {"NO_HINTING", F::kNoHinting},
    {"NO_BITMAP", F::kNoBitmap},
    {"NO_SVG", F::kNoSvg},
    {"SVG_ONLY", F::kSvgOnly},
    {"FORCE_AUTOHINT", F::kForceAutohint},
    {"MONOCHROME", F::kMonochrome},
    {"NO_AUTOHINT", F::kNoAutohint},
};

constexpr NamedFlag kDebugged[] = {
    {"NO_HINTING", F::kNoHinting},
    {"NO_BITMAP", F::kNoBitmap},
    {"FORCE_AUTOHINT", F::kForceAutohint},
    {"MONOCHROME", F::kMonochrome},
    {"NO_AUTOHINT", F::kNoAutohint},
    {"NO_SVG", F::kNoSvg},
    {"SVG_ONLY", F::kSvgOnly},
};

// Must cover the same bits as kDebugged: a bit named there but missing here would be printed
// twice, by name and in hexadecimal.
constexpr std::uint32_t kNamedBits = F::kNoHinting | F::kNoBitmap | F::kForceAutohint |
                                     F::kMonochrome | F::kNoAutohint | F::kSvgOnly | F::kNoSvg;

// Output follows the table's order, not the bit order. For example, 0x1002 with "|" gives
// "NO_HINTING|MONOCHROME", and no matching bit gives an empty string, which callers test for.
std::string joined_names(std::uint32_t bits, std::span<const NamedFlag> order,
                         std::string_view separator) {
  std::string out;
  for (const NamedFlag& flag : order) {
    if ((bits & flag.bit) == 0) continue;
    if (!out.empty()) out += separator;
    out += flag.name;
  }
  return out;
}

}  // namespace

std::expected<FreeTypeLoadFlags, std::string> FreeTypeLoadFlags::parse(std::string_view text) {
  std::uint32_t bits = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t bar = rest.find('|');
    // Without a bar, the npos length takes all that remains. Empty text and a trailing bar, as in
    // "NO_SVG|", therefore still produce an empty piece, which matches no name and fails.
    const std::string_view piece = utf8::trim_white_space(rest.substr(0, bar));
    const NamedFlag* found = nullptr;
    for (const NamedFlag& flag : kParsed) {
      if (flag.name == piece) found = &flag;
    }
    if (!found)
      return std::unexpected(fmt::format("invalid FreeTypeLoadFlags `{}` in `{}`", piece, text));
    bits |= found->bit;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return FreeTypeLoadFlags(bits);
}

std::string FreeTypeLoadFlags::to_text() const {
  std::string text = joined_names(bits_, kWritten, "|");
  // The empty set, or only bits without a name: DEFAULT, so that the text
  // always reads back.
  if (text.empty()) text = "DEFAULT";
  return text;
}

std::expected<FreeTypeLoadFlags, dynamic_value::Error> FreeTypeLoadFlags::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto text = dynamic_value::from_dynamic<std::string>(value, options);
  if (!text) return std::unexpected(std::move(text.error()));
  auto flags = parse(*text);
  if (!flags) return std::unexpected(dynamic_value::Error::message(std::move(flags.error())));
  return *flags;
}

dynamic_value::Value FreeTypeLoadFlags::to_dynamic() const {
  return dynamic_value::Value(to_text());
}

void FreeTypeLoadFlags::debug(dynamic_value::DebugWriter& writer) const {
  if (bits_ == 0) {
    writer.text("DEFAULT");
    return;
  }
  std::string text = joined_names(bits_, kDebugged, " | ");
  // 0x6 leaves 0x4 here and prints "NO_HINTING | 0x4"; 0x4 alone prints "0x4", although to_text
  // gives "DEFAULT" for it.
  if (const std::uint32_t unnamed = bits_ & ~kNamedBits) {
    if (!text.empty()) text += " | ";
    text += fmt::format("0x{:x}", unnamed);
  }
  writer.text(text);
}

}  // namespace config
