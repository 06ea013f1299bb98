/*
 * Converts launcher flags between a bit set and text, with kNamed as the one table that parsing,
 * writing and debug output all walk. Its order fixes the order of names in the output, whatever
 * order the input had.
 */
#include "config/actions/launcher-args.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "utf8/white-space.h"

namespace config {
namespace {

constexpr std::array<std::pair<std::string_view, LauncherFlags>, 7> kNamed{{
    {"FUZZY", LauncherFlags::FUZZY},
    {"TABS", LauncherFlags::TABS},
    {"LAUNCH_MENU_ITEMS", LauncherFlags::LAUNCH_MENU_ITEMS},
    {"DOMAINS", LauncherFlags::DOMAINS},
    {"KEY_ASSIGNMENTS", LauncherFlags::KEY_ASSIGNMENTS},
    {"WORKSPACES", LauncherFlags::WORKSPACES},
    {"COMMANDS", LauncherFlags::COMMANDS},
}};

}  // namespace

// Takes one piece per round: "TABS | FUZZY" sets 2, then 1, and returns 3, which to_string writes
// as "FUZZY|TABS". Repeated names change nothing, and a trailing bar fails because its last piece
// is empty.
std::expected<LauncherFlags, std::string> LauncherFlags::parse(std::string_view text) {
  LauncherFlags flags;
  std::string_view rest = text;
  while (true) {
    const std::size_t bar = rest.find('|');
    // Without a further bar, find returns npos and substr takes the whole rest.
    const std::string_view piece = utf8::trim_white_space(rest.substr(0, bar));
    bool known = false;
    for (const auto& [name, flag] : kNamed) {
      if (piece == name) {
        flags = flags | flag;
        known = true;
        break;
      }
    }
    if (!known)
      return std::unexpected(fmt::format("invalid LauncherFlags `{}` in `{}`", piece, text));
    if (bar == std::string_view::npos) return flags;
    rest.remove_prefix(bar + 1);
  }
}

// Bits without a name do not appear here; debug shows them.
std::string LauncherFlags::to_string() const {
  std::string out;
  for (const auto& [name, flag] : kNamed) {
    if (!contains(flag)) continue;
    if (!out.empty()) out += '|';
    out += name;
  }
  return out;
}

std::expected<LauncherFlags, dynamic_value::Error> LauncherFlags::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto text = dynamic_value::from_dynamic<std::string>(value, options);
  if (!text) return std::unexpected(std::move(text.error()));
  auto flags = parse(*text);
  if (!flags) return std::unexpected(dynamic_value::Error::message(std::move(flags.error())));
  return *flags;
}

void LauncherFlags::debug(dynamic_value::DebugWriter& writer) const {
  if (bits_ == 0) {
    writer.text("ZERO");
    return;
  }
  std::string out;
  std::uint32_t named = 0;
  for (const auto& [name, flag] : kNamed) {
    // Collected before the test below, so named ends as 0x7f whatever is set; bits 0x101 then give
    // "FUZZY | 0x100".
    named |= flag.bits();
    if (!contains(flag)) continue;
    if (!out.empty()) out += " | ";
    out += name;
  }
  if (const std::uint32_t rest = bits_ & ~named; rest != 0) {
    if (!out.empty()) out += " | ";
    out += fmt::format("0x{:x}", rest);
  }
  writer.text(out);
}

}  // namespace config
