/*
 * Groups the visible cells of a line into clusters of equal attributes and presentation, then
 * optionally splits each cluster by text direction. build_clusters feeds the cells in column order
 * to ClusterBuilder, which either extends the current cluster or closes it and starts another. The
 * two byte maps of a cluster stay empty while their defaults hold and are filled in for the
 * earlier bytes when a cell first breaks them. With a bidi hint, bidi_runs rebuilds each cluster
 * as pieces that carry their own maps.
 */
#include "surface/line/cell-cluster.h"

#include "cell/cell.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace surface {
namespace {

bool is_single_space(std::string_view text) { return text.size() == 1 && text[0] == ' '; }

struct ClusterBuilder {
  std::size_t hint;
  bool bidi;
  std::vector<CellCluster> out;
  std::optional<CellCluster> current;
  bool only_whitespace = false;
  std::size_t whitespace_run = 0;

  void start(const CellRef& c, cell::CellAttributes attrs, bool space) {
    if (current) out.push_back(std::move(*current));
    current.emplace(hint, c.presentation(), std::move(attrs), c.str(), c.cell_index(), c.width());
    only_whitespace = space;
    whitespace_run = space ? 1 : 0;
  }

  void take(const CellRef& c) {
    const cell::CellAttributes& original = c.attrs();
    std::optional<cell::CellAttributes> unwrapped;
    // The wrapped bit is cleared on a copy, so a wrapped last cell still joins the cluster before
    // it instead of differing by that bit alone.
    if (original.wrapped()) {
      unwrapped.emplace(original);
      unwrapped->set_wrapped(false);
    }
    const cell::CellAttributes& attrs = unwrapped ? *unwrapped : original;
    const bool space = is_single_space(c.str());

    if (!current || !(current->attrs == attrs) || current->presentation != c.presentation()) {
      start(c, attrs, space);
      return;
    }
    if (space && only_whitespace) {
      current->add(c.str(), c.cell_index(), c.width());
      ++whitespace_run;
      return;
    }
    // Reached with bidi only, as otherwise the second space has already opened a cluster. In `a
    // b` the first two spaces stay with `a`, and the third starts a cluster that `b` then joins.
    if (space && whitespace_run + 1 >= 3) {
      start(c, attrs, true);
      return;
    }
    const std::size_t run = space ? whitespace_run + 1 : 0;
    // Without bidi, the cell after a space starts a new cluster unless it extends a cluster of
    // spaces: `ab cd` becomes `ab ` and `cd`.
    if (!bidi && whitespace_run > 0) {
      start(c, attrs, space);
      whitespace_run = std::min<std::size_t>(run, 1);
      return;
    }
    current->add(c.str(), c.cell_index(), c.width());
    only_whitespace = false;
    whitespace_run = run;
  }
};

}  // namespace

CellCluster::CellCluster(std::size_t hint, cell::Presentation presentation,
                         cell::CellAttributes attrs, std::string_view text, std::size_t column,
                         std::size_t width)
    : attrs(std::move(attrs)), width(width), presentation(presentation), first_cell_idx(column) {
  this->text.reserve(std::max(hint, text.size()));
  this->text.append(text);
  if (text.size() >= 2) byte_to_cell_idx.assign(text.size(), column);
  if (width > 1) byte_to_cell_width.assign(text.size(), static_cast<std::uint8_t>(width));
}

// Both maps are extended before the text, because text.size() must still be the count of earlier
// bytes when a map is first filled in.
void CellCluster::add(std::string_view more, std::size_t column, std::size_t cell_width) {
  width += cell_width;
  if (!byte_to_cell_idx.empty()) {
    byte_to_cell_idx.insert(byte_to_cell_idx.end(), more.size(), column);
  } else if (more.size() >= 2) {
    byte_to_cell_idx.reserve(text.size() + more.size());
    // Until now each byte was one column. With `ab` at column 4, adding a two-byte character at
    // column 6 gives 4, 5, 6, 6.
    for (std::size_t i = 0; i < text.size(); ++i) byte_to_cell_idx.push_back(first_cell_idx + i);
    byte_to_cell_idx.insert(byte_to_cell_idx.end(), more.size(), column);
  }
  const auto w8 = static_cast<std::uint8_t>(cell_width);
  if (!byte_to_cell_width.empty()) {
    byte_to_cell_width.insert(byte_to_cell_width.end(), more.size(), w8);
  } else if (cell_width > 1) {
    byte_to_cell_width.assign(text.size(), 1);
    byte_to_cell_width.insert(byte_to_cell_width.end(), more.size(), w8);
  }
  text.append(more);
}

std::vector<CellCluster> CellCluster::build_clusters(
    std::size_t hint, VisibleCells cells, std::optional<bidi::ParagraphDirectionHint> bidi_hint) {
  ClusterBuilder builder{hint, bidi_hint.has_value(), {}, {}, false, 0};
  for (const CellRef& c : cells) builder.take(c);
  // The last cluster is still in current, as start only moves one out when the next begins.
  if (builder.current) builder.out.push_back(std::move(*builder.current));
  if (!bidi_hint) return std::move(builder.out);

  bidi::BidiContext context;
  std::vector<CellCluster> split;
  split.reserve(builder.out.size());
  for (const CellCluster& cluster : builder.out) {
    for (CellCluster& run : cluster.bidi_runs(context, *bidi_hint)) split.push_back(std::move(run));
  }
  return split;
}

std::vector<CellCluster> CellCluster::bidi_runs(bidi::BidiContext& context,
                                                bidi::ParagraphDirectionHint hint) const {
  std::vector<char32_t> chars;
  std::vector<std::size_t> offsets;
  for (std::size_t pos = 0; pos < text.size();) {
    // Remembers where each character starts in the text: runs are given in character indexes,
    // while the cell lookups take byte offsets.
    offsets.push_back(pos);
    chars.push_back(utf8::next_lossy(text, pos));
  }
  context.resolve_paragraph(chars, hint);
  std::vector<CellCluster> out;
  // The pieces keep the order in which the runs are returned; inside a piece the characters are
  // copied by ascending index, also for a right-to-left run.
  for (const bidi::ReorderedRun& run : context.reordered_runs({0, chars.size()})) {
    CellCluster piece;
    piece.attrs = attrs;
    piece.presentation = presentation;
    piece.direction = run.direction;
    bool first = true;
    for (std::size_t i = run.range.start; i < run.range.end && i < chars.size(); ++i) {
      const std::size_t column = cell_index_of_byte(offsets[i]);
      const std::size_t cell_width = cell_width_of_byte(offsets[i]);
      const std::string encoded = utf8::encode(chars[i]);
      if (first) {
        piece.first_cell_idx = column;
        first = false;
      }
      piece.text += encoded;
      // Entries are counted by the encoded size, not by the source bytes, since a character
      // decoded lossily may encode to a different length. An empty source map stays empty in the
      // piece, where first_cell_idx plus the byte gives the column.
      if (!byte_to_cell_idx.empty()) {
        piece.byte_to_cell_idx.insert(piece.byte_to_cell_idx.end(), encoded.size(), column);
      }
      if (!byte_to_cell_width.empty()) {
        piece.byte_to_cell_width.insert(piece.byte_to_cell_width.end(), encoded.size(),
                                        static_cast<std::uint8_t>(cell_width));
      }
      piece.width += cell_width;
    }
    out.push_back(std::move(piece));
  }
  return out;
}

}  // namespace surface
