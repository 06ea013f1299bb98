#include "gui/render-metrics/window-fonts-ahead.h"

#include "gui/render-metrics/render-metrics-compute.h"
#include "gui/render-metrics/window-font-configuration.h"

namespace gui::render_metrics {
namespace {

struct FontsAheadSlot {
  // Held for the comparison only: a reload makes a new Config.
  std::shared_ptr<const config::Config> config;
  std::uint64_t generation = 0;
  std::uint32_t dpi = 0;
  std::optional<WindowFontsAhead> made;

  bool matches(const config::Config& other, std::uint64_t other_generation, std::uint32_t other_dpi) const {
    return made && config.get() == &other && generation == other_generation && dpi == other_dpi;
  }
};

// Never destroyed: fonts left here at exit must not outlive the font
// libraries' own statics.
FontsAheadSlot& fonts_ahead_slot() {
  static FontsAheadSlot& slot = *new FontsAheadSlot;
  return slot;
}

}  // namespace

void prepare_window_fonts(const config::state::ConfigHandle& config, std::uint32_t dpi) {
  FontsAheadSlot& slot = fonts_ahead_slot();
  slot = FontsAheadSlot{};
  auto fonts = make_window_font_configuration(config, dpi);
  if (!fonts) return;
  auto shared = std::make_shared<font::loaded::FontConfiguration>(std::move(*fonts));
  auto metrics = compute_render_metrics(*shared, *config);
  if (!metrics) return;
  // The first frame draws with the default font's first face, and the
  // fancy tab bar, which the window measures too, with the title font's:
  // their rasterizers are made at their size now, not once the context is.
  if (auto font = shared->default_font()) (void)(*font)->prepare_rasterizer(0);
  if (config->enable_tab_bar && !config->hide_tab_bar_if_only_one_tab && config->use_fancy_tab_bar) {
    if (auto title = shared->title_font()) (void)(*title)->prepare_rasterizer(0);
  }
  slot.config = config.config;
  slot.generation = config.generation;
  slot.dpi = dpi;
  slot.made = WindowFontsAhead{std::move(shared), *metrics};
}

const render::RenderMetrics* window_metrics_ahead(const config::Config& config, std::uint64_t generation,
                                                  std::uint32_t dpi) {
  const FontsAheadSlot& slot = fonts_ahead_slot();
  return slot.matches(config, generation, dpi) ? &slot.made->metrics : nullptr;
}

std::optional<WindowFontsAhead> take_window_fonts_ahead(const config::Config& config, std::uint64_t generation,
                                                        std::uint32_t dpi) {
  FontsAheadSlot& slot = fonts_ahead_slot();
  if (!slot.matches(config, generation, dpi)) return std::nullopt;
  std::optional<WindowFontsAhead> taken = std::move(slot.made);
  slot = FontsAheadSlot{};
  return taken;
}

void drop_window_fonts_ahead() { fonts_ahead_slot() = FontsAheadSlot{}; }

}  // namespace gui::render_metrics
