// The built-in capabilities and the two renderings over them.

#include "lua-api/vantile-funcs/escape-rendering.h"

#include <optional>

#include "utf8/validate.h"
#include "vantile/render/process-renderer.h"
#include "vantile/render/render-target.h"

namespace lua_api::vantile_funcs {

namespace {

// Shared last step of both renderings. A renderer and a buffer are created for each call, so no
// attributes carry over from an earlier one.
errors::Result<std::string> render(std::span<const surface::Change> changes) {
  auto renderer = vantile::new_terminfo_renderer();
  vantile::BufferRenderTarget target;
  if (auto rendered = renderer->render_to(changes, target); !rendered) {
    return std::unexpected(rendered.error().to_error());
  }
  std::string text = target.take();
  // The finished bytes are checked as a whole, and invalid UTF-8 becomes an error in place of a
  // result.
  if (auto bad = utf8::check(text)) return errors::fail(bad->to_string());
  return text;
}

}  // namespace

errors::Result<std::string> format_as_escapes(std::span<const FormatItem> items) {
  std::vector<surface::Change> changes;
  // One extra slot holds the closing reset.
  changes.reserve(items.size() + 1);
  for (const FormatItem& item : items) changes.push_back(item.to_change());
  changes.push_back(surface::Change::AllAttributes{cell::CellAttributes()});
  return render(changes);
}

errors::Result<std::string> lines_to_escapes(std::vector<surface::Line> lines,
                                             std::string_view line_end) {
  std::vector<surface::Change> changes;
  // The attributes in force at the end of the previous line, default at first. If a line ends in a
  // bold cell, the next line's changes are computed from bold.
  cell::CellAttributes running;
  for (const surface::Line& line : lines) {
    std::vector<surface::Change> drawn = line.changes(running);
    changes.insert(changes.end(), std::make_move_iterator(drawn.begin()),
                   std::make_move_iterator(drawn.end()));
    changes.push_back(surface::Change::text(line_end));
    // A cell of a compressed line lives only while the walk stands on it.
    std::optional<cell::CellAttributes> last;
    for (const surface::CellRef& cell : line.visible_cells()) last = cell.attrs();
    // A line with no visible cells leaves running as it was, since nothing was drawn to change the
    // attributes.
    if (last) running = std::move(*last);
  }
  // Comes after the last line end, so that line end is still written under the last cell's
  // attributes.
  changes.push_back(surface::Change::AllAttributes{cell::CellAttributes()});
  return render(changes);
}

}  // namespace lua_api::vantile_funcs
