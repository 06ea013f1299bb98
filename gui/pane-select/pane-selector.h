#pragma once

// The pane selector: a big label over the middle of every pane of the
// active tab; typing a label makes that pane active, swaps it with the
// active one or moves it to a new tab or window, and closes the selector.
// A zoomed tab is shown unzoomed while selecting and zoomed again after a
// choice (not after Escape).
//
//   window.set_modal(std::make_shared<PaneSelector>(handle, mux_window_id, args, config));

#include <optional>
#include <string>
#include <vector>

#include "config/actions/overlay-args.h"
#include "config/schema/config.h"
#include "gui/painted-modal/painted-modal.h"
#include "mux/pane/pane-types.h"
#include "window/common/native-window.h"

namespace gui::pane_select {

class PaneSelector final : public painted_modal::PaintedModal {
 public:
  PaneSelector(window::NativeWindow window, mux::WindowId mux_window_id,
               const config::PaneSelectArguments& args, const config::Config& config);

  errors::Result<bool> key_down(const input_types::KeyCode& key, input_types::Modifiers mods) override;
  bool perform_assignment(const config::KeyAssignment&) override { return false; }
  render::RenderResult<const std::vector<box_model::ComputedElement>*> computed_element(
      const painted_modal::ModalLayoutInputs& inputs) override;
  void reconfigure() override { element_.reset(); }
  render::RenderMetrics element_metrics() const override { return label_metrics_; }

  const std::string& selection() const { return selection_; }
  const std::vector<std::string>& labels() const { return labels_; }
  bool was_zoomed() const { return was_zoomed_; }

 private:
  // The first label equal to the selection, acted on.
  void match();

  window::NativeWindow window_;
  mux::WindowId mux_window_id_;
  std::string alphabet_;
  config::PaneSelectMode mode_;
  bool show_pane_ids_;
  color::SrgbaTuple fg_;
  color::SrgbaTuple bg_;
  std::optional<std::vector<box_model::ComputedElement>> element_;
  std::vector<std::string> labels_;
  std::string selection_;
  bool was_zoomed_ = false;
  render::RenderMetrics label_metrics_;
  std::vector<float> layout_key_;
};

}  // namespace gui::pane_select
