// Font configuration: resolving styles to cached loaded fonts with cap-height
// scaling, the special fonts, font rules, and scaling and reload changes.

#include "font/loaded/font-configuration.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "font/log-targets.h"
#include "logging/log.h"

namespace font::loaded {

// Multiplies before dividing and truncates towards zero: 12 points at 96 dpi give 16, while 10
// points at 96 dpi give 13.33 and so 13. The negated test also sends NaN to 0, which `pixels <= 0`
// would let through. Clamping must come before the cast, because converting a double that is out
// of range for the integer type is undefined behaviour.
std::uint16_t pixel_size(double points, std::uint32_t dpi) {
  const double pixels = points * static_cast<double>(dpi) / 72.0;
  if (!(pixels > 0)) return 0;
  return static_cast<std::uint16_t>(std::min(pixels, 65535.0));
}

// Copies field by field between the configuration's type and the font stack's. Optional load flags
// and scale are written only when set, so an unset one keeps the request's own default.
// `is_fallback` is not carried over.
FontAttributes to_request(const config::FontAttributes& a) {
  FontAttributes request;
  request.family = a.family;
  request.weight = a.weight.value();
  request.stretch = a.stretch;
  request.style = a.style;
  request.is_synthetic = a.is_synthetic;
  request.harfbuzz_features = a.harfbuzz_features;
  request.freetype_load_target = a.freetype_load_target;
  request.freetype_render_target = a.freetype_render_target;
  if (a.freetype_load_flags) {
    // The bits are taken over unchanged, so both flag types must give the same meaning to the same
    // bit.
    request.freetype_load_flags = static_cast<FreeTypeLoadFlags>(a.freetype_load_flags->bits());
  }
  if (a.scale) request.scale = a.scale->value();
  request.assume_emoji_presentation = a.assume_emoji_presentation;
  return request;
}

// The resolver is made on the first request, so a configuration that never needs a fallback never
// creates one. Later requests go to the same resolver.
void ConfigurationState::send_fallback_request(FallbackRequest request) {
  if (!fallback_sender) fallback_sender = std::make_unique<fallback::FallbackResolver>();
  fallback_sender->send(std::move(request));
}

// `config` must not be null, as it is read at once. The locator and the built-in database can
// fail, and either error ends the call before a configuration exists, so callers never get a
// half-filled state.
errors::Result<FontConfiguration> FontConfiguration::create(FontConfigHandle config,
                                                            std::uint32_t dpi,
                                                            ConfigErrorSink show_config_error,
                                                            Notifier notifier) {
  auto state = std::make_shared<ConfigurationState>();
  auto locator = locate::new_locator(config->font_options.font_locator, config->font_options);
  if (!locator) return std::unexpected(std::move(locator).error());
  auto built_in = locate::FontDatabase::with_built_in(config->font_options);
  if (!built_in) return std::unexpected(std::move(built_in).error());
  state->locator = std::move(*locator);
  state->font_dirs = std::make_shared<const locate::FontDatabase>(
      locate::FontDatabase::with_font_dirs(config->font_options));
  state->built_in = std::make_shared<const locate::FontDatabase>(std::move(*built_in));
  state->dpi = dpi;
  // Moved only now, since the steps above still read the font options through `config`.
  state->config = std::move(config);
  state->show_config_error = std::move(show_config_error);
  state->notifier = std::move(notifier);
  return FontConfiguration(std::move(state));
}

// Fonts that callers still hold stay alive through their shared pointers, but the next lookup
// loads anew. The new configuration is stored first because the font directories are rebuilt from
// its options.
errors::Result<void> FontConfiguration::config_changed(FontConfigHandle config) {
  state_->config = std::move(config);
  state_->fonts.clear();
  state_->title_font.reset();
  state_->pane_select_font.reset();
  state_->char_select_font.reset();
  state_->command_palette_font.reset();
  state_->metrics.reset();
  state_->font_dirs = std::make_shared<const locate::FontDatabase>(
      locate::FontDatabase::with_font_dirs(state_->config->font_options));
  return {};
}

// Dropped fonts and metrics are not rebuilt here; the next call that needs one loads it at the new
// dpi and scale. The returned pair lets a caller go back by passing it in again.
std::pair<std::uint32_t, double> FontConfiguration::change_scaling(std::uint32_t dpi,
                                                                   double font_scale) {
  const auto previous = std::pair{state_->dpi, state_->font_scale};
  state_->dpi = dpi;
  state_->font_scale = font_scale;
  state_->fonts.clear();
  state_->metrics.reset();
  state_->title_font.reset();
  return previous;
}

// Gives the cached font of an equal style or loads and caches a new one. A failure is returned and
// not cached, so the next call tries again.
errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::resolve_font(
    const config::TextStyle& style) {
  const FontConfigHandle config = state_->config;  // one configuration for the whole call
  std::shared_ptr<LoadedFont> default_font;
  // The default font is the reference for cap-height scaling, so it is resolved first. The
  // recursion ends after one level, because the inner call's style equals `config->font`. It must
  // also stay ahead of the cache loop below, as it can append to `fonts` and would invalidate the
  // iteration.
  if (!(style == config->font) && config->use_cap_height_to_scale_fallback_fonts) {
    auto resolved = resolve_font(config->font);
    if (!resolved) return resolved;
    default_font = std::move(*resolved);
  }
  for (const auto& [cached_style, font] : state_->fonts) {
    if (cached_style == style) return font;
  }

  double font_size = config->font_size * state_->font_scale;
  const std::uint32_t dpi = state_->dpi;
  std::uint16_t pixels = pixel_size(font_size, dpi);
  auto loaded = load_handles_and_shaper(style, pixels);
  if (!loaded) return std::unexpected(std::move(loaded).error());
  auto metrics = loaded->first->metrics(font_size, dpi);
  if (!metrics) {
    return std::unexpected(std::move(metrics).error().add_context(
        fmt::format("obtaining metrics for font_size={} @ dpi {}", font_size, dpi)));
  }

  // Scaling needs a cap height on both sides; without one the font keeps its nominal size. With a
  // default cap height of 10, a cap height of 8 here gives a scale of 1.25, so 16 pixels become 20
  // and 12 points become 15.
  if (default_font && default_font->metrics().cap_height && metrics->cap_height) {
    const double scale = *default_font->metrics().cap_height / *metrics->cap_height;
    if (scale != 1.0) {
      // At 72 dpi a point is one pixel, so this call only clamps and truncates the scaled pixel
      // size.
      const std::uint16_t adjusted_pixels = pixel_size(pixels * scale, 72);
      const double adjusted_size = font_size * scale;
      logging::trace(kFontLogTarget,
                     "using cap height adjusted: pixel_size {} -> {}, font_size {} -> {}, {}",
                     pixels, adjusted_pixels, font_size, adjusted_size, metrics->to_string());
      // Handles and shaper were both loaded for the old pixel size, so both are replaced, and the
      // metrics are taken again from the new shaper.
      loaded = load_handles_and_shaper(style, adjusted_pixels);
      if (!loaded) return std::unexpected(std::move(loaded).error());
      metrics = loaded->first->metrics(adjusted_size, dpi);
      if (!metrics) {
        return std::unexpected(std::move(metrics).error().add_context(
            fmt::format("obtaining cap-height adjusted metrics for font_size={} @ dpi {}",
                        adjusted_size, dpi)));
      }
      font_size = adjusted_size;
    }
  }

  auto font = std::make_shared<LoadedFont>(LoadedFont::Parts{
      .metrics = *metrics,
      .text_style = style,
      .font_config = state_,
      .handles = std::move(loaded->second),
      .shaper = std::move(loaded->first),
      .font_size = font_size,
      .dpi = dpi,
      .pixel_geometry = config->display_pixel_geometry,
  });
  // Keeps at most one entry per style, so the search above has a single possible answer.
  std::erase_if(state_->fonts, [&](const auto& entry) { return entry.first == style; });
  state_->fonts.emplace_back(style, font);
  return font;
}

errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::default_font() {
  return resolve_font(state_->config->font);
}

// Cached apart from the font itself, until the configuration or the scaling changes. An error
// leaves the cache empty.
errors::Result<shape::FontMetrics> FontConfiguration::default_font_metrics() {
  if (state_->metrics) return *state_->metrics;
  auto font = default_font();
  if (!font) return std::unexpected(std::move(font).error());
  state_->metrics = (*font)->metrics();
  return *state_->metrics;
}

// `slot` refers to a member of the shared state, so filling it serves later calls on clones too.
// It is filled only on success; after an error the next call tries again.
errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::special_font(
    std::shared_ptr<LoadedFont>& slot, SpecialFontKind kind) {
  if (slot) return slot;
  auto made = make_special_font(kind);
  if (made) slot = *made;
  return made;
}

errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::title_font() {
  return special_font(state_->title_font, SpecialFontKind::Title);
}
errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::command_palette_font() {
  return special_font(state_->command_palette_font, SpecialFontKind::CommandPalette);
}
errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::char_select_font() {
  return special_font(state_->char_select_font, SpecialFontKind::CharSelect);
}
errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::pane_select_font() {
  return special_font(state_->pane_select_font, SpecialFontKind::PaneSelect);
}

// The point sizes are used without `font_scale`, so zooming does not enlarge these fonts, and no
// cap-height scaling is applied. With the default sizes at 96 dpi, the pane selector's 36 points
// give 48 pixels and the command palette's 14 give 18.
errors::Result<std::shared_ptr<LoadedFont>> FontConfiguration::make_special_font(
    SpecialFontKind kind) {
  const FontConfigHandle config = state_->config;
  const auto base_style = [&] {
    config::TextStyle style;
    config::FontAttributes roboto;
    roboto.family = "Roboto";
    roboto.weight = config::FontWeight(kind == SpecialFontKind::CommandPalette ? 400 : 700);
    style.font.push_back(roboto);
    // The loop copies each attribute, so marking it as a fallback leaves the shared configuration
    // untouched.
    for (config::FontAttributes attribute : config->font.font) {
      attribute.is_fallback = true;
      style.font.push_back(std::move(attribute));
    }
    return style;
  };
  // The kind's own font wins, then the window frame's font, then the base style.
  const auto pick = [&](const std::optional<config::TextStyle>& own) {
    if (own) return *own;
    if (config->window_frame_font) return *config->window_frame_font;
    return base_style();
  };
  config::TextStyle style;
  double points = 12.0;
  switch (kind) {
    case SpecialFontKind::Title:
      // The title has no separate option: the window frame's font is its own.
      style = pick(std::nullopt);
      points = config->window_frame_font_size.value_or(12.0);
      break;
    case SpecialFontKind::CommandPalette:
      style = pick(config->command_palette_font);
      points = config->command_palette_font_size;
      break;
    case SpecialFontKind::CharSelect:
      style = pick(config->char_select_font);
      points = config->char_select_font_size;
      break;
    case SpecialFontKind::PaneSelect:
      style = pick(config->pane_select_font);
      points = config->pane_select_font_size;
      break;
  }
  const std::uint32_t dpi = state_->dpi;
  auto handles = load_handles(style.font_with_fallback(), pixel_size(points, dpi));
  if (!handles) return std::unexpected(std::move(handles).error());
  auto shaper = shape::new_shaper(config->font_options, handles->handles);
  if (!shaper) return std::unexpected(std::move(shaper).error());
  auto metrics = (*shaper)->metrics(points, dpi);
  if (!metrics) {
    return std::unexpected(std::move(metrics).error().add_context(
        fmt::format("obtaining metrics for font_size={} @ dpi {}", points, dpi)));
  }
  return std::make_shared<LoadedFont>(LoadedFont::Parts{
      .metrics = *metrics,
      .text_style = std::move(style),
      .font_config = state_,
      .handles = std::move(handles->handles),
      .shaper = std::move(*shaper),
      .font_size = points,
      .dpi = dpi,
      .pixel_geometry = config->display_pixel_geometry,
  });
}

// Returns a copy of the first matching rule's font, or the default font if none matches.
config::TextStyle FontConfiguration::match_style(const FontStackConfig& config,
                                                 const cell::CellAttributes& attributes) {
  cell::Intensity intensity = attributes.intensity();
  const cell::ColorAttribute foreground = attributes.foreground();
  // Under `BrightOnly`, bold on palette colours 0 to 7 counts as normal intensity for the rules. A
  // bold cell with colour 1 therefore skips a rule asking for bold and can match one asking for
  // normal; with colour 9 it stays bold.
  if (foreground.kind == cell::ColorAttribute::Kind::PaletteIndex && foreground.index < 8 &&
      intensity == cell::Intensity::Bold &&
      config.bold_brightens_ansi_colors == config::BoldBrightenMode::BrightOnly) {
    intensity = cell::Intensity::Normal;
  }
  // Order matters: a field that is not set matches any cell, so a rule with no conditions hides
  // those after it.
  for (const config::StyleRule& rule : config.font_rules) {
    if (rule.intensity && *rule.intensity != intensity) continue;
    if (rule.underline && *rule.underline != attributes.underline()) continue;
    if (rule.italic && *rule.italic != attributes.italic()) continue;
    if (rule.blink && *rule.blink != attributes.blink()) continue;
    if (rule.reverse && *rule.reverse != attributes.reverse()) continue;
    if (rule.strikethrough && *rule.strikethrough != attributes.strikethrough()) continue;
    if (rule.invisible && *rule.invisible != attributes.invisible()) continue;
    return rule.font;
  }
  return config.font;
}

// Asks the locator on every call; the result is not cached here.
errors::Result<std::vector<ParsedFont>> FontConfiguration::list_system_fonts() const {
  return state_->locator->enumerate_all_fonts();
}

// Merges both databases into one sorted list. A font found in both is listed twice, and the order
// of equal entries is unspecified because `std::sort` is not stable.
std::vector<ParsedFont> FontConfiguration::list_fonts_in_font_dirs() const {
  std::vector<ParsedFont> fonts = state_->font_dirs->list_available();
  std::vector<ParsedFont> built_in = state_->built_in->list_available();
  std::move(built_in.begin(), built_in.end(), std::back_inserter(fonts));
  std::sort(fonts.begin(), fonts.end(),
            [](const ParsedFont& a, const ParsedFont& b) { return a < b; });
  return fonts;
}

}  // namespace font::loaded
