#pragma once

// The line-editor host of a password prompt: in place of what is typed it
// shows one key glyph for each column the typed text takes, and keeps the
// cursor after the glyphs that stand for the text before it. The line the
// editor returns is the typed text itself. Its history is its own, empty.

#include <cstddef>
#include <string_view>

#include "vantile/line-editor/editor-host.h"
#include "vantile/line-editor/history.h"

namespace mux {

inline constexpr std::string_view kPasswordGlyph = "\U0001F511";

class PasswordEditorHost final : public vantile::EditorHost {
 public:
  vantile::HighlightedLine highlight_line(std::string_view line, std::size_t cursor) override;
  vantile::History& history() override { return history_; }

 private:
  vantile::BasicHistory history_;
};

}  // namespace mux
