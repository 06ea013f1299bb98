/*
 * Turns hints into final capability values. Environment strings pass a UTF-8 check on their way
 * into CapabilityHints, and an explicit hint outranks whatever could be derived.
 * Capabilities::from_hints settles the terminfo database first, because the colour and
 * background-erase rules consult it, and then fills in the remaining values from hints, rules or
 * fixed defaults. The version comparison at the end serves the inline-image rule, which depends on
 * the release of the terminal program.
 */
#include "vantile/terminfo/capabilities.h"

#include <vector>

#include "logging/log.h"
#include "utf8/validate.h"
#include "vantile/log-targets.h"
#include "vantile/terminfo/terminfo-lookup.h"

namespace vantile {
namespace {

std::optional<std::string> utf8_variable(const EnvironmentReader& environment, std::string_view name) {
  auto value = environment(name);
  if (value && !utf8::is_valid(*value)) return std::nullopt;
  return value;
}

// A `term` hint replaces TERM completely: when its entry is not found, TERM is not tried as a
// second choice. A failed lookup is only logged at debug level, so callers see no more than an
// absent database.
std::optional<terminfo::TerminfoDatabase> decide_terminfo(CapabilityHints& hints,
                                                          const EnvironmentReader& environment) {
  if (hints.terminfo()) return *hints.terminfo();
  auto found = hints.term() ? lookup_terminfo(*hints.term(), environment)
                            : lookup_terminfo_for_term(environment);
  if (!found) {
    logging::debug(kCapabilitiesLogTarget, "no terminfo database: {}", found.error().message);
    return std::nullopt;
  }
  return std::move(*found);
}

// Sources are asked in a fixed order: explicit hint, COLORTERM, database, terminal name. COLORTERM
// counts as soon as it is present, so even an empty value gives Palette256. The name is a last
// resort: "xterm-256color" with a database of 8 colours still gives Basic16.
ColorLevel decide_color_level(const CapabilityHints& hints,
                              const terminfo::TerminfoDatabase* terminfo) {
  if (hints.color_level()) return *hints.color_level();
  if (hints.colorterm()) {
    const std::string& colorterm = *hints.colorterm();
    if (colorterm == "truecolor" || colorterm == "24bit") return ColorLevel::TrueColor;
    return ColorLevel::Palette256;
  }
  if (terminfo != nullptr) {
    // Asked before max_colors, so an entry with Tc and only 8 colours is TrueColor.
    if (terminfo->flag("Tc")) return ColorLevel::TrueColor;
    auto colors = terminfo->number("max_colors");
    if (!colors) return ColorLevel::Basic16;
    // 16777216 is 2^24, one value for each 24-bit colour; 16777215 falls through to Palette256.
    if (*colors >= 16777216) return ColorLevel::TrueColor;
    if (*colors >= 256) return ColorLevel::Palette256;
    return ColorLevel::Basic16;
  }
  if (hints.term() && hints.term()->find("256color") != std::string::npos) {
    return ColorLevel::Palette256;
  }
  return ColorLevel::Basic16;
}

// Only the hint can force false. A COLORTERM_BCE other than "1" does not switch the capability off
// but leaves the answer to the database.
bool decide_bce(const CapabilityHints& hints, const terminfo::TerminfoDatabase* terminfo) {
  if (hints.bce()) return *hints.bce();
  if (hints.colorterm_bce() && *hints.colorterm_bce() == "1") return true;
  return terminfo != nullptr && terminfo->flag("back_color_erase");
}

bool decide_iterm2_image(const CapabilityHints& hints) {
  if (hints.iterm2_image()) return *hints.iterm2_image();
  if (!hints.term_program()) return false;
  if (*hints.term_program() == "Corvane") return true;
  if (*hints.term_program() == "iTerm.app") {
    // The first release with inline images.
    return version_at_least(hints.term_program_version().value_or("0.0.0"), "2.9.20150512");
  }
  return false;
}

// Yields at least one piece: "" gives one empty piece and "1..2" gives "1", "" and "2". The pieces
// are views into `text`, whose bytes must outlive them.
std::vector<std::string_view> split_at_dots(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (true) {
    std::size_t dot = text.find('.');
    pieces.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return pieces;
}

std::optional<std::uint64_t> parse_version_number(std::string_view piece) {
  // One leading plus is accepted, so "+3" is 3, while "+" alone is left empty and is no number.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. With value
    // 1844674407370955161 a digit 5 still fits and gives UINT64_MAX; a digit 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

CapabilityHints CapabilityHints::from_environment() { return from_environment(process_environment()); }

CapabilityHints CapabilityHints::from_environment(const EnvironmentReader& environment) {
  CapabilityHints hints;
  hints.term_ = utf8_variable(environment, "TERM");
  hints.colorterm_ = utf8_variable(environment, "COLORTERM");
  hints.colorterm_bce_ = utf8_variable(environment, "COLORTERM_BCE");
  hints.term_program_ = utf8_variable(environment, "TERM_PROGRAM");
  hints.term_program_version_ = utf8_variable(environment, "TERM_PROGRAM_VERSION");
  // Stored as a colour hint, which decide_color_level asks first, so it wins over COLORTERM. A
  // caller can still replace it with the setter.
  if (auto no_color = utf8_variable(environment, "NO_COLOR"); no_color && !no_color->empty()) {
    hints.color_level_ = ColorLevel::Monochrome;
  }
  return hints;
}

ToolkitResult<Capabilities> Capabilities::from_hints(CapabilityHints hints) {
  return from_hints(std::move(hints), process_environment());
}

ToolkitResult<Capabilities> Capabilities::from_hints(CapabilityHints hints,
                                                     const EnvironmentReader& environment) {
  Capabilities caps;
  if (auto database = decide_terminfo(hints, environment)) {
    caps.terminfo_ = std::make_shared<const terminfo::TerminfoDatabase>(std::move(*database));
  }
  const terminfo::TerminfoDatabase* terminfo = caps.terminfo();
  caps.color_level_ = decide_color_level(hints, terminfo);
  caps.hyperlinks_ = hints.hyperlinks().value_or(true);
  caps.sixel_ = hints.sixel().value_or(false);
  caps.iterm2_image_ = decide_iterm2_image(hints);
  caps.bce_ = decide_bce(hints, terminfo);
  caps.bracketed_paste_ = hints.bracketed_paste().value_or(true);
  caps.mouse_reporting_ = hints.mouse_reporting().value_or(true);
  caps.force_ansi_sgr_ = hints.force_ansi_sgr().value_or(false);
  return caps;
}

bool version_at_least(std::string_view a, std::string_view b) {
  std::vector<std::string_view> left = split_at_dots(a);
  std::vector<std::string_view> right = split_at_dots(b);
  std::size_t i = 0;
  for (; i < left.size() && i < right.size(); ++i) {
    auto x = parse_version_number(left[i]);
    auto y = parse_version_number(right[i]);
    if (x && y) {
      // Equal numbers go on to the next piece even when spelled differently, as with "01" and "1".
      if (*x != *y) return *x > *y;
    } else if (left[i] != right[i]) {
      return left[i] > right[i];
    }
  }
  // A version with pieces left over is the later one; equal ones pass.
  return i < left.size() || i == right.size();
}

}  // namespace vantile
