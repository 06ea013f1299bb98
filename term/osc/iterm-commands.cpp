// OSC 1337: user variables, the cell-size report and the stack of Unicode
// versions; files go on to the image handling.

#include <string>
#include <utility>
#include <variant>

#include "logging/log.h"
#include "term/images/iterm-file.h"
#include "term/log-targets.h"
#include "term/osc/osc-handlers.h"

namespace term {

namespace {

using escape_parser::osc::ITermProprietary;
using escape_parser::osc::OperatingSystemCommand;
using escape_parser::osc::UnicodeVersionOp;

// Stores or replaces one user variable and raises an alert with the new value. Oversized names or
// values and new names beyond the limit are dropped with a warning and raise no alert.
void set_user_var(TerminalState& state, const ITermProprietary::SetUserVar& var) {
  // Values are the program's data: logs give their size only.
  if (var.value.size() > kMaxUserVarValueBytes || var.name.size() > kMaxUserVarValueBytes) {
    logging::warn(kItermLogTarget,
                  "SetUserVar ignored: name of {} bytes, value of {} bytes exceeds {} bytes",
                  var.name.size(), var.value.size(), kMaxUserVarValueBytes);
    return;
  }
  auto existing = state.titles.user_vars.find(var.name);
  if (existing == state.titles.user_vars.end()) {
    // Only a new name is held to the count, so a program can still update its variables when the
    // table is full.
    if (state.titles.user_vars.size() >= kMaxUserVars) {
      logging::warn(kItermLogTarget, "SetUserVar ignored: already {} user variables", kMaxUserVars);
      return;
    }
    state.titles.user_vars.emplace(var.name, var.value);
  } else {
    existing->second = var.value;
  }
  state.raise_alert(Alert::SetUserVar{var.name, var.value});
}

// Answers with the size of one cell, derived from the pixel size of the whole terminal and scaled
// to 72 dpi.
void report_cell_size(TerminalState& state) {
  const Screen& screen = state.active_screen();
  const std::uint32_t dpi = screen.dpi();
  const float scale = dpi != 0 ? static_cast<float>(dpi) / 72.0f : 1.0f;
  ITermProprietary::ReportCellSize report;
  // With 480 pixels, 24 rows and 144 dpi the scale is 2 and the height is 480 / 24 / 2 = 10.
  report.height_pixels = static_cast<float>(state.pixel_height) /
                         static_cast<float>(screen.physical_rows()) / scale;
  report.width_pixels = static_cast<float>(state.pixel_width) /
                        static_cast<float>(screen.physical_cols()) / scale;
  // An unknown dpi leaves the scale out of the report, and the sizes are then plain pixels.
  if (dpi != 0) report.scale = scale;
  const OperatingSystemCommand answer = OperatingSystemCommand::ITermProprietary{ITermProprietary(report)};
  (void)state.write_answer(answer.to_string());
  (void)state.flush_answers();
}

// Set changes only the current version, push saves it under an optional label, and pop brings a
// saved one back.
void change_unicode_version(TerminalState& state, const UnicodeVersionOp& op) {
  auto& stack = state.unicode_version_stack;
  if (const auto* set = std::get_if<UnicodeVersionOp::Set>(&op.value)) {
    state.unicode_version.version = set->value;
  } else if (const auto* push = std::get_if<UnicodeVersionOp::Push>(&op.value)) {
    if (stack.size() >= kMaxUnicodeVersionStack) {
      logging::warn(kItermLogTarget,
                    "unicode version stack holds {} entries; the oldest is dropped",
                    kMaxUnicodeVersionStack);
      // Dropping the oldest entry bounds the memory a program can take up, yet the newest pushes
      // can still be popped.
      stack.erase(stack.begin());
    }
    // The current version stays in force after a push; only a later Set changes it.
    stack.emplace_back(push->value, state.unicode_version);
  } else if (const auto* pop = std::get_if<UnicodeVersionOp::Pop>(&op.value)) {
    if (!pop->value) {
      // Popping an empty stack keeps the current version.
      if (stack.empty()) return;
      state.unicode_version = std::move(stack.back().second);
      stack.pop_back();
      return;
    }
    // A labelled pop unwinds down to and including the newest entry with that label. With a pushed
    // at version 9 and b at 11, popping a passes through 11 and ends at 9 with an empty stack. A
    // label that is not found empties the stack and leaves the version of the oldest entry.
    while (!stack.empty()) {
      auto entry = std::move(stack.back());
      stack.pop_back();
      state.unicode_version = std::move(entry.second);
      if (entry.first == pop->value) break;
    }
  }
}

}  // namespace

// Runs the one iTerm2 command held in the variant; kinds without a branch here are logged only if
// the configuration asks for it.
void perform_iterm(TerminalState& state, const ITermProprietary& command) {
  if (const auto* var = command.get<ITermProprietary::SetUserVar>()) {
    set_user_var(state, *var);
  } else if (command.get<ITermProprietary::RequestCellSize>()) {
    report_cell_size(state);
  } else if (const auto* version = command.get<ITermProprietary::UnicodeVersion>()) {
    change_unicode_version(state, version->value);
  } else if (const auto* file = command.get<ITermProprietary::File>()) {
    // Shown inline, or handed to the owner's downloads.
    if (auto done = set_image(state, *file->value); !done) {
      logging::error(kItermLogTarget, "iterm2 file: {}", done.error().to_string());
    }
  } else if (state.config->log_unknown_escape_sequences()) {
    logging::warn(kItermLogTarget, "unhandled iterm2: {}", command.debug_string());
  }
}

}  // namespace term
