// A pane drawn cell by cell: the background of each cell whose colour is not
// the palette's background, its glyphs on the baseline, and a block cursor
// (hollow while the window is unfocused). Reverse video swaps a cell's
// colours; bold text in the first eight palette colours takes the bright
// eight.

#include "gui/term-window/paint-pass.h"

#include "cell/attribute-enums.h"
#include "surface/line/line.h"

namespace gui::term_window {

namespace {

// `Default` yields the caller's fallback, which is how one function serves foreground and
// background. Both true colour kinds use their own colour; the palette index or default in their
// names is not consulted.
color::SrgbaTuple resolve(const cell::ColorAttribute& attr, const term::ColorPalette& palette,
                          const color::SrgbaTuple& fallback, bool brighten) {
  switch (attr.kind) {
    case cell::ColorAttribute::Kind::Default:
      return fallback;
    case cell::ColorAttribute::Kind::PaletteIndex: {
      // Bold index 1 becomes 9, while 9 stays 9, since the bright eight are not raised again.
      const std::size_t index = brighten && attr.index < 8 ? attr.index + 8u : attr.index;
      return palette.colors[index];
    }
    case cell::ColorAttribute::Kind::TrueColorWithPaletteFallback:
    case cell::ColorAttribute::Kind::TrueColorWithDefaultFallback:
      return attr.color;
  }
  // Reached when `kind` matches none of the cases; without it the function would end with no
  // value.
  return fallback;
}

// Keeps no state between calls: each one reads the pane's palette, lines and cursor anew and adds
// quads to the context's renderer.
class CellPanePainter final : public PanePainter {
 public:
  errors::Result<void> paint_pane(const PaneToPaint& target, PaneContext& context) override {
    const mux::PositionedPane& positioned = target.pane;
    const mux::Pane& pane = *positioned.pane;
    const auto& inputs = context.inputs;
    const term::ColorPalette palette = pane.palette();
    const float cw = static_cast<float>(inputs.metrics.cell_size.width);
    const float ch = static_cast<float>(inputs.metrics.cell_size.height);
    const float left = inputs.origin_x + static_cast<float>(positioned.left) * cw;
    const float top = inputs.origin_y + static_cast<float>(positioned.top) * ch;
    // Measured from the cell's top. With a cell 20 high and a descender of -4 the baseline lies 16
    // pixels down.
    const float baseline = ch + static_cast<float>(inputs.metrics.descender);

    const mux::RenderableDimensions dims = pane.get_dimensions();
    // Without a viewport the pane is drawn from `physical_top`.
    const mux::StableRowIndex first = target.viewport.value_or(dims.physical_top);
    const auto rows = static_cast<mux::StableRowIndex>(positioned.height);
    // `first_row` is the row of `lines[0]` and need not equal the row asked for, so each line's
    // place is worked out from it.
    auto [first_row, lines] = pane.get_lines({first, first + rows});
    const mux::StableCursorPosition cursor = pane.get_cursor_position();
    // Rows are compared in stable numbering with the end excluded: from row 100 with 24 rows, the
    // cursor shows on 100 to 123.
    const bool cursor_shown = positioned.is_active &&
                              cursor.visibility == surface::CursorVisibility::Visible &&
                              cursor.y >= first && cursor.y < first + rows;

    for (std::size_t i = 0; i < lines.size(); ++i) {
      const mux::StableRowIndex row = first_row + static_cast<mux::StableRowIndex>(i);
      const float y = top + static_cast<float>(row - first) * ch;
      for (const surface::CellRef& cell : lines[i].visible_cells()) {
        // Cells beyond the pane's width would run into its neighbour. Leaving the loop relies on
        // the cells coming in column order.
        if (cell.cell_index() >= positioned.width) break;
        const auto& attrs = cell.attrs();
        const bool bold = attrs.intensity() == cell::Intensity::Bold;
        color::SrgbaTuple fg = resolve(attrs.foreground(), palette, palette.foreground, bold);
        color::SrgbaTuple bg = resolve(attrs.background(), palette, palette.background, false);
        // The swap comes after both colours are resolved, so defaults swap as well, and reversed
        // bold red gets the bright red as its background.
        if (attrs.reverse()) std::swap(fg, bg);
        const float x = left + static_cast<float>(cell.cell_index()) * cw;
        // A cell that reports width 0 still covers one column.
        const float width = static_cast<float>(std::max<std::size_t>(1, cell.width())) * cw;
        const bool at_cursor = cursor_shown && row == cursor.y && cell.cell_index() == cursor.x;
        // Comes after the reverse swap, so the cursor's colours win over it. Unfocused, the cell
        // keeps its own colours and gets a box later.
        if (at_cursor && inputs.focused) {
          bg = palette.cursor_bg;
          fg = palette.cursor_fg;
        }
        // A cell in the palette's background adds no quad, and what was drawn beneath it stays
        // visible.
        if (!(bg == palette.background)) {
          context.renderer.filled_rectangle(0, {x, y, width, ch}, to_rgba(bg));
        }
        const std::string_view text = cell.str();
        // Checked after the background, so coloured blanks and hidden text still show their
        // colour.
        if (text.empty() || text == " " || attrs.invisible()) continue;
        auto glyphs = context.glyphs.lookup(text, context.renderer.atlas());
        // Leaves the pane partly drawn. The quads already added stay in the renderer until its
        // next `begin`, so the frame has to be started again.
        if (!glyphs) return std::unexpected(std::move(glyphs.error()));
        for (const PlacedGlyph& g : **glyphs) {
          // `top` counts upwards from the baseline: with a baseline of 16 and a top of 12 the
          // sprite starts 4 pixels below the cell's top.
          context.renderer.sprite(1, {x + g.x, y + baseline - g.top, g.width, g.height}, g.sprite,
                                  to_rgba(fg),
                                  g.has_color ? QuadKind::ColorGlyph : QuadKind::MonoGlyph);
        }
      }
    }
    if (cursor_shown) paint_cursor(context, palette, left, top, first, cursor, lines, first_row);
    return {};
  }

 private:
  // A focused cursor over a cell was drawn with the cell; one past the end of
  // the line still needs its block, and an unfocused one is a hollow box.
  static void paint_cursor(PaneContext& context, const term::ColorPalette& palette, float left,
                           float top, mux::StableRowIndex first,
                           const mux::StableCursorPosition& cursor,
                           const std::vector<surface::Line>& lines,
                           mux::StableRowIndex first_row) {
    const auto& inputs = context.inputs;
    const float cw = static_cast<float>(inputs.metrics.cell_size.width);
    const float ch = static_cast<float>(inputs.metrics.cell_size.height);
    const float x = left + static_cast<float>(cursor.x) * cw;
    const float y = top + static_cast<float>(cursor.y - first) * ch;
    const Rgba color = to_rgba(palette.cursor_bg);
    if (!inputs.focused) {
      // The four bars are one pixel thick and lie inside the cell, on sub-layer 2 so that the text
      // does not cover them.
      const float t = 1;
      context.renderer.filled_rectangle(2, {x, y, cw, t}, color);
      context.renderer.filled_rectangle(2, {x, y + ch - t, cw, t}, color);
      context.renderer.filled_rectangle(2, {x, y, t, ch}, color);
      context.renderer.filled_rectangle(2, {x + cw - t, y, t, ch}, color);
      return;
    }
    // A cursor row before `first_row` becomes a huge index in this cast and fails the range check,
    // just like a row past the last line.
    const auto index = static_cast<std::size_t>(cursor.y - first_row);
    bool over_cell = false;
    if (index < lines.size()) {
      for (const surface::CellRef& cell : lines[index].visible_cells()) {
        // Must be the same match as in `paint_pane`, otherwise the block is drawn twice or not at
        // all.
        if (cell.cell_index() == cursor.x) over_cell = true;
      }
    }
    // With cells in columns 0 to 4 and the cursor in column 5 no cell has drawn the block, so it
    // is added here, one column wide.
    if (!over_cell) context.renderer.filled_rectangle(0, {x, y, cw, ch}, color);
  }
};

}  // namespace

std::unique_ptr<PanePainter> make_cell_pane_painter() {
  return std::make_unique<CellPanePainter>();
}

}  // namespace gui::term_window
