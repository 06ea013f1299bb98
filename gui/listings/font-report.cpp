// The font report's listing mode.

#include "gui/listings/font-report.h"

#include <charconv>
#include <cstdio>

#include <fmt/format.h>

#include "config/state/config-state.h"
#include "config/state/error-callback.h"
#include "dynamic-value/enumeration.h"
#include "gui/listings/shaping-report.h"
#include "gui/layer-options/layer-options.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "gui/render-metrics/window-font-configuration.h"
#include "logging/log.h"
#include "utf8/encode.h"
#include "window/common/connection.h"

namespace gui::listings {
namespace {

constexpr std::string_view kGuiLogTarget = "tondrel_tty_gui";

// The switch has no default, so a compiler can warn about an enumerator it misses. The last return
// serves a value outside the enumeration; the next two functions work the same way.
std::string_view intensity_name(cell::Intensity value) {
  switch (value) {
    case cell::Intensity::Normal:
      return "Normal";
    case cell::Intensity::Bold:
      return "Bold";
    case cell::Intensity::Half:
      return "Half";
  }
  return "Normal";
}

std::string_view underline_name(cell::Underline value) {
  switch (value) {
    case cell::Underline::None:
      return "None";
    case cell::Underline::Single:
      return "Single";
    case cell::Underline::Double:
      return "Double";
    case cell::Underline::Curly:
      return "Curly";
    case cell::Underline::Dotted:
      return "Dotted";
    case cell::Underline::Dashed:
      return "Dashed";
  }
  return "None";
}

std::string_view blink_name(cell::Blink value) {
  switch (value) {
    case cell::Blink::None:
      return "None";
    case cell::Blink::Slow:
      return "Slow";
    case cell::Blink::Rapid:
      return "Rapid";
  }
  return "None";
}

std::string_view bool_text(bool value) { return value ? "true" : "false"; }

// The enumerator's number is the index into the name table, so the names must stay in the order of
// the enumerators, counted from zero. There is no range check.
std::string_view locator_name(config::FontLocatorSelection locator) {
  return dynamic_value::EnumNames<config::FontLocatorSelection>::names[static_cast<std::size_t>(
      locator)];
}

std::string font_line(const font::ParsedFont& parsed) {
  // Stays empty for a font without pixel sizes, so its line ends after the handle text. Sizes 12
  // and 16 give " pixel_sizes=[12, 16]".
  std::string sizes;
  if (!parsed.pixel_sizes.empty()) {
    sizes = " pixel_sizes=[";
    for (std::size_t i = 0; i < parsed.pixel_sizes.size(); ++i) {
      if (i != 0) sizes += ", ";
      sizes += std::to_string(parsed.pixel_sizes[i]);
    }
    sizes += "]";
  }
  return fmt::format("{} -- {}{}{}\n", parsed.lua_font_expression(), parsed.aka(),
                     parsed.handle.diagnostic_text(), sizes);
}

std::string fallback_text(const std::shared_ptr<font::loaded::LoadedFont>& font) {
  const auto handles = font->clone_handles();
  return font::ParsedFont::lua_fallback(handles);
}

}  // namespace

std::string style_rule_heading(const config::StyleRule& rule) {
  // Only conditions the rule sets are added, in a fixed order. A condition set to false still
  // shows, as in "Italic=false", while a rule with none gives "When:".
  std::string text = "When";
  if (rule.intensity) text += fmt::format(" Intensity={}", intensity_name(*rule.intensity));
  if (rule.underline) text += fmt::format(" Underline={}", underline_name(*rule.underline));
  if (rule.italic) text += fmt::format(" Italic={}", bool_text(*rule.italic));
  if (rule.blink) text += fmt::format(" Blink={}", blink_name(*rule.blink));
  if (rule.reverse) text += fmt::format(" Reverse={}", bool_text(*rule.reverse));
  if (rule.strikethrough) text += fmt::format(" Strikethrough={}", bool_text(*rule.strikethrough));
  if (rule.invisible) text += fmt::format(" Invisible={}", bool_text(*rule.invisible));
  return text + ":";
}

errors::Result<std::string> font_listing(font::loaded::FontConfiguration& fonts,
                                         const config::Config& config, bool list_system) {
  std::string out = "Primary font:\n";
  auto primary = fonts.default_font();
  // A failure of the primary, a rule's or the title font gives up the whole listing, including
  // text already gathered.
  if (!primary) return std::unexpected(primary.error());
  out += fallback_text(*primary) + "\n\n";

  for (const auto& rule : config.font_rules) {
    auto font = fonts.resolve_font(rule.font);
    if (!font) return std::unexpected(font.error());
    out += "\n" + style_rule_heading(rule) + "\n" + fallback_text(*font) + "\n\n";
  }

  auto title = fonts.title_font();
  if (!title) return std::unexpected(title.error());
  out += "Title font:\n" + fallback_text(*title) + "\n\n";

  if (!list_system) return out;
  const auto in_dirs = fonts.list_fonts_in_font_dirs();
  out += fmt::format("{} fonts found in your font_dirs + built-in fonts:\n", in_dirs.size());
  for (const auto& parsed : in_dirs) out += font_line(parsed);
  auto system = fonts.list_system_fonts();
  if (!system) {
    // Unlike the fonts above, a failing system list is only logged, and the sections built so far
    // are still returned.
    logging::error(kGuiLogTarget, "Unable to list system fonts: {}", system.error());
    return out;
  }
  out += fmt::format("{} system fonts found using {}:\n", system->size(),
                     locator_name(config.font_locator));
  for (const auto& parsed : *system) out += font_line(parsed);
  return out;
}

errors::Result<std::string> text_from_codepoints(std::string_view codepoints) {
  std::string text;
  std::size_t start = 0;
  // Takes one piece per turn. For "41,1F600" the first comma is at 2, giving "41", and the next
  // piece starts at 3 and runs to the end. An empty input or a trailing comma leaves an empty
  // piece, which is an error.
  for (;;) {
    const auto comma = codepoints.find(',', start);
    const std::string_view piece =
        codepoints.substr(start, comma == std::string_view::npos ? comma : comma - start);
    std::string_view digits = piece;
    // from_chars accepts no plus sign, so one is dropped first and "+41" reads as 41. The error
    // text still quotes the piece as it was given.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops quietly at the first character that is no hex digit: "4G" yields 4 with end
    // at the G. Comparing end with the end of the piece turns such leftovers into an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      // A piece such as "100000000" is valid hex but needs more than 32 bits, so it gets its own
      // cause.
      const char* cause = error == std::errc::result_out_of_range
                              ? "number too large to fit in target type"
                          : digits.empty() ? "cannot parse integer from empty string"
                                           : "invalid digit found in string";
      return std::unexpected(
          errors::Error(cause).add_context(fmt::format("{} is not a hex number", piece)));
    }
    // Surrogates and values above 10FFFF have no valid UTF-8 form, so they must not reach the
    // encoder. The message shows the value in decimal: D800 appears as 55296.
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
      return errors::failf("{} is not a valid unicode codepoint value", value);
    }
    text += utf8::encode(static_cast<char32_t>(value));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return text;
}

errors::Result<void> ls_fonts(const gui_subcommands::LsFontsCommand& command) {
  auto loaded = config::state::configuration_result();
  if (!loaded) {
    // A configuration that fails to load is logged, yet the command itself returns success with
    // nothing printed.
    logging::error(kGuiLogTarget, "{}", loaded.error());
    return {};
  }
  // Set before the fonts are created, so that messages raised on the way go to the error stream
  // and standard output carries only the listing. The text is a view that need not end in a null,
  // hence fwrite with a length.
  config::state::set_config_error_callback([](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  });
  const config::state::ConfigHandle config = *loaded;
  std::optional<std::string> text = command.text;
  // Code points replace any text given as well.
  if (command.codepoints) {
    auto decoded = text_from_codepoints(*command.codepoints);
    if (!decoded) return std::unexpected(decoded.error());
    text = std::move(*decoded);
  }
  // The configured dpi wins over the connection's default. It is clamped below because converting
  // a double outside the range of the integer type is undefined; the fraction is cut off, so 96.5
  // becomes 96.
  const double dpi = config->dpi.value_or(window::Connection::current_default_dpi());
  // Missing configured fonts are told on the error stream set above.
  auto created = font::loaded::FontConfiguration::create(
      layer_options::font_stack_config_from(*config, config.generation),
      static_cast<std::uint32_t>(std::clamp(dpi, 0.0, 4294967295.0)),
      render_metrics::config_error_sink());
  if (!created) return std::unexpected(created.error());
  auto fonts = std::make_shared<font::loaded::FontConfiguration>(std::move(*created));
  auto metrics = render_metrics::compute_render_metrics(*fonts, *config);
  if (!metrics) return std::unexpected(metrics.error());
  // Any text, even an empty one, selects the shaping report, where list_system plays no part.
  // Without text the font listing is made and rasterize_ascii plays no part.
  auto listing = text ? shaping_report(*text, config, fonts, *metrics, command.rasterize_ascii)
                      : font_listing(*fonts, *config, command.list_system);
  if (!listing) return std::unexpected(listing.error());
  std::fwrite(listing->data(), 1, listing->size(), stdout);
  // Standard output is buffered, so a failed write may only show when the buffer is flushed.
  if (std::fflush(stdout) != 0) return errors::fail("ls-fonts: writing to standard output failed");
  return {};
}

}  // namespace gui::listings
