#pragma once

// The character selector modal: browse a group of emoji, named Unicode
// characters or nerd-font glyphs, or type part of a name or code point;
// Enter sends the chosen text to the active pane as if typed (and copies it
// when asked), records it in "recent-emoji.json" and closes the selector.
//
//   window.set_modal(std::make_shared<CharSelector>(handle, args, config));

#include <optional>
#include <string>
#include <vector>

#include "config/actions/overlay-args.h"
#include "config/schema/config.h"
#include "gui/char-select/char-select-entry.h"
#include "gui/command-palette/list-modal.h"
#include "gui/painted-modal/painted-modal.h"
#include "window/common/native-window.h"

namespace gui::char_select {

class CharSelector final : public painted_modal::PaintedModal {
 public:
  CharSelector(window::NativeWindow window, const config::CharSelectArguments& args, const config::Config& config);

  errors::Result<bool> key_down(const input_types::KeyCode& key, input_types::Modifiers mods) override;
  bool perform_assignment(const config::KeyAssignment&) override { return false; }
  render::RenderResult<const std::vector<box_model::ComputedElement>*> computed_element(
      const painted_modal::ModalLayoutInputs& inputs) override;
  void reconfigure() override { element_.reset(); }
  render::RenderMetrics element_metrics() const override { return metrics_; }

  // For tests: the rows in display order for the current filter and group.
  const std::vector<std::size_t>& matches();
  const std::vector<CharSelectEntry>& entries() const { return entries_; }
  CharSelectGroup group() const { return group_; }
  const std::string& selection() const { return selection_; }
  std::size_t selected_row() const { return cursor_.selected; }

 private:
  void changed();
  void insert_selected();
  void close();

  window::NativeWindow window_;
  std::vector<recent_entries::RecentEmoji> recents_;  // the recent entries' names live here
  std::vector<CharSelectEntry> entries_;
  CharSelectGroup group_;
  bool copy_on_select_;
  config::ClipboardCopyDestination copy_to_;
  color::SrgbaTuple fg_;
  color::SrgbaTuple bg_;
  std::string selection_;
  struct Matches {
    std::string filter;
    CharSelectGroup group;
    std::vector<std::size_t> rows;
  };
  std::optional<Matches> matches_;
  command_palette::RowCursor cursor_;
  std::size_t max_rows_on_screen_ = 0;
  std::optional<std::vector<box_model::ComputedElement>> element_;
  render::RenderMetrics metrics_;
  std::vector<float> layout_key_;
};

}  // namespace gui::char_select
