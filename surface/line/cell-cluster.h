#pragma once

// Render clusters: runs of visible cells that the renderer shapes together,
// optionally split into runs of one bidirectional direction.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bidi/context.h"
#include "bidi/level.h"
#include "bidi/paragraph-direction.h"
#include "cell/cell-attributes.h"
#include "cell/unicode-width.h"
#include "surface/line/cell-ref.h"

namespace surface {

struct CellCluster {
  cell::CellAttributes attrs;  // the wrapped bit is always clear
  std::string text;
  std::size_t width = 0;
  cell::Presentation presentation = cell::Presentation::Text;
  bidi::Direction direction = bidi::Direction::LeftToRight;
  // Per byte of text: the column of its cell. Empty: first_cell_idx + byte.
  std::vector<std::size_t> byte_to_cell_idx;
  // Per byte of text: the width of its cell. Empty: 1 for every byte.
  std::vector<std::uint8_t> byte_to_cell_width;
  std::size_t first_cell_idx = 0;

  CellCluster(std::size_t hint, cell::Presentation presentation, cell::CellAttributes attrs,
              std::string_view text, std::size_t column, std::size_t width);
  CellCluster() = default;

  void add(std::string_view text, std::size_t column, std::size_t width);

  // Column and width of the cell that byte `b` of the text belongs to.
  std::size_t cell_index_of_byte(std::size_t b) const {
    return byte_to_cell_idx.empty() ? first_cell_idx + b : byte_to_cell_idx[b];
  }
  std::size_t cell_width_of_byte(std::size_t b) const {
    return byte_to_cell_width.empty() ? 1 : byte_to_cell_width[b];
  }

  // Groups `cells` (whose line has `hint` columns) into clusters; with a
  // bidi hint each cluster is then split into its runs in visual order.
  static std::vector<CellCluster> build_clusters(
      std::size_t hint, VisibleCells cells, std::optional<bidi::ParagraphDirectionHint> bidi_hint);
  // The runs of this cluster in visual order, resolved as one paragraph.
  std::vector<CellCluster> bidi_runs(bidi::BidiContext& context,
                                     bidi::ParagraphDirectionHint hint) const;

  friend bool operator==(const CellCluster&, const CellCluster&) = default;
};

}  // namespace surface
