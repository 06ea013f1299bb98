// Starting copy mode from the window's key assignments.

#include "gui/copy-mode/activate-copy-mode.h"

#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/overlay-host/window-overlay-host.h"
#include "gui/window-ports/keyboard-overlays.h"
#include "gui/window-ports/pane-selections.h"
#include "mux/registry/mux.h"

namespace gui::copy_mode {
namespace {

using AssignmentKind = config::KeyAssignment::Kind;

// Opens copy mode or search over a pane, or redirects a copy overlay that is already there. A cast
// of the pane to CopyOverlayPane tells the cases apart: an existing overlay receives changed
// parameters, otherwise a new one is created and handed to the window to cover the pane, and both
// paths then switch the key table and refresh the window. The same cast lets the other entry
// points pass assignments to the overlay or read its selection, with nullopt for a pane of another
// type.
mux::Pattern::Kind pattern_kind(config::Pattern::Kind kind) {
  switch (kind) {
    case config::Pattern::Kind::CaseInSensitiveString: return mux::Pattern::Kind::CaseInSensitiveString;
    case config::Pattern::Kind::CaseSmartString: return mux::Pattern::Kind::CaseSmartString;
    case config::Pattern::Kind::Regex: return mux::Pattern::Kind::Regex;
    case config::Pattern::Kind::CaseSensitiveString:
    // This kind has no counterpart in mux::Pattern; resolve_search_pattern turns it into literal
    // text before it would get here.
    case config::Pattern::Kind::CurrentSelectionOrEmptyString:
      break;
  }
  return mux::Pattern::Kind::CaseSensitiveString;
}

// The current selection's first line for CurrentSelectionOrEmptyString:
// copy mode's own, else the window's selection in the pane.
mux::Pattern resolve_search_pattern(const config::Pattern& pattern, const mux::Pane& pane,
                                    window_ports::PaneSelections& selections) {
  if (pattern.kind != config::Pattern::Kind::CurrentSelectionOrEmptyString) {
    return {pattern_kind(pattern.kind), pattern.text};
  }
  std::optional<std::string> overlay_text = copy_overlay_selection_text(pane);
  // Presence decides, not content: an empty string from the overlay is used as it is and does not
  // fall back to the window's selection.
  std::string text = overlay_text ? std::move(*overlay_text) : selections.selection_text(pane);
  if (const auto lf = text.find('\n'); lf != std::string::npos) text.resize(lf);
  // Has to follow the cut at the line feed: "foo\r\nbar" first becomes "foo\r" and then "foo".
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return {mux::Pattern::Kind::CaseSensitiveString, text};
}

}  // namespace

input::AssignmentResult activate_copy_mode(window_ports::KeyboardOverlays& window,
                                           window_ports::PaneSelections& selections,
                                           const std::shared_ptr<mux::Pane>& pane,
                                           const config::KeyAssignment& assignment) {
  if (!pane) return input::AssignmentOutcome::Handled;
  const bool search = assignment.kind() == AssignmentKind::Search;
  // Null for plain copy mode, hence the checks of wanted before its use below.
  const config::Pattern* wanted = search ? assignment.get<config::Pattern>() : nullptr;
  bool replace_current = false;
  if (const auto* overlay = dynamic_cast<const CopyOverlayPane*>(pane.get())) {
    // Starting from the overlay's current parameters keeps its pattern unless the condition below
    // replaces it. A search for the current selection or for empty text therefore reopens the
    // previous search.
    CopyModeParams params = overlay->get_params();
    params.editing_search = search;
    if (wanted && wanted->kind != config::Pattern::Kind::CurrentSelectionOrEmptyString &&
        !wanted->text.empty()) {
      params.pattern = resolve_search_pattern(*wanted, *pane, selections);
    }
    overlay->apply_params(params);
    replace_current = true;
  } else {
    // The handle is dereferenced below to make the overlay host, so a missing one must end the
    // call first.
    if (!window.window()) return errors::fail("failed to clone window handle");
    auto mux = mux::Mux::try_get();
    // Stays empty when there is no mux or the pane is not found in it; the overlay is created
    // either way.
    std::optional<mux::TabId> tab;
    if (mux) {
      if (auto location = mux->resolve_pane_id(pane->pane_id())) tab = location->tab_id;
    }
    CopyModeParams params;
    if (wanted) params.pattern = resolve_search_pattern(*wanted, *pane, selections);
    params.editing_search = search;
    auto made = CopyOverlayPane::create(pane, tab, window.get_viewport(pane->pane_id()),
                                        overlay_host::make_window_overlay_host(*window.window()),
                                        std::move(params));
    // Leaves before the window is touched, so a failed creation changes neither the covered pane
    // nor the key table.
    if (!made) return std::unexpected(std::move(made.error()));
    window.cover_pane(pane->pane_id(), *made);
  }
  window.activate_overlay_key_table(pane->pane_id(),
                                    overlay_host::copy_mode_key_table(search, replace_current));
  window.update_title_impl();
  window.invalidate();
  return input::AssignmentOutcome::Handled;
}

std::optional<input::AssignmentOutcome> offer_to_copy_overlay(const mux::Pane& pane,
                                                              const config::KeyAssignment& assignment) {
  const auto* overlay = dynamic_cast<const CopyOverlayPane*>(&pane);
  if (overlay == nullptr) return std::nullopt;
  switch (overlay->perform_assignment(assignment)) {
    case mux::PerformAssignmentResult::Handled: return input::AssignmentOutcome::Handled;
    case mux::PerformAssignmentResult::BlockAssignment: return input::AssignmentOutcome::RouteToPane;
    // Ends in the same nullopt as a pane without an overlay, so the caller cannot tell the two
    // apart.
    case mux::PerformAssignmentResult::Unhandled: break;
  }
  return std::nullopt;
}

// nullopt means that the pane is not a copy overlay, which resolve_search_pattern relies on to
// choose its source.
std::optional<std::string> copy_overlay_selection_text(const mux::Pane& pane) {
  const auto* overlay = dynamic_cast<const CopyOverlayPane*>(&pane);
  if (overlay == nullptr) return std::nullopt;
  return overlay->selection_text();
}

}  // namespace gui::copy_mode
