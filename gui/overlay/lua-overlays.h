#pragma once

// The overlays whose outcome goes to a Lua callback: `Confirmation` asks a
// yes/no question and emits its action's event on yes (its cancel's on no),
// `PromptInputLine` reads one line with the line editor and emits the line,
// or nil when the user cancels. Both insist on an action made by
// `corvane.action_callback`.

#include "config/actions/overlay-args.h"
#include "errors/error.h"
#include "mux/pane/pane-types.h"
#include "mux/term-pane/vantile-terminal.h"
#include "vantile/line-editor/editor-host.h"

namespace gui::overlay {

errors::Result<void> confirmation_overlay(vantile::TerminalDevice& terminal,
                                          const config::Confirmation& args,
                                          mux::WindowId window_id, mux::PaneId pane_id);

errors::Result<void> prompt_input_line_overlay(mux::VantileTerminal& terminal,
                                               const config::PromptInputLine& args,
                                               mux::WindowId window_id, mux::PaneId pane_id);

// A line-editor host whose Escape on an empty line cancels; with a history
// of its own that ends with it.
class EscapeCancelsHost : public vantile::BasicEditorHost {
 public:
  std::optional<vantile::EditAction> resolve_action(const vantile::InputEvent& event,
                                                    vantile::LineEditor& editor) override;
};

// "\r\n" and "\n" both become "\r\n", and one more ends the text.
std::string terminal_lines(std::string_view text);

}  // namespace gui::overlay
