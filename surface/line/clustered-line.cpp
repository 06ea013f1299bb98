#include "surface/line/clustered-line.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>

#include "surface/line/fatal.h"
#include "surface/line/grapheme-step.h"
#include "surface/line/simple-run.h"

namespace surface {
namespace {

constexpr std::size_t kMaxClusterWidth = std::numeric_limits<std::uint16_t>::max();

// A cell that reports no width still takes its column.
std::size_t stored_width(std::size_t width) { return width == 0 ? 1 : width; }

std::uint8_t recorded_width(std::size_t width) {
  return width <= std::numeric_limits<std::uint8_t>::max() ? static_cast<std::uint8_t>(width) : 0;
}

// The set of a line that was reset, kept for the next line that gains a
// wide cell: a scrolling screen resets a line per row, and lines of wide
// text each need a set. One per thread, so no line holds more than before.
thread_local std::unique_ptr<BitSet> spare_wide_set;

std::unique_ptr<BitSet> new_wide_set(std::size_t bits) {
  if (!spare_wide_set) return std::make_unique<BitSet>(bits);
  std::unique_ptr<BitSet> set = std::move(spare_wide_set);
  set->reset(bits);
  return set;
}

}  // namespace

void ClusteredLine::keep_spare_wide_set(std::unique_ptr<BitSet> set) {
  if (set && !spare_wide_set) spare_wide_set = std::move(set);
}

ClusteredLine::ClusteredLine(const ClusteredLine& other)
    : text_(other.text_),
      is_double_wide_(other.is_double_wide_ ? std::make_unique<BitSet>(*other.is_double_wide_)
                                            : nullptr),
      clusters_(other.clusters_),
      len_(other.len_),
      last_cell_width_(other.last_cell_width_) {}

ClusteredLine& ClusteredLine::operator=(const ClusteredLine& other) {
  if (this != &other) *this = ClusteredLine(other);
  return *this;
}

ClusteredLine ClusteredLine::with_text_capacity(std::size_t capacity) {
  ClusteredLine line;
  line.text_.reserve(capacity);
  return line;
}

void ClusteredLine::reset(std::size_t text_capacity, ClusteredLine& entering) {
  if (text_.capacity() < entering.text_.capacity() &&
      text_.capacity() >= entering.text_.size()) {
    text_.clear();
    text_.append(entering.text_.view());
    std::swap(text_, entering.text_);
  }
  if (clusters_.capacity() < entering.clusters_.capacity() &&
      clusters_.capacity() >= entering.clusters_.size()) {
    clusters_.assign(std::make_move_iterator(entering.clusters_.begin()),
                     std::make_move_iterator(entering.clusters_.end()));
    clusters_.swap(entering.clusters_);
  }
  reset(text_capacity);
}

ClusteredLine ClusteredLine::from_parts(std::string_view text,
                                        std::unique_ptr<BitSet> is_double_wide,
                                        std::vector<Cluster> clusters, std::uint32_t len,
                                        std::uint8_t last_cell_width) {
  ClusteredLine line;
  line.text_ = TextBuffer(text);
  line.is_double_wide_ = std::move(is_double_wide);
  line.clusters_ = std::move(clusters);
  line.len_ = len;
  line.last_cell_width_ = last_cell_width;
  return line;
}

ClusteredLine ClusteredLine::from_cells(std::size_t hint, std::span<const cell::Cell> cells) {
  ClusteredLine line;
  BitSet wide(hint);
  bool any_wide = false;
  std::size_t text_bytes = 0;
  for (std::size_t i = 0; i < cells.size();) {
    text_bytes += cells[i].str().size();
    const std::size_t w = cells[i].width();
    i += w >= 2 ? w : 1;
  }
  line.text_.reserve(text_bytes);

  std::uint64_t total = 0;
  std::size_t last_width = 0;
  bool open = false;
  for (std::size_t column = 0; column < cells.size();) {
    const cell::Cell& c = cells[column];
    const std::size_t width = stored_width(c.width());
    total += width;
    if (width >= 2) {
      if (!wide.insert(column)) {
        detail::fatalf("double-wide column {} is outside the bit set of {} bits", column,
                       wide.len());
      }
      any_wide = true;
    }
    line.text_.append(c.str());
    if (open && line.clusters_.back().attrs == c.attrs() &&
        line.clusters_.back().cell_width + width <= kMaxClusterWidth) {
      line.clusters_.back().cell_width =
          static_cast<std::uint16_t>(line.clusters_.back().cell_width + width);
    } else {
      line.clusters_.push_back(Cluster{static_cast<std::uint16_t>(width), c.attrs()});
      open = true;
    }
    last_width = width;
    column += width;
  }
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    detail::fatalf("a clustered line cannot hold {} columns", total);
  }
  if (any_wide) line.is_double_wide_ = std::make_unique<BitSet>(std::move(wide));
  line.len_ = static_cast<std::uint32_t>(total);
  line.last_cell_width_ = recorded_width(last_width);
  line.clusters_.shrink_to_fit();
  return line;
}

std::vector<cell::Cell> ClusteredLine::to_cells() const {
  std::vector<cell::Cell> cells;
  cells.reserve(len_);
  ClusteredCellCursor cursor(*this);
  ClusteredCell c;
  while (cursor.next(c)) {
    cells.push_back(cell::Cell::new_grapheme_with_width(c.text, c.width, *c.attrs));
    for (std::size_t i = 1; i < c.width; ++i) {
      cells.push_back(cell::Cell::new_grapheme(" ", *c.attrs));
    }
  }
  return cells;
}

void ClusteredLine::grow_clusters() {
  // A second run often means one per cell (coloured output), so the room
  // jumps to one run per byte the text has room for instead of doubling
  // step by step; trim_excess gives back what stays unused.
  clusters_.reserve(std::max(2 * clusters_.size(), std::size_t{text_.capacity()}));
}

void ClusteredLine::push_cell(const cell::Cell& c) { push_grapheme(c.str(), c.width(), c.attrs()); }

void ClusteredLine::push_grapheme(std::string_view text, std::size_t width,
                                  const cell::CellAttributes& attrs) {
  width = stored_width(width);
  if (!clusters_.empty() && clusters_.back().attrs == attrs &&
      clusters_.back().cell_width + width <= kMaxClusterWidth) {
    clusters_.back().cell_width = static_cast<std::uint16_t>(clusters_.back().cell_width + width);
  } else {
    append_cluster(static_cast<std::uint16_t>(width), attrs);
  }
  text_.append(text);
  if (width > 1) {
    if (!is_double_wide_) is_double_wide_ = new_wide_set(0);
    is_double_wide_->grow(std::size_t{len_} + 1);
    is_double_wide_->insert(len_);
  }
  const std::uint64_t new_len = std::uint64_t{len_} + width;
  if (new_len > std::numeric_limits<std::uint32_t>::max()) {
    detail::fatalf("a clustered line cannot hold {} columns", new_len);
  }
  last_cell_width_ = recorded_width(width);
  len_ = static_cast<std::uint32_t>(new_len);
}

void ClusteredLine::push_ascii_run(std::string_view ascii, const cell::CellAttributes& attrs) {
  if (ascii.empty()) return;
  const std::uint64_t new_len = std::uint64_t{len_} + ascii.size();
  if (new_len > std::numeric_limits<std::uint32_t>::max()) {
    detail::fatalf("a clustered line cannot hold {} columns", new_len);
  }
  std::size_t left = ascii.size();
  while (left > 0) {
    std::size_t take = 0;
    if (!clusters_.empty() && clusters_.back().cell_width < kMaxClusterWidth &&
        clusters_.back().attrs == attrs) {
      Cluster& last = clusters_.back();
      take = std::min(left, kMaxClusterWidth - last.cell_width);
      last.cell_width = static_cast<std::uint16_t>(last.cell_width + take);
    } else {
      take = std::min(left, kMaxClusterWidth);
      append_cluster(static_cast<std::uint16_t>(take), attrs);
    }
    left -= take;
  }
  text_.append(ascii);
  last_cell_width_ = 1;
  len_ = static_cast<std::uint32_t>(new_len);
}

void ClusteredLine::push_ascii_char(char byte, const cell::CellAttributes& attrs) {
  if (len_ == std::numeric_limits<std::uint32_t>::max()) {
    detail::fatalf("a clustered line cannot hold {} columns", std::uint64_t{len_} + 1);
  }
  if (!clusters_.empty() && clusters_.back().cell_width < kMaxClusterWidth &&
      clusters_.back().attrs == attrs) {
    ++clusters_.back().cell_width;
  } else {
    append_cluster(1, attrs);
  }
  text_.push_back(byte);
  last_cell_width_ = 1;
  ++len_;
}

void ClusteredLine::push_simple_run(std::string_view run, std::size_t columns,
                                    const WideMarks& marks, const cell::CellAttributes& attrs) {
  if (run.empty()) return;
  // One character at a time would open a new run of attributes where this
  // one cannot take the whole text; that is rare enough to go that way.
  const bool joins = !clusters_.empty() && clusters_.back().attrs == attrs;
  const std::size_t start = joins ? clusters_.back().cell_width : 0;
  const std::uint64_t new_len = std::uint64_t{len_} + columns;
  if (start + columns > kMaxClusterWidth || new_len > std::numeric_limits<std::uint32_t>::max()) {
    for (std::size_t i = 0; i < run.size();) {
      const auto lead = static_cast<unsigned char>(run[i]);
      const std::size_t n = simple_char_length(lead);
      push_grapheme(run.substr(i, n), simple_char_width(lead), attrs);
      i += n;
    }
    return;
  }
  if (joins) {
    clusters_.back().cell_width = static_cast<std::uint16_t>(start + columns);
  } else {
    append_cluster(static_cast<std::uint16_t>(columns), attrs);
  }
  text_.append(run);
  mark_wide_columns(marks, columns);
  // Every byte of a wide character is 0x80 or above, of a narrow one below.
  const auto last_byte = static_cast<unsigned char>(run.back());
  last_cell_width_ = static_cast<std::uint8_t>(simple_char_width(last_byte));
  len_ = static_cast<std::uint32_t>(new_len);
}

void ClusteredLine::mark_wide_columns(const WideMarks& marks, std::size_t columns) {
  // The set ends just past the last wide column, as marking them one by
  // one leaves it; no set at all while there is none.
  std::size_t words = (columns + 63) / 64;
  while (words > 0 && marks.words[words - 1] == 0) --words;
  if (words == 0) return;
  const std::size_t last_wide =
      64 * (words - 1) + 63 - static_cast<std::size_t>(std::countl_zero(marks.words[words - 1]));
  const std::size_t bits = len_ + last_wide + 1;
  if (is_double_wide_) {
    is_double_wide_->grow(bits);
  } else {
    is_double_wide_ = new_wide_set(bits);
  }
  for (std::size_t i = 0; i < words; ++i) {
    if (marks.words[i] != 0) is_double_wide_->insert_word(len_ + 64 * i, marks.words[i]);
  }
}

bool ClusteredLine::trim_trailing_blanks() {
  std::size_t spaces = 0;
  const std::string_view text = text_.view();
  while (spaces < text.size() && text[text.size() - 1 - spaces] == ' ') ++spaces;
  bool removed = false;
  for (std::size_t i = 0; i < spaces; ++i) {
    if (clusters_.empty() || !(clusters_.back().attrs == cell::CellAttributes::blank())) break;
    if (len_ == 0) break;
    Cluster& last = clusters_.back();
    if (last.cell_width > 0) --last.cell_width;
    text_.pop_back();
    --len_;
    last_cell_width_ = 0;
    if (last.cell_width == 0) clusters_.pop_back();
    removed = true;
  }
  return removed;
}

void ClusteredLine::mark_last_cell_wrapped(bool wrapped) {
  std::size_t w = last_cell_width_;
  if (w == 0) {
    ClusteredCellCursor cursor(*this);
    ClusteredCell c;
    bool any = false;
    while (cursor.next(c)) {
      w = c.width;
      any = true;
    }
    if (!any) return;
    last_cell_width_ = recorded_width(w);
  }
  if (clusters_.empty()) return;
  Cluster& last = clusters_.back();
  // A decoded line may record a width its last run cannot hold; then the
  // whole run takes the mark rather than underflowing.
  if (last.cell_width <= w) {
    last.attrs.set_wrapped(wrapped);
    return;
  }
  cell::CellAttributes attrs = last.attrs;
  attrs.set_wrapped(wrapped);
  last.cell_width = static_cast<std::uint16_t>(last.cell_width - w);
  clusters_.push_back(Cluster{static_cast<std::uint16_t>(w), std::move(attrs)});
}

bool operator==(const ClusteredLine& a, const ClusteredLine& b) {
  const bool same_wide =
      (!a.is_double_wide_ && !b.is_double_wide_) ||
      (a.is_double_wide_ && b.is_double_wide_ && *a.is_double_wide_ == *b.is_double_wide_);
  return same_wide && a.text_ == b.text_ && a.clusters_ == b.clusters_ && a.len_ == b.len_ &&
         a.last_cell_width_ == b.last_cell_width_;
}

bool ClusteredCellCursor::next(ClusteredCell& out) {
  const std::string_view text = line_->text();
  const auto& clusters = line_->clusters();
  if (pos_ >= text.size() || cluster_ >= clusters.size()) return false;
  const std::size_t n = detail::grapheme_length_at(text, pos_);
  out.text = text.substr(pos_, n);
  out.column = column_;
  out.width = line_->is_wide_column(column_) ? 2 : 1;
  out.attrs = &clusters[cluster_].attrs;
  pos_ += n;
  column_ += out.width;
  taken_ += out.width;
  if (taken_ >= clusters[cluster_].cell_width) {
    ++cluster_;
    taken_ = 0;
  }
  return true;
}

}  // namespace surface
