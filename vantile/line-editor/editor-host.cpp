/*
 * Supplies the defaults a host inherits, so a derived host need only provide a history; the
 * editor's render and action steps call them.
 */
#include "vantile/line-editor/editor-host.h"

#include "cell/unicode-width.h"

namespace vantile {

surface::Change OutputPiece::to_change() const {
  if (const auto* change = std::get_if<cell::AttributeChange>(&value))
    return surface::Change::Attribute{*change};
  // With the two attribute types ruled out, the variant can only hold the string.
  if (const auto* attrs = std::get_if<cell::CellAttributes>(&value))
    return surface::Change::AllAttributes{*attrs};
  return surface::Change::text(std::get<std::string>(value));
}

std::vector<OutputPiece> EditorHost::render_prompt(std::string_view prompt) {
  return {OutputPiece::text(std::string(prompt))};
}

std::vector<OutputPiece> EditorHost::render_preview(std::string_view) { return {}; }

HighlightedLine EditorHost::highlight_line(std::string_view line, std::size_t cursor) {
  if (cursor > line.size()) cursor = line.size();
  // The cursor comes in as bytes and leaves as columns: in "日本", byte 3 becomes column 2.
  return {{OutputPiece::text(std::string(line))},
          cell::unicode_column_width(line.substr(0, cursor))};
}

std::vector<CompletionChoice> EditorHost::complete(std::string_view, std::size_t) { return {}; }

std::optional<EditAction> EditorHost::resolve_action(const InputEvent&, LineEditor&) {
  return std::nullopt;
}

}  // namespace vantile
