#pragma once

// What varies between users of the line editor: the look of the prompt and
// the line, a preview below the line, the history, completions and a first
// say over every input event.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cell/cell-attributes.h"
#include "surface/change/change.h"
#include "vantile/input/input-event.h"
#include "vantile/line-editor/edit-action.h"
#include "vantile/line-editor/history.h"

namespace vantile {

class LineEditor;

// One piece of styled output; it becomes the Change of the same name.
struct OutputPiece {
  std::variant<cell::AttributeChange, cell::CellAttributes, std::string> value;

  static OutputPiece attribute(cell::AttributeChange change) { return {std::move(change)}; }
  static OutputPiece all_attributes(cell::CellAttributes attributes) {
    return {std::move(attributes)};
  }
  static OutputPiece text(std::string text) { return {std::move(text)}; }

  surface::Change to_change() const;
};

struct HighlightedLine {
  std::vector<OutputPiece> pieces;
  std::size_t cursor_column = 0;  // where the cursor stands within the pieces
};

// A replacement for the byte range [start, end) of the line.
struct CompletionChoice {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const CompletionChoice&, const CompletionChoice&) = default;
};

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // Default: the prompt as one text piece.
  virtual std::vector<OutputPiece> render_prompt(std::string_view prompt);
  // Shown below the line while editing. Default: nothing.
  virtual std::vector<OutputPiece> render_preview(std::string_view line);
  // Default: the line as one text piece, the cursor at the display width of
  // the text before it.
  virtual HighlightedLine highlight_line(std::string_view line, std::size_t cursor);
  virtual History& history() = 0;
  // Default: no candidates.
  virtual std::vector<CompletionChoice> complete(std::string_view line, std::size_t cursor);
  // The host's action for an event, or nothing to let the editor decide.
  virtual std::optional<EditAction> resolve_action(const InputEvent& event, LineEditor& editor);
};

// A host with every default and its own in-memory history. The editor never
// adds to a history; callers add the lines they accept.
class BasicEditorHost : public EditorHost {
 public:
  History& history() override { return history_; }
  BasicHistory& basic_history() { return history_; }

 private:
  BasicHistory history_;
};

}  // namespace vantile
