#include "gui/overlay/input-selector.h"

#include "config/state/config-state.h"
#include "gui/overlay/action-callback.h"
#include "gui/overlay/log-targets.h"
#include "gui/overlay/palette-color.h"
#include "gui/overlay/terminal-io.h"

namespace gui::overlay {

PickOptions input_selector_options(const config::InputSelector& args) {
  PickOptions options;
  options.flavor = PickFlavor::InputSelector;
  options.alphabet = args.alphabet;
  options.help_text = args.description;
  options.fuzzy_help_text = args.fuzzy_description;
  options.fuzzy = args.fuzzy;
  const auto config = config::state::current_config();
  options.label_fg = cell_color(config->resolved_palette.input_selector_label_fg);
  options.label_bg = cell_color(config->resolved_palette.input_selector_label_bg);
  return options;
}

errors::Result<void> run_input_selector(vantile::TerminalDevice& terminal,
                                        const config::InputSelector& args,
                                        mux::WindowId window_id, mux::PaneId pane_id) {
  auto event = callback_event_name(*args.action);
  if (!event) {
    return errors::fail("InputSelector requires action to be defined by corvane.action_callback");
  }
  std::vector<std::string> labels;
  labels.reserve(args.choices.size());
  for (const auto& choice : args.choices) labels.push_back(choice.label);
  PickList list(std::move(labels), input_selector_options(args));
  if (auto r = as_result(terminal.set_raw_mode()); !r) return r;
  const surface::Change title = surface::Change::Title{args.title};
  if (auto r = render_changes(terminal, std::span(&title, 1)); !r) return r;
  if (auto r = list.render(terminal); !r) return r;
  while (true) {
    auto input = terminal.poll_input(std::nullopt);
    // The pane is gone: nobody to answer.
    if (!input) return {};
    if (!*input) continue;
    const PickOutcome outcome = list.handle(**input);
    if (outcome.kind == PickOutcome::Kind::Choose) {
      const auto& choice = args.choices[outcome.entry];
      emit_action_callback({*event, window_id, pane_id, {choice.id, choice.label}});
      return {};
    }
    if (outcome.kind == PickOutcome::Kind::Cancel) {
      emit_action_callback({*event, window_id, pane_id, {std::nullopt, std::nullopt}});
      return {};
    }
    if (auto r = list.render(terminal); !r) return r;
  }
}

}  // namespace gui::overlay
