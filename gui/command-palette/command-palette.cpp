#include "gui/command-palette/command-palette.h"

#include <lua.hpp>

#include <fmt/format.h>

#include <chrono>

#include "config/state/handler-errors.h"
#include "gui/command-palette/palette-commands.h"
#include "gui/lua-gui/gui-win.h"
#include "gui/tab-bar/fancy-tab-bar.h"
#include "gui/window-ports/post-to-window.h"
#include "logging/log.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-state.h"
#include "lua-support/main-thread.h"
#include "utf8/decode.h"
#include "utf8/encode.h"
#include "vantile/nerd-fonts/nerd-font-glyphs.h"

namespace gui::command_palette {

namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using Kind = input_types::KeyCode::Kind;

constexpr std::string_view kPaletteLogTarget = "tondrel_tty_gui::termwindow::palette";

errors::Result<std::vector<ExpandedCommand>> lua_entries(mux::WindowId window, std::optional<mux::PaneId> pane) {
  auto lua = lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext context) { return context; });
  if (!lua) return std::vector<ExpandedCommand>{};
  lua_State* L = lua->get();
  lua_support::StackGuard guard(L);
  auto called = lua_support::call_event_callback(L, "augment-command-palette", [&](lua_State* S) {
    if (!lua_gui::push_gui_win(S, window)) lua_pushnil(S);
    if (!pane || !lua_api::push_mux_pane(S, *pane)) lua_pushnil(S);
    return 2;
  });
  if (!called) return std::unexpected(std::move(called.error()));
  auto value = lua_support::lua_value_to_dynamic(L, -1);
  if (!value) return std::unexpected(std::move(value.error()));
  return user_palette_entries(*value);
}

// At most `columns` characters, the last one an ellipsis when cut.
std::string fit_columns(const std::string& text, std::int64_t columns) {
  const std::size_t keep = static_cast<std::size_t>(std::max<std::int64_t>(columns, 1));
  std::size_t pos = 0;
  std::size_t count = 0;
  std::size_t cut = 0;
  while (pos < text.size()) {
    if (count + 1 == keep) cut = pos;
    (void)utf8::next_lossy(text, pos);
    if (++count > keep) return text.substr(0, cut) + "\u2026";
  }
  return text;
}

}  // namespace

std::vector<ExpandedCommand> gather_palette_commands(const config::Config& config, mux::WindowId window,
                                                     std::optional<mux::PaneId> pane, bool in_copy_mode) {
  std::vector<ExpandedCommand> commands = palette_commands(config);
  if (auto extra = lua_entries(window, pane); !extra) {
    config::state::report_handler_error(
        fmt::format("augment-command-palette: {}", extra.error().to_string()));
  } else {
    for (auto& c : *extra) commands.push_back(std::move(c));
  }
  if (!in_copy_mode) {
    std::erase_if(commands, [](const ExpandedCommand& c) { return c.action.kind() == config::KeyAssignment::Kind::CopyMode; });
  }
  const auto now = recent_entries::Clock::now();
  auto recents = recent_entries::load_recent_commands(now);
  sort_palette_commands(commands, recents ? *recents : std::vector<recent_entries::RecentCommand>{}, now);
  return commands;
}

CommandPalette::CommandPalette(window::NativeWindow window, std::vector<ExpandedCommand> commands,
                               const config::Config& config)
    : window_(std::move(window)), commands_(std::move(commands)), config_(config) {}

const std::vector<std::size_t>& CommandPalette::matches() {
  if (!matches_ || matches_->filter != selection_) {
    const auto started = std::chrono::steady_clock::now();
    matches_ = Matches{selection_, filter_palette_commands(commands_, selection_)};
    logging::trace(kPaletteLogTarget, "matching took {}us",
                   std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
  }
  return matches_->rows;
}

void CommandPalette::changed() {
  element_.reset();
  window_ports::post_to_window(window_, [](window_ports::RepaintHandle& w) { w.invalidate(); });
}

errors::Result<bool> CommandPalette::key_down(const KeyCode& key, Modifiers mods) {
  const auto c = key.as_char();
  const bool plain = mods == Modifiers::NONE;
  const bool ctrl = mods == Modifiers::CTRL;
  const std::size_t limit = matches_ ? matches_->rows.size() : commands_.size();
  if (c && *c == KeyCode::kEnter && plain) {
    run_selected();
    return true;
  }
  if ((c && *c == KeyCode::kEscape && plain) || (c && (*c == U'g' || *c == U'G') && ctrl)) {
    window_ports::post_to_window(window_,
                                 [](window_ports::ModalHost& host) { host.cancel_modal(); });
    return true;
  }
  if (edit_filter_text(selection_, cursor_, key, mods)) {
    // the filter text changed
  } else if ((key.is(Kind::UpArrow) && plain) || (c && (*c == U'p' || *c == U'P') && ctrl)) {
    cursor_.up();
  } else if ((key.is(Kind::DownArrow) && plain) || (c && (*c == U'n' || *c == U'N') && ctrl)) {
    cursor_.down(limit, max_rows_on_screen_);
  } else {
    return false;
  }
  changed();
  return true;
}

void CommandPalette::run_selected() {
  const auto& rows = matches();
  if (cursor_.selected >= rows.size()) return;
  const ExpandedCommand& command = commands_[rows[cursor_.selected]];
  if (auto saved = recent_entries::save_recent_command(command.brief); !saved) {
    logging::error(kPaletteLogTarget, "Error while saving recents: {}", saved.error().to_string());
  }
  window_ports::post_to_window(window_, [action = command.action](window_ports::WindowPorts& w) {
    w.cancel_modal();
    auto pane = w.get_active_pane_or_overlay();
    if (!pane) return;
    auto done = w.perform_key_assignment(pane, action);
    if (!done) {
      logging::error(kPaletteLogTarget, "Error while performing {}: {}", action,
                     done.error().to_string());
    }
  });
}

render::RenderResult<const std::vector<box_model::ComputedElement>*>
CommandPalette::computed_element(const painted_modal::ModalLayoutInputs& in) {
  std::vector<float> key{in.pixel_width, in.pixel_height, in.origin_x, in.origin_y};
  if (key != layout_key_) element_.reset();
  layout_key_ = std::move(key);
  auto font = in.fonts.command_palette_font();
  if (!font) return std::unexpected(render::RenderError(std::move(font.error())));
  metrics_ = tab_bar::title_metrics((*font)->metrics());
  const float row_height = std::floor(std::ceil(static_cast<float>(metrics_.cell_size.height)) *
                                      static_cast<float>(config_.command_palette_line_height));
  max_rows_on_screen_ = rows_that_fit(in.pixel_height, row_height);
  if (config_.command_palette_rows) max_rows_on_screen_ = std::min(max_rows_on_screen_, *config_.command_palette_rows);
  const auto& rows = matches();
  if (element_) return &*element_;

  const float cell_w = static_cast<float>(in.metrics.cell_size.width);
  const auto term_cols = static_cast<std::size_t>(std::max(0.0f, (in.pixel_width - 2 * in.origin_x) / std::max(cell_w, 1.0f)));
  const std::size_t cols = std::min(std::max<std::size_t>(term_cols / 3, 120), term_cols);
  const float width = static_cast<float>(cols) * cell_w;
  const float x = in.origin_x + (static_cast<float>(term_cols) * cell_w - in.origin_x - width) / 2;

  const float palette_cell = std::max(static_cast<float>(metrics_.cell_size.width), 1.0f);
  std::vector<box_model::Element> row_elements;
  for (std::size_t i = cursor_.top; i < rows.size() && row_elements.size() < max_rows_on_screen_; ++i) {
    const ExpandedCommand& command = commands_[rows[i]];
    std::string icon = " ";
    if (command.icon) {
      if (auto glyph = vantile::nerd_font_glyph(*command.icon)) {
        icon.clear();
        utf8::append(icon, *glyph);
      } else {
        icon = "?";
        logging::error(kPaletteLogTarget, "nerdfont {} not found in NERD_FONTS", *command.icon);
      }
    }
    std::vector<box_model::Element> parts;
    box_model::Element icon_element = box_model::Element::make(*font, box_model::ElementContent::text_content(icon));
    icon_element.min_width = box_model::Dimension::cells(2);
    parts.push_back(std::move(icon_element));
    const std::string key_label = command.keys.empty() ? std::string() : palette_key_label(command, config_);
    // The label gives way to the keys. The palette's font is proportional:
    // a character takes about half of its cell, the icon and paddings 3.5
    // cells, the keys their characters and 1.75 cells.
    const float half = palette_cell / 2;
    const float key_px = key_label.empty() ? 0 : static_cast<float>(key_label.size()) * half + 1.75f * palette_cell;
    const auto label_cells = static_cast<std::int64_t>((width - 3.5f * palette_cell - key_px) / half);
    parts.push_back(box_model::Element::make(
        *font, box_model::ElementContent::text_content(fit_columns(palette_row_label(command), label_cells))));
    if (!key_label.empty()) {
      box_model::Element keys = box_model::Element::make(*font, box_model::ElementContent::text_content(key_label));
      keys.float_ = box_model::Float::Right;
      keys.padding.left = box_model::Dimension::cells(1.25f);
      keys.padding.right = box_model::Dimension::cells(0.5f);
      parts.push_back(std::move(keys));
    }
    box_model::Element row = box_model::Element::make(*font, box_model::ElementContent::children_content(std::move(parts)));
    row.min_width = box_model::Dimension::percent(1.0f);
    row_elements.push_back(std::move(row));
  }
  const std::size_t selected_in_rows =
      cursor_.selected >= cursor_.top ? cursor_.selected - cursor_.top : row_elements.size();
  ListBoxStyle style{config_.command_palette_fg_color.color, config_.command_palette_bg_color.color, 0.25f, x,
                     in.origin_y, width, in.pixel_height - in.origin_y, width};
  auto laid = layout_list_box(in, *font, metrics_, style, fmt::format("> {}_", selection_), std::move(row_elements),
                              selected_in_rows);
  if (!laid) return std::unexpected(std::move(laid.error()));
  element_ = std::move(*laid);
  return &*element_;
}

}  // namespace gui::command_palette
