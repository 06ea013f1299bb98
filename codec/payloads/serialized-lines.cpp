// Lifting links and image placements out of lines before they are sent,
// and putting the links back after they arrive.

#include <algorithm>

#include "codec/payloads/line-payloads.h"

namespace codec {
namespace {

struct OpenRun {
  cell::SharedHyperlink link;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

void close_run(std::optional<OpenRun>& run, std::uint64_t position,
               std::vector<LineHyperlink>& hyperlinks) {
  if (!run) return;
  hyperlinks.push_back(LineHyperlink{*run->link, {CellCoordinates{position, {run->start, run->end}}}});
  run.reset();
}

SerializedImageCell serialized_placement(const cell::ImageCell& image, mux::StableRowIndex row,
                                         std::uint64_t column) {
  SerializedImageCell out;
  out.line_idx = row;
  out.cell_idx = column;
  out.top_left = image.top_left;
  out.bottom_right = image.bottom_right;
  if (image.data) out.data_hash = image.data->hash();
  out.z_index = image.z_index;
  out.padding_left = image.padding_left;
  out.padding_top = image.padding_top;
  out.padding_right = image.padding_right;
  out.padding_bottom = image.padding_bottom;
  out.image_id = image.image_id;
  out.placement_id = image.placement_id;
  return out;
}

// Whether the receiver, which works a cell's width out from its text under
// the default Unicode version, would give this cell another width than the
// one it holds (the sender's terminal may use another version).
bool width_differs_from_the_default(const cell::Cell& c) {
  const std::string_view text = c.str();
  if (text.size() == 1) return c.width() != 1;
  return cell::Cell::new_grapheme(text, cell::CellAttributes()).width() != c.width();
}

}  // namespace

SerializedLines SerializedLines::from_lines(Lines lines) {
  SerializedLines out;
  for (std::uint64_t position = 0; position < lines.size(); ++position) {
    auto& [row, line] = lines[position];
    std::optional<OpenRun> run;
    std::span<cell::Cell> cells = line.cells_mut();
    bool widths_differ = false;
    std::uint64_t next_visible = 0;
    for (std::uint64_t x = 0; x < cells.size(); ++x) {
      if (x == next_visible) {
        next_visible = x + std::max<std::size_t>(cells[x].width(), 1);
        widths_differ = widths_differ || width_differs_from_the_default(cells[x]);
      }
      cell::CellAttributes& attrs = cells[x].attrs_mut();
      if (cell::SharedHyperlink link = attrs.hyperlink()) {
        attrs.set_hyperlink(nullptr);
        // Runs are by object: equal links in separate objects stay apart.
        if (run && run->link == link) {
          run->end = x + 1;
        } else {
          close_run(run, position, out.hyperlinks);
          run = OpenRun{std::move(link), x, x + 1};
        }
      } else {
        close_run(run, position, out.hyperlinks);
      }
      if (auto images = attrs.images()) {
        for (const cell::ImageCell& image : *images) {
          out.images.push_back(serialized_placement(image, row, x));
        }
        attrs.clear_images();
      }
    }
    close_run(run, position, out.hyperlinks);
    // The compact form names its wide columns, so every cell keeps its
    // width, and the text its cells, on the other side.
    if (widths_differ) line.compress_for_scrollback();
  }
  out.lines = std::move(lines);
  return out;
}

std::pair<SerializedLines::Lines, std::vector<SerializedImageCell>> SerializedLines::into_lines(
    SerializedLines serialized) {
  for (const LineHyperlink& entry : serialized.hyperlinks) {
    const auto link = std::make_shared<const cell::Hyperlink>(entry.link);
    for (const CellCoordinates& coord : entry.coords) {
      if (coord.line_idx >= serialized.lines.size()) continue;
      const ColumnRange& cols = coord.cols;
      std::span<cell::Cell> cells = serialized.lines[coord.line_idx].second.cells_mut();
      if (cols.end <= cols.start || cols.end > cells.size()) continue;
      for (std::uint64_t x = cols.start; x < cols.end; ++x) cells[x].attrs_mut().set_hyperlink(link);
    }
  }
  return {std::move(serialized.lines), std::move(serialized.images)};
}

}  // namespace codec
