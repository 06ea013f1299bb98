// Re-reading the configuration in an open window: everything the window
// derived from it is rebuilt (key tables and bindings, blink animations,
// cache sizes, fonts, the tab bar's visibility, the layout at the window's
// size, the background layers), and the Lua event "window-config-reloaded"
// follows. A failed load keeps the previous configuration (the state shows
// its error), so the window only ever rebuilds from a good one. Overrides set
// from Lua are laid over the configuration for this window at every reload;
// when they do not apply, the window runs with the plain configuration.

#include "config/state/config-state.h"
#include "dynamic-value/deep-equal.h"
#include "gui/input/input-map-bindings.h"
#include "gui/layer-options/layer-options.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/palette-from-config.h"
#include "mux/term-config/term-config.h"
#include "window/common/connection.h"

namespace gui::term_window {
namespace {

// Without overrides the window shares the process's configuration rather
// than evaluating the script once more for itself.
config::state::ConfigHandle configuration_with_overrides(const dynamic_value::Value& overrides) {
  if (overrides.is_null()) return config::state::current_config();
  auto loaded = config::state::config_state().load_overridden(overrides);
  if (loaded) return std::move(*loaded);
  logging::error(kTermWindowLogTarget, "Failed to apply config overrides to window: {}",
                 loaded.error().to_string());
  return config::state::current_config();
}

}  // namespace

void TermWindow::set_config_overrides(dynamic_value::Value overrides) {
  if (dynamic_value::deep_equal(overrides, config_overrides_)) return;
  config_overrides_ = std::move(overrides);
  config_was_reloaded();
}

void TermWindow::config_may_have_changed() {
  if (config_.generation == config::state::current_config().generation) return;
  config_was_reloaded();
}

void TermWindow::config_was_reloaded() {
  logging::debug(kTermWindowLogTarget, "config was reloaded, overrides: {}", config_overrides_);
  input_.key_input.key_tables.clear();
  if (auto connection = window::Connection::get()) {
    connection_name_ = connection->window_manager_name();
  }
  config_ = configuration_with_overrides(config_overrides_);
  input_.key_options = input::KeyInputOptions::from(*config_);
  cached_palette_.reset();
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  std::size_t tab_count = 0;
  // Hidden (zoomed-over) panes too: they show again without a reload.
  std::vector<std::shared_ptr<mux::Pane>> panes;
  {
    auto window = mux->get_window(mux_window_id_);
    if (!window) return;
    tab_count = (*window)->tabs().size();
    for (const auto& tab : (*window)->tabs()) {
      for (auto& positioned : tab->iter_panes_ignoring_zoom()) panes.push_back(std::move(positioned.pane));
    }
  }
  const config::Config& c = *config_;
  tab_bar_.shown = tab_count == 1 ? c.enable_tab_bar && !c.hide_tab_bar_if_only_one_tab
                                 : c.enable_tab_bar;
  const auto now = std::chrono::steady_clock::now();
  animations_.restart(c, now);
  if (frame_.caches) {
    frame_.caches->shapes->apply_config(c);
    frame_.caches->line_states->apply_config(c);
    frame_.caches->line_quads->apply_config(c);
    frame_.caches->line_shapes->apply_config(c);
  }
  frame_.drop_shapes();
  tab_bar_.drop_fancy();
  invalidate_modal();
  set_bindings(std::make_shared<input::InputMapBindings>(c));
  input_.key_input.leader_active_until.reset();
  if (frame_.state) {
    // The image cache's capacity, the cursor sprites, the built-in glyphs' options.
    frame_.state->glyph_cache().config_changed(config_.config);
    frame_.glyphs = std::make_unique<shaping::GlyphCacheSource>(frame_.state->glyph_cache(),
                                                                frame_.state->util_sprites(), config_.config);
  }

  const window::Dimensions dimensions = geometry_.dimensions;
  if (auto changed = fonts_->config_changed(layer_options::font_stack_config_from(c, config_.generation)); !changed) {
    logging::error(kTermWindowLogTarget, "Failed to load font configuration: {}",
                   changed.error().to_string());
  }
  give_terminals_the_configuration(panes);
  if (window_) {
    apply_scale_change(dimensions, fonts_->get_font_scale());
    apply_dimensions(dimensions, std::nullopt);
    window_->config_did_change(window::set_current_window_config(layer_options::window_config_from(c)));
    window_->invalidate();
  }
  frame_.background_layers = background::reload_background_layers(
      c, frame_.background_layers, background_window(), background_cell());
  invalidate_modal();
  schedule_window_event("window-config-reloaded", std::nullopt);
}

void TermWindow::give_terminals_the_configuration(const std::vector<std::shared_ptr<mux::Pane>>& panes) {
  // One object for all of them, pinned to the window's configuration with
  // its overrides.
  const term::SharedTerminalConfiguration terminal = terminal_configuration();
  for (const auto& pane : panes) pane->set_config(terminal);
  for (const mux::PaneId id : views_.pane_ids()) {
    if (const PaneState* state = views_.find_pane(id); state && state->overlay) {
      state->overlay->pane->set_config(terminal);
    }
  }
  for (const mux::TabId id : views_.tab_ids()) {
    if (const TabState* state = views_.find_tab(id); state && state->overlay) {
      state->overlay->pane->set_config(terminal);
    }
  }
}

term::SharedTerminalConfiguration TermWindow::terminal_configuration() const {
  return mux::TermConfig::with_config(config_);
}

const term::ColorPalette& TermWindow::palette() {
  if (!cached_palette_) cached_palette_ = mux::palette_from_config(config_->resolved_palette);
  return *cached_palette_;
}

}  // namespace gui::term_window
