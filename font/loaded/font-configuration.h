#pragma once

// The font state of one window: text styles resolved to loaded fonts (one
// cached per style), the dpi and zoom, the four special fonts of the window
// frame and overlays, the style of a cell's attributes from `font_rules`,
// and the fallback resolver that serves its loaded fonts.
//
//   auto fonts = FontConfiguration::create(config, 96);
//   auto font = fonts->resolve_font(fonts->match_style(*config, cell.attrs()));
//
// A cheap shared reference; clones share the caches. One thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cell/cell-attributes.h"
#include "font/fallback/fallback-resolver.h"
#include "font/loaded/font-stack-config.h"
#include "font/loaded/loaded-font.h"

namespace font::loaded {

enum class SpecialFontKind : std::uint8_t { Title, CommandPalette, CharSelect, PaneSelect };

// Shown to the user for configured fonts that cannot be found.
using ConfigErrorSink = std::function<void(const std::string&)>;

struct ConfigurationState {
  std::shared_ptr<const locate::FontLocator> locator;
  std::vector<std::pair<config::TextStyle, std::shared_ptr<LoadedFont>>> fonts;
  std::optional<shape::FontMetrics> metrics;
  std::uint32_t dpi = 96;
  double font_scale = 1.0;
  FontConfigHandle config;
  std::shared_ptr<const locate::FontDatabase> font_dirs;
  std::shared_ptr<const locate::FontDatabase> built_in;
  std::shared_ptr<LoadedFont> title_font, pane_select_font, char_select_font, command_palette_font;
  // Declared last: dropped first, which finishes and joins its thread.
  std::unique_ptr<fallback::FallbackResolver> fallback_sender;
  ConfigErrorSink show_config_error;
  Notifier notifier;

  void send_fallback_request(FallbackRequest request);
};

// The handles of a list of requests and which requests found a font.
struct LoadedHandles {
  std::vector<ParsedFont> handles;
  std::vector<config::FontAttributes> loaded;
};

class FontConfiguration {
 public:
  // Errors: the locator's, the built-in database's.
  static errors::Result<FontConfiguration> create(FontConfigHandle config, std::uint32_t dpi,
                                                  ConfigErrorSink show_config_error = {},
                                                  Notifier notifier = {});

  errors::Result<void> config_changed(FontConfigHandle config);
  // Returns the previous dpi and font scale.
  std::pair<std::uint32_t, double> change_scaling(std::uint32_t dpi, double font_scale);

  errors::Result<std::shared_ptr<LoadedFont>> resolve_font(const config::TextStyle& style);
  errors::Result<std::shared_ptr<LoadedFont>> default_font();
  errors::Result<shape::FontMetrics> default_font_metrics();
  errors::Result<std::shared_ptr<LoadedFont>> title_font();
  errors::Result<std::shared_ptr<LoadedFont>> command_palette_font();
  errors::Result<std::shared_ptr<LoadedFont>> char_select_font();
  errors::Result<std::shared_ptr<LoadedFont>> pane_select_font();

  static config::TextStyle match_style(const FontStackConfig& config,
                                       const cell::CellAttributes& attributes);

  errors::Result<LoadedHandles> load_handles(std::span<const config::FontAttributes> attributes,
                                             std::uint16_t pixel_size);
  errors::Result<std::pair<std::unique_ptr<shape::FontShaper>, std::vector<ParsedFont>>>
  load_handles_and_shaper(const config::TextStyle& style, std::uint16_t pixel_size);

  errors::Result<std::vector<ParsedFont>> list_system_fonts() const;
  std::vector<ParsedFont> list_fonts_in_font_dirs() const;

  std::uint32_t get_dpi() const { return state_->dpi; }
  double get_font_scale() const { return state_->font_scale; }
  FontConfigHandle config() const { return state_->config; }

 private:
  explicit FontConfiguration(std::shared_ptr<ConfigurationState> state)
      : state_(std::move(state)) {}
  errors::Result<std::shared_ptr<LoadedFont>> special_font(std::shared_ptr<LoadedFont>& slot,
                                                           SpecialFontKind kind);
  errors::Result<std::shared_ptr<LoadedFont>> make_special_font(SpecialFontKind kind);

  std::shared_ptr<ConfigurationState> state_;
};

// The text shown for a configured font that no source provides.
std::string unloaded_font_message(const config::FontAttributes& attribute,
                                  const config::TextStyle& font_option);

}  // namespace font::loaded
