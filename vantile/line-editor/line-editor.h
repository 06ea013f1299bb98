#pragma once

// Reads one line of text from the user on a toolkit terminal: cursor
// movement, word motions, deletions, history recall, incremental history
// search, tab completion and a redrawn prompt. It decodes no input and writes
// no escape sequences itself: events come from the terminal and the screen
// is described as surface changes that the terminal renders.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "surface/change/change.h"
#include "vantile/error/toolkit-error.h"
#include "vantile/line-editor/edit-action.h"
#include "vantile/line-editor/edit-buffer.h"
#include "vantile/line-editor/editor-host.h"
#include "vantile/line-editor/history.h"
#include "vantile/tty/terminal-device.h"

namespace vantile {

enum class EditStateKind : std::uint8_t { Idle, Editing, Cancelled, Accepted, Searching };

class LineEditor {
 public:
  // Prompt "> ", empty buffer, state Idle. The terminal is used for the
  // editor's whole life.
  explicit LineEditor(TerminalDevice& terminal);

  void set_prompt(std::string prompt) { prompt_ = std::move(prompt); }
  const std::string& prompt() const { return prompt_; }

  // The accepted line, nothing when the user cancelled, or an error (Ctrl-D
  // is the error "End Of File").
  ToolkitResult<std::optional<std::string>> read_line(EditorHost& host);
  ToolkitResult<std::optional<std::string>> read_line_with_initial_value(
      EditorHost& host, std::string_view initial_value);

  // Performs one action; hosts may call it too.
  ToolkitResult<void> apply_action(EditorHost& host, const EditAction& action);

  EditStateKind state() const { return state_; }
  // While searching the buffer holds the search pattern, not the line.
  const EditBuffer& buffer() const { return buffer_; }
  std::optional<std::size_t> history_position() const { return history_pos_; }

  // The editor's own table, used when the host resolves nothing.
  static std::optional<EditAction> default_action(const InputEvent& event);

 private:
  struct CompletionCycle {
    std::vector<CompletionChoice> candidates;
    std::size_t index = 0;
    std::string base_line;
    std::size_t base_cursor = 0;
  };
  struct Search {
    std::string matching_line;
    std::size_t match_cursor = 0;
    SearchDirection direction = SearchDirection::Backward;
  };

  ToolkitResult<std::optional<std::string>> read_loop(EditorHost& host);
  ToolkitResult<void> render(EditorHost& host);

  void end_search();
  void rerun_search(EditorHost& host);
  void search_step(EditorHost& host, SearchDirection direction);
  ToolkitResult<void> previous_entry(EditorHost& host);
  void next_entry(EditorHost& host);
  void complete(EditorHost& host);
  void apply_candidate(const CompletionCycle& cycle);
  void set_buffer(std::string_view line, std::size_t cursor);

  TerminalDevice& terminal_;
  std::string prompt_ = "> ";
  EditBuffer buffer_;
  EditStateKind state_ = EditStateKind::Idle;
  Search search_;  // meaningful while state_ is Searching
  std::optional<std::size_t> history_pos_;
  std::optional<std::string> bottom_line_;
  std::optional<CompletionCycle> completion_;
  std::optional<surface::Change> move_to_start_;
  std::optional<surface::Change> move_to_end_;
};

}  // namespace vantile
