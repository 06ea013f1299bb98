#pragma once

// The command palette modal: every command of the window (the built-in
// list and the Lua "augment-command-palette" entries), recently used ones
// first; typing narrows the list, Enter records the use in
// "recent-commands.json", closes the palette and performs the command on
// the window's active pane.
//
//   window.set_modal(std::make_shared<CommandPalette>(handle, std::move(commands), config));

#include <optional>
#include <string>
#include <vector>

#include "config/schema/config.h"
#include "gui/command-palette/list-modal.h"
#include "gui/command-palette/palette-list.h"
#include "gui/painted-modal/painted-modal.h"
#include "mux/pane/pane-types.h"
#include "window/common/native-window.h"

namespace gui::command_palette {

// The commands for a palette opened on `pane` (none: no pane) of a window:
// the built-in list and the Lua entries, CopyMode commands only in copy
// mode, sorted by recent use.
std::vector<ExpandedCommand> gather_palette_commands(const config::Config& config, mux::WindowId window,
                                                     std::optional<mux::PaneId> pane, bool in_copy_mode);

class CommandPalette final : public painted_modal::PaintedModal {
 public:
  CommandPalette(window::NativeWindow window, std::vector<ExpandedCommand> commands, const config::Config& config);

  errors::Result<bool> key_down(const input_types::KeyCode& key, input_types::Modifiers mods) override;
  bool perform_assignment(const config::KeyAssignment&) override { return false; }
  render::RenderResult<const std::vector<box_model::ComputedElement>*> computed_element(
      const painted_modal::ModalLayoutInputs& inputs) override;
  void reconfigure() override { element_.reset(); }
  render::RenderMetrics element_metrics() const override { return metrics_; }

  const std::vector<ExpandedCommand>& commands() const { return commands_; }
  const std::vector<std::size_t>& matches();
  const std::string& selection() const { return selection_; }
  std::size_t selected_row() const { return cursor_.selected; }

 private:
  void changed();
  void run_selected();

  window::NativeWindow window_;
  std::vector<ExpandedCommand> commands_;
  config::Config config_;
  std::string selection_;
  struct Matches {
    std::string filter;
    std::vector<std::size_t> rows;
  };
  std::optional<Matches> matches_;
  RowCursor cursor_;
  std::size_t max_rows_on_screen_ = 0;
  std::optional<std::vector<box_model::ComputedElement>> element_;
  render::RenderMetrics metrics_;
  std::vector<float> layout_key_;
};

}  // namespace gui::command_palette
