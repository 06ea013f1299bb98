/*
 * Stores a line as its text, its runs of equal attributes and an optional set of the columns where
 * wide cells start. Appending updates these in step, with len_ as the column of the next cell, and
 * ClusteredCellCursor walks them together to give the cells back. The runs are open while the line
 * is written and packed by try_pack. Both layouts use the same storage in runs_, so form_ has to
 * name the one that is alive whenever it is replaced or destroyed.
 */
#include "surface/line/clustered-line.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>

#include "errors/panic.h"
#include "surface/line/grapheme-step.h"
#include "surface/line/simple-run.h"

namespace surface {
namespace {

// The limit of the 16-bit width of a run. Longer stretches of equal attributes are split: 70000
// columns become runs of 65535 and 4465.
constexpr std::size_t kMaxClusterWidth = std::numeric_limits<std::uint16_t>::max();

// A cell that reports no width still takes its column.
std::size_t stored_width(std::size_t width) { return width == 0 ? 1 : width; }

// A width that does not fit a byte is recorded as 0, which mark_last_cell_wrapped takes as unknown
// and works out again from the text.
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
  // The set still has the marks of its former line, so it is cleared as well as resized before
  // use.
  set->reset(bits);
  return set;
}

}  // namespace

// One set is kept at most; when the spare place is taken, the set passed in is freed on return.
void ClusteredLine::keep_spare_wide_set(std::unique_ptr<BitSet> set) {
  if (set && !spare_wide_set) spare_wide_set = std::move(set);
}

ClusteredLine::ClusteredLine(const ClusteredLine& other)
    : text_(other.text_),
      is_double_wide_(other.is_double_wide_ ? std::make_unique<BitSet>(*other.is_double_wide_)
                                            : nullptr),
      len_(other.len_),
      last_cell_width_(other.last_cell_width_) {
  if (other.packed()) {
    // The empty open vector is alive at this point and has to be destroyed before the packed runs
    // are built in its place.
    runs_.open.~vector();
    ::new (&runs_.packed) PackedClusters(other.runs_.packed);
    form_ = Form::Packed;
  } else {
    runs_.open = other.runs_.open;
  }
}

ClusteredLine& ClusteredLine::operator=(const ClusteredLine& other) {
  if (this != &other) *this = ClusteredLine(other);
  return *this;
}

ClusteredLine::ClusteredLine(ClusteredLine&& other) noexcept
    : text_(std::move(other.text_)),
      is_double_wide_(std::move(other.is_double_wide_)),
      len_(other.len_),
      last_cell_width_(other.last_cell_width_),
      form_(other.form_) {
  if (other.packed()) {
    runs_.open.~vector();
    ::new (&runs_.packed) PackedClusters(std::move(other.runs_.packed));
    // Destroys the moved-from packed runs and leaves the other line with a live, empty vector.
    other.set_open_runs({});
  } else {
    runs_.open = std::move(other.runs_.open);
    other.form_ = Form::Open;
  }
}

ClusteredLine& ClusteredLine::operator=(ClusteredLine&& other) noexcept {
  if (this == &other) return *this;
  text_ = std::move(other.text_);
  is_double_wide_ = std::move(other.is_double_wide_);
  len_ = other.len_;
  last_cell_width_ = other.last_cell_width_;
  const Form form = std::exchange(other.form_, Form::Open);
  if (form == Form::Packed) {
    drop_runs();
    ::new (&runs_.packed) PackedClusters(std::move(other.runs_.packed));
    // The other line becomes open and empty.
    other.form_ = Form::Packed;
    // set_open_runs destroys the packed member only while form_ says Packed, so the form had to be
    // put back first.
    other.set_open_runs({});
  } else {
    set_open_runs(std::move(other.runs_.open));
  }
  // Set last because set_open_runs leaves the form at Open, which would lose a KeptOpen taken from
  // the other line.
  form_ = form;
  return *this;
}

// Replaces the runs from either form. A packed line has no live vector to assign to, so one is
// constructed there; the form ends as Open, which also clears KeptOpen.
void ClusteredLine::set_open_runs(std::vector<Cluster> runs) {
  if (packed()) {
    runs_.packed.~PackedClusters();
    ::new (&runs_.open) std::vector<Cluster>(std::move(runs));
  } else {
    runs_.open = std::move(runs);
  }
  form_ = Form::Open;
}

void ClusteredLine::reopen() {
  if (packed()) {
    // unpack returns runs with their own attributes, so they outlive the packed block that
    // set_open_runs destroys.
    set_open_runs(runs_.packed.unpack());
  } else {
    form_ = Form::Open;
  }
}

// On success the old vector is handed out for its capacity; it still has its elements, whose
// attributes may have been moved out, so clear it before reuse. On failure the runs are untouched
// and the form becomes KeptOpen.
bool ClusteredLine::try_pack(std::vector<Cluster>& emptied) {
  if (!worth_packing()) return false;
  PackedClusters packed;
  if (!PackedClusters::pack(runs_.open, packed)) {
    form_ = Form::KeptOpen;
    return false;
  }
  emptied = std::move(runs_.open);
  runs_.open.~vector();
  ::new (&runs_.packed) PackedClusters(std::move(packed));
  form_ = Form::Packed;
  return true;
}

void ClusteredLine::compact_runs() {
  std::vector<Cluster> emptied;
  // After packing, the emptied vector is freed on return, and with it the room of the open layout.
  if (!try_pack(emptied)) trim_run_excess();
}

ClusteredLine ClusteredLine::with_text_capacity(std::size_t capacity) {
  ClusteredLine line;
  line.text_.reserve(capacity);
  return line;
}

// Resets this line for reuse while keeping the larger buffers of the two lines here. The contents
// of the entering line are preserved, but move into the smaller buffers where they fit.
void ClusteredLine::reset(std::size_t text_capacity, ClusteredLine& entering) {
  if (text_.capacity() < entering.text_.capacity() &&
      text_.capacity() >= entering.text_.size()) {
    // With room for 80 bytes here and 60 bytes of text in a buffer of 200 there, the text is
    // copied into the 80 and the buffers are swapped, so this line keeps the 200.
    text_.clear();
    text_.append(entering.text_.view());
    std::swap(text_, entering.text_);
  }
  // The entering line packs its runs for the scrollback now rather than
  // after, and the room they leave open is this line's when larger.
  if (entering.worth_packing()) {
    std::vector<Cluster> emptied;
    // A packed line has no open vector of its own, so it takes the emptied one whatever its
    // capacity.
    if (entering.try_pack(emptied) &&
        (packed() || emptied.capacity() > runs_.open.capacity())) {
      emptied.clear();
      set_open_runs(std::move(emptied));
    }
  }
  if (!packed() && !entering.packed()) {
    std::vector<Cluster>& ours = runs_.open;
    std::vector<Cluster>& theirs = entering.runs_.open;
    if (ours.capacity() < theirs.capacity() && ours.capacity() >= theirs.size()) {
      // The same exchange for the runs, possible only while both lines hold a vector. assign fits
      // the present capacity, so it does not allocate.
      ours.assign(std::make_move_iterator(theirs.begin()), std::make_move_iterator(theirs.end()));
      ours.swap(theirs);
    }
  }
  // Has to come last: after the exchanges this line may hold the old text and the moved-out runs
  // of the entering line.
  reset(text_capacity);
}

// The parts are stored as given, so it is up to the caller that the text, the runs, the wide
// columns and len agree.
ClusteredLine ClusteredLine::from_parts(std::string_view text,
                                        std::unique_ptr<BitSet> is_double_wide,
                                        std::vector<Cluster> clusters, std::uint32_t len,
                                        std::uint8_t last_cell_width) {
  ClusteredLine line;
  line.text_ = TextBuffer(text);
  line.is_double_wide_ = std::move(is_double_wide);
  line.runs_.open = std::move(clusters);
  line.len_ = len;
  line.last_cell_width_ = last_cell_width;
  return line;
}

// Goes over the cells twice: first to add up the text bytes so the text is reserved once, then to
// build the runs. `hint` sizes the set of wide columns and must exceed the column of every wide
// cell; with a hint of 80, a wide cell at column 80 panics.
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
    // Summed in 64 bits so that the check after the loop sees the true total before it is narrowed
    // to 32.
    total += width;
    if (width >= 2) {
      if (!wide.insert(column)) {
        errors::panicf("double-wide column {} is outside the bit set of {} bits", column,
                       wide.len());
      }
      any_wide = true;
    }
    line.text_.append(c.str());
    std::vector<Cluster>& runs = line.runs_.open;
    if (open && runs.back().attrs == c.attrs() && runs.back().cell_width + width <= kMaxClusterWidth) {
      runs.back().cell_width = static_cast<std::uint16_t>(runs.back().cell_width + width);
    } else {
      runs.push_back(Cluster{static_cast<std::uint16_t>(width), c.attrs()});
      open = true;
    }
    last_width = width;
    // Steps over the cells that only fill the rest of a wide cell, so their text is not stored;
    // to_cells puts blanks back there.
    column += width;
  }
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    errors::panicf("a clustered line cannot hold {} columns", total);
  }
  // The set is kept only if a wide cell was seen, as operator== tells a missing set from an empty
  // one.
  if (any_wide) line.is_double_wide_ = std::make_unique<BitSet>(std::move(wide));
  line.len_ = static_cast<std::uint32_t>(total);
  line.last_cell_width_ = recorded_width(last_width);
  line.runs_.open.shrink_to_fit();
  return line;
}

std::vector<cell::Cell> ClusteredLine::to_cells() const {
  std::vector<cell::Cell> cells;
  cells.reserve(len_);
  ClusteredCellCursor cursor(*this);
  ClusteredCell c;
  while (cursor.next(c)) {
    cells.push_back(cell::Cell::new_grapheme_with_width(c.text, c.width, *c.attrs));
    // A wide cell is followed by blanks with its attributes, so that the index in the vector
    // remains the column.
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
  runs_.open.reserve(std::max(2 * runs_.open.size(), std::size_t{text_.capacity()}));
}

void ClusteredLine::push_cell(const cell::Cell& c) { push_grapheme(c.str(), c.width(), c.attrs()); }

// Appends one cell, joining the last run if the attributes match and the width still fits 16 bits,
// else opening a run.
void ClusteredLine::push_grapheme(std::string_view text, std::size_t width,
                                  const cell::CellAttributes& attrs) {
  width = stored_width(width);
  std::vector<Cluster>& runs = open_runs();
  if (!runs.empty() && runs.back().attrs == attrs &&
      runs.back().cell_width + width <= kMaxClusterWidth) {
    runs.back().cell_width = static_cast<std::uint16_t>(runs.back().cell_width + width);
  } else {
    append_cluster(static_cast<std::uint16_t>(width), attrs);
  }
  text_.append(text);
  if (width > 1) {
    if (!is_double_wide_) is_double_wide_ = new_wide_set(0);
    // len_ is still the column of the new cell here. With len_ at 5 and a width of 2, the set
    // grows to 6 bits, bit 5 is set, and len_ then becomes 7.
    is_double_wide_->grow(std::size_t{len_} + 1);
    is_double_wide_->insert(len_);
  }
  const std::uint64_t new_len = std::uint64_t{len_} + width;
  if (new_len > std::numeric_limits<std::uint32_t>::max()) {
    errors::panicf("a clustered line cannot hold {} columns", new_len);
  }
  last_cell_width_ = recorded_width(width);
  len_ = static_cast<std::uint32_t>(new_len);
}

// Expects one column per byte, so the byte count serves as the width. The length is checked before
// anything changes.
void ClusteredLine::push_ascii_run(std::string_view ascii, const cell::CellAttributes& attrs) {
  if (ascii.empty()) return;
  const std::uint64_t new_len = std::uint64_t{len_} + ascii.size();
  if (new_len > std::numeric_limits<std::uint32_t>::max()) {
    errors::panicf("a clustered line cannot hold {} columns", new_len);
  }
  std::vector<Cluster>& runs = open_runs();
  std::size_t left = ascii.size();
  while (left > 0) {
    std::size_t take = 0;
    if (!runs.empty() && runs.back().cell_width < kMaxClusterWidth && runs.back().attrs == attrs) {
      Cluster& last = runs.back();
      // Fills the last run up to its limit and leaves the rest to the next round: 10 bytes after a
      // matching run of 65530 columns add 5 there and open a run of 5.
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
  // Checked up front, since the increment at the end would wrap to 0.
  if (len_ == std::numeric_limits<std::uint32_t>::max()) {
    errors::panicf("a clustered line cannot hold {} columns", std::uint64_t{len_} + 1);
  }
  std::vector<Cluster>& runs = open_runs();
  if (!runs.empty() && runs.back().cell_width < kMaxClusterWidth && runs.back().attrs == attrs) {
    ++runs.back().cell_width;
  } else {
    append_cluster(1, attrs);
  }
  text_.push_back(byte);
  last_cell_width_ = 1;
  ++len_;
}

// Appends a whole run of simple characters with one change to the attributes. `columns` must be
// the total width of the run, and `marks` must have a bit, counted from the start of the run, for
// each column where a wide character begins.
void ClusteredLine::push_simple_run(std::string_view run, std::size_t columns,
                                    const WideMarks& marks, const cell::CellAttributes& attrs) {
  if (run.empty()) return;
  // One character at a time would open a new run of attributes where this
  // one cannot take the whole text; that is rare enough to go that way.
  std::vector<Cluster>& runs = open_runs();
  const bool joins = !runs.empty() && runs.back().attrs == attrs;
  const std::size_t start = joins ? runs.back().cell_width : 0;
  const std::uint64_t new_len = std::uint64_t{len_} + columns;
  // Both sums count the columns already there: a matching run of 65500 columns cannot take 40
  // more, so the characters go one by one and push_grapheme splits the run.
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
    runs.back().cell_width = static_cast<std::uint16_t>(start + columns);
  } else {
    append_cluster(static_cast<std::uint16_t>(columns), attrs);
  }
  text_.append(run);
  // Must come before len_ is raised, because the marks are placed relative to the old length.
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
  // The highest set bit of the last non-empty word. With len_ at 10 and marks at 2 and 5,
  // last_wide is 5, the set gets 16 bits, and bits 12 and 15 are set.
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

// Cuts trailing spaces with blank attributes, one byte and one column at a time, and returns
// whether it cut anything. The count of spaces in the text is only an upper bound; the loop stops
// earlier at a run with other attributes, so a coloured space stays.
bool ClusteredLine::trim_trailing_blanks() {
  std::size_t spaces = 0;
  const std::string_view text = text_.view();
  while (spaces < text.size() && text[text.size() - 1 - spaces] == ' ') ++spaces;
  bool removed = false;
  // Only a blank last run is cut: a packed line opens for nothing else.
  if (spaces == 0 || len_ == 0 || clusters().empty() ||
      !(clusters().back().attrs == cell::CellAttributes::blank())) {
    return false;
  }
  std::vector<Cluster>& runs = open_runs();
  for (std::size_t i = 0; i < spaces; ++i) {
    if (runs.empty() || !(runs.back().attrs == cell::CellAttributes::blank())) break;
    if (len_ == 0) break;
    Cluster& last = runs.back();
    if (last.cell_width > 0) --last.cell_width;
    text_.pop_back();
    --len_;
    // The cell that is last now may be wide or narrow; 0 marks the width as unknown until it is
    // next needed.
    last_cell_width_ = 0;
    // A run that has lost all its columns goes, so that the next round looks at the attributes of
    // the run before it.
    if (last.cell_width == 0) runs.pop_back();
    removed = true;
  }
  return removed;
}

// Sets or clears the wrapped bit on the last cell alone, for which that cell may need a run of its
// own. An unknown width is first found by walking the whole line, and then recorded.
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
  if (packed()) {
    const ClusterRef last_run = clusters().back();
    // Nothing would change here, so the line stays packed instead of being opened for writing.
    if (last_run.cell_width <= w && last_run.attrs.wrapped() == wrapped) return;
  }
  std::vector<Cluster>& runs = open_runs();
  if (runs.empty()) return;
  Cluster& last = runs.back();
  // A decoded line may record a width its last run cannot hold; then the
  // whole run takes the mark rather than underflowing.
  if (last.cell_width <= w) {
    last.attrs.set_wrapped(wrapped);
    return;
  }
  cell::CellAttributes attrs = last.attrs;
  attrs.set_wrapped(wrapped);
  // Splits the cell off the end: a run of 10 columns ending in a wide cell becomes one of 8 with
  // the old attributes and one of 2 with the mark. The total width stays the same.
  last.cell_width = static_cast<std::uint16_t>(last.cell_width - w);
  runs.push_back(Cluster{static_cast<std::uint16_t>(w), std::move(attrs)});
}

// Runs are compared through clusters(), so an open line can equal a packed one. The set of wide
// columns must be missing in both lines or present and equal in both.
bool operator==(const ClusteredLine& a, const ClusteredLine& b) {
  const bool same_wide =
      (!a.is_double_wide_ && !b.is_double_wide_) ||
      (a.is_double_wide_ && b.is_double_wide_ && *a.is_double_wide_ == *b.is_double_wide_);
  return same_wide && a.text_ == b.text_ && a.clusters() == b.clusters() && a.len_ == b.len_ &&
         a.last_cell_width_ == b.last_cell_width_;
}

// Decodes the next cell and moves on; false once the text or the runs are used up. The text and
// attributes in `out` point into the line, so they hold only while the line is left unchanged.
bool ClusteredCellCursor::next(ClusteredCell& out) {
  const std::string_view text = line_->text();
  if (pos_ >= text.size() || cluster_ >= runs_.size()) return false;
  const std::size_t n = detail::grapheme_length_at(text, pos_);
  out.text = text.substr(pos_, n);
  out.column = column_;
  // The width comes from the set, not the text: for three characters with column 1 marked, the
  // cells start at columns 0, 1 and 3.
  out.width = line_->is_wide_column(column_) ? 2 : 1;
  const ClusterRef run = runs_[cluster_];
  out.attrs = &run.attrs;
  pos_ += n;
  column_ += out.width;
  taken_ += out.width;
  // taken_ counts columns, not cells, as run widths do; a run of 4 columns is used up by two wide
  // cells.
  if (taken_ >= run.cell_width) {
    ++cluster_;
    taken_ = 0;
  }
  return true;
}

}  // namespace surface
