// The terminal's handling of OSC strings: titles, hyperlinks, the clipboard,
// notifications, progress, the working directory and the prompt marks; the
// colour and iTerm2 commands have files of their own.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "escape-parser/osc/osc-text.h"
#include "logging/log.h"
#include "term/log-targets.h"
#include "term/osc/osc-dispatch.h"
#include "term/osc/osc-handlers.h"
#include "utf8/validate.h"

namespace term {

namespace {

// Unknown parameters are shown cut to this many bytes each.
constexpr std::size_t kMaxLoggedUnknownParamBytes = 256;

namespace osc = escape_parser::osc;
using Osc = osc::OperatingSystemCommand;
using cell::SemanticType;

// PRIMARY alone maps to the primary selection; every other selection value goes to the clipboard.
ClipboardSelection selection_of(osc::Selection selection) {
  return selection == osc::Selection::PRIMARY ? ClipboardSelection::PrimarySelection
                                              : ClipboardSelection::Clipboard;
}

// The alert carries the stored title, so its receiver sees the text after it was cut to the limit.
void set_window_title(TerminalState& state, const std::string& text) {
  state.titles.title = bounded_title(text);
  state.raise_alert(Alert::WindowTitleChanged{state.titles.title});
}

// An empty name removes the icon title instead of storing an empty string, and the alert then
// carries no title.
void set_icon_name(TerminalState& state, const std::string& text) {
  if (text.empty()) {
    state.titles.icon_title.reset();
  } else {
    state.titles.icon_title = bounded_title(text);
  }
  state.raise_alert(Alert::IconTitleChanged{state.titles.icon_title});
}

// The pen's link from OSC 8; a link too long to keep makes none, with one
// warning per terminal.
void set_hyperlink(TerminalState& state, const std::optional<cell::Hyperlink>& link) {
  // OSC 8 without a link closes the current one: text printed from here on belongs to none.
  if (!link) {
    state.pen.set_hyperlink(nullptr);
    return;
  }
  const auto id = link->params.find("id");
  // The id parameter is optional; a missing one counts as 0 bytes and so passes the limit.
  const std::size_t id_bytes = id == link->params.end() ? 0 : id->second.size();
  if (link->uri.size() > kMaxHyperlinkUriBytes || id_bytes > kMaxHyperlinkIdBytes) {
    // The flag lives in the terminal state and is not cleared here, so output full of long links
    // cannot flood the log.
    if (!state.warned_of_long_hyperlink) {
      logging::warn(kPerformerLogTarget,
                    "OSC 8 link ignored: URI of {} bytes (at most {}), id of {} bytes (at most {})",
                    link->uri.size(), kMaxHyperlinkUriBytes, id_bytes, kMaxHyperlinkIdBytes);
      state.warned_of_long_hyperlink = true;
    }
    // The pen must drop its earlier link as well, or the text meant for the rejected link would
    // point to the previous target.
    state.pen.set_hyperlink(nullptr);
    return;
  }
  // Every cell printed until the next link shares this one record.
  state.pen.set_hyperlink(std::make_shared<const cell::Hyperlink>(*link));
}

// Handles only the "notify" extension and ignores other names silently. ["notify", "done"] gives a
// notification with the body "done" and no title; with three parameters the second is the title
// and the third the body, and further ones are ignored.
void notify_rxvt(TerminalState& state, const std::vector<std::string>& params) {
  if (params.empty() || params[0] != "notify") return;
  if (params.size() == 1) {
    // The list is ["notify"]: nothing of the program's text to hide.
    logging::warn(kPerformerLogTarget, "malformed rxvt notify escape: [\"notify\"]");
    return;
  }
  if (params.size() == 2) {
    state.raise_alert(Alert::ToastNotification{std::nullopt, params[1], true});
  } else {
    state.raise_alert(Alert::ToastNotification{params[1], params[2], true});
  }
}

// Translates the reported progress into the terminal's own form and raises an alert only when it
// differs from the current one.
void set_progress(TerminalState& state, const osc::ConEmuProgressState& reported) {
  using P = osc::ConEmuProgressState;
  const Progress next = std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, P::SetPercentage>) {
          return Progress::percentage(v.value);
        } else if constexpr (std::is_same_v<T, P::SetError>) {
          return Progress::error(v.value);
        } else if constexpr (std::is_same_v<T, P::SetIndeterminate>) {
          return Progress::indeterminate();
        } else {
          // A paused report is shown as no progress, the same as an explicit removal.
          return Progress::none();  // None and Paused
        }
      },
      reported.value);
  // Programs tend to repeat the same value; 50 percent reported twice raises one alert.
  if (next == state.progress) return;
  state.progress = next;
  state.raise_alert(Alert::Progress{next});
}

// Takes the text only if it is an absolute URL; anything else, an empty string included, makes the
// terminal forget the directory instead of keeping an outdated one.
void set_working_directory(TerminalState& state, const std::string& text) {
  if (is_absolute_url(text)) {
    state.current_dir = text;
  } else {
    state.current_dir.reset();
  }
  // The alert carries no directory, so the state must be updated first for a receiver that reads
  // it from there.
  state.raise_alert(Alert::CurrentWorkingDirectoryChanged{});
}

// Turns prompt marks into the pen's semantic type, which marks the text printed afterwards as
// prompt, input or output. Cells already on the screen are not relabelled here.
void semantic_prompt(TerminalState& state, const osc::FinalTermSemanticPrompt& mark) {
  using F = osc::FinalTermSemanticPrompt;
  std::visit(
      [&state](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, F::FreshLine>) {
          fresh_line(state);
        } else if constexpr (std::is_same_v<T, F::FreshLineAndStartPrompt> ||
                             std::is_same_v<T, F::MarkEndOfCommandWithFreshLine>) {
          // The new line is opened while the pen still has its previous type; only then does the
          // prompt begin.
          fresh_line(state);
          state.pen.set_semantic_type(SemanticType::Prompt);
        } else if constexpr (std::is_same_v<T, F::StartPrompt>) {
          state.pen.set_semantic_type(SemanticType::Prompt);
        } else if constexpr (std::is_same_v<T, F::MarkEndOfPromptAndStartOfInputUntilNextMarker>) {
          state.pen.set_semantic_type(SemanticType::Input);
        } else if constexpr (std::is_same_v<T, F::MarkEndOfPromptAndStartOfInputUntilEndOfLine>) {
          state.pen.set_semantic_type(SemanticType::Input);
          // Input that lasts only to the end of the line needs this flag besides the type, since
          // no later mark has to follow to end it.
          state.clear_semantic_attribute_on_newline = true;
        } else if constexpr (std::is_same_v<T, F::MarkEndOfInputAndStartOfOutput>) {
          state.pen.set_semantic_type(SemanticType::Output);
        } else {
          // A command status changes nothing in the terminal. The assertion makes a newly added
          // kind of mark fail to compile until it gets a branch of its own.
          static_assert(std::is_same_v<T, F::CommandStatus>);
        }
      },
      mark.value);
}

// Logs an unknown OSC only if the configuration asks for it.
void log_unspecified(const TerminalState& state, const std::vector<std::string>& params) {
  if (!state.config->log_unknown_escape_sequences()) return;
  std::string text = "Unhandled OSC ";
  for (const std::string& param : params) {
    text += ' ';
    // Cutting by bytes can split a UTF-8 character, so invalid bytes are replaced after the cut
    // and not before it.
    text += utf8::replace_invalid(
        std::string_view(param).substr(0, kMaxLoggedUnknownParamBytes));
  }
  logging::warn(kPerformerLogTarget, "{}", text);
}

}  // namespace

// Returns the text cut to the title limit without splitting a UTF-8 character; a text of exactly
// the limit is kept whole.
std::string bounded_title(std::string_view text) {
  if (text.size() <= Titles::kMaxTitleBytes) return std::string(text);
  // The byte at cut is the first one dropped. If it is a continuation byte (10xxxxxx), the limit
  // falls inside a character, and cut moves back to that character's lead byte. With the limit
  // after two bytes of a three-byte character, it moves back by two and the whole character goes.
  // Here the text is longer than the limit, so the index is in range.
  std::size_t cut = Titles::kMaxTitleBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

// Carries out one parsed OSC command: it first discards an unfinished tmux title, then picks the
// branch for the command's type at compile time.
void perform_osc(TerminalState& state, const Osc& command) {
  // The performer has printed pending text already; a tmux title still being
  // collected here never got its terminator.
  if (state.titles.tmux_title) {
    logging::debug(kPerformerLogTarget,
                   "ST never received for pending tmux title escape sequence: <{} bytes>",
                   state.titles.tmux_title->size());
    state.titles.tmux_title.reset();
    // Both fields describe the same collection, so they are reset together and the next tmux title
    // starts afresh.
    state.titles.tmux_title_truncated = false;
  }
  std::visit(
      [&state](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Osc::SetIconNameAndWindowTitle>) {
          // The icon title is cleared, not set to the same text, while both alerts carry the new
          // window title.
          state.titles.icon_title.reset();
          state.titles.title = bounded_title(v.value);
          state.raise_alert(Alert::WindowTitleChanged{state.titles.title});
          state.raise_alert(Alert::IconTitleChanged{state.titles.title});
        } else if constexpr (std::is_same_v<T, Osc::SetWindowTitle> ||
                             std::is_same_v<T, Osc::SetWindowTitleSun>) {
          set_window_title(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::SetIconName> ||
                             std::is_same_v<T, Osc::SetIconNameSun>) {
          set_icon_name(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::SetHyperlink>) {
          set_hyperlink(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::ClearSelection>) {
          // Passing no text clears the selection; without a clipboard the command has no effect.
          if (state.clipboard)
            (void)state.clipboard->set_contents(selection_of(v.value), std::nullopt);
        } else if constexpr (std::is_same_v<T, Osc::QuerySelection>) {
          // Never answered: the clipboard is not the program's to read.
        } else if constexpr (std::is_same_v<T, Osc::SetSelection>) {
          // This return leaves only the visiting lambda. A terminal without a clipboard ignores
          // the request and logs nothing.
          if (!state.clipboard) return;
          auto done = state.clipboard->set_contents(selection_of(v.selection), v.text);
          if (!done) {
            logging::error(kPerformerLogTarget, "failed to set clipboard in response to OSC 52: {}",
                           done.error().to_string());
          }
        } else if constexpr (std::is_same_v<T, Osc::SystemNotification>) {
          if (state.alert_handler) {
            state.raise_alert(Alert::ToastNotification{std::nullopt, v.value, true});
          } else {
            // With nobody to show the notification, only its size is logged, since the text is the
            // program's data.
            logging::info(kPerformerLogTarget, "Application sends SystemNotification: <{} bytes>",
                          v.value.size());
          }
        } else if constexpr (std::is_same_v<T, Osc::RxvtExtension>) {
          notify_rxvt(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::ConEmuProgress>) {
          set_progress(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::CurrentWorkingDirectory>) {
          set_working_directory(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::FinalTermSemanticPrompt>) {
          semantic_prompt(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::ChangeColorNumber>) {
          change_color_number(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::ResetColors>) {
          reset_colors(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::ChangeDynamicColors>) {
          change_dynamic_colors(state, v.number, v.colors);
        } else if constexpr (std::is_same_v<T, Osc::ResetDynamicColor>) {
          reset_dynamic_color(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::ITermProprietary>) {
          perform_iterm(state, v.value);
        } else if constexpr (std::is_same_v<T, Osc::Unspecified>) {
          log_unspecified(state, v.value);
        } else {
          // The condition depends on T, so it is checked only if this branch is instantiated: a
          // new OSC kind without a branch above stops the build instead of being ignored at run
          // time.
          static_assert(sizeof(T) == 0, "every OSC kind is handled");
        }
      },
      command.value);
}

}  // namespace term
