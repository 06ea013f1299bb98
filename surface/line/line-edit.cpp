// Writing, inserting, removing, filling and resizing cells.

#include <algorithm>

#include "errors/panic.h"
#include "surface/line/line.h"
#include "surface/line/simple-run.h"

namespace surface {
namespace {

const cell::CellAttributes& blank_attrs() { return cell::CellAttributes::blank(); }

cell::Cell space_with(const cell::CellAttributes& attrs) {
  return cell::Cell::new_grapheme(" ", attrs);
}

std::size_t occupied_width(const cell::Cell& c) { return std::max<std::size_t>(c.width(), 1); }

// The column of the last cell that visible_cells() yields for a non-empty
// plain line: the same walk, reading widths only.
std::size_t last_visible_column(const std::vector<cell::Cell>& cells) {
  // Lines of one-column cells only are the common case, and there the walk
  // ends on the last cell; this test is much cheaper than the walk.
  if (std::all_of(cells.begin(), cells.end(),
                  [](const cell::Cell& c) { return c.text().is_inline_narrow(); })) {
    return cells.size() - 1;
  }
  std::size_t last = 0;
  for (std::size_t i = 0; i < cells.size(); i += occupied_width(cells[i])) last = i;
  return last;
}

// Blanks the wide cell at `left` and the columns it covers.
[[gnu::noinline]] void blank_wide_cell_at(std::vector<cell::Cell>& cells, std::size_t left) {
  const std::size_t w = cells[left].width();
  const cell::CellAttributes attrs = cells[left].attrs();
  const std::size_t end = std::min(cells.size(), left + w);
  for (std::size_t i = left; i < end; ++i) cells[i] = space_with(attrs);
}

// One cell of write_ascii_run, in place: a record the cell holds is reused
// unless image placements must be carried over.
[[gnu::noinline]] void write_ascii_cell(VecStorage& storage, std::size_t x, char byte,
                                        const cell::CellAttributes& attrs) {
  cell::Cell& target = storage.cells[x];
  const cell::FatAttributes* fat = target.attrs().fat();
  if (fat == nullptr || fat->image.empty()) {
    target.assign_ascii(byte, attrs);
  } else {
    storage.set_cell(x, cell::Cell::new_ascii(byte, attrs), false);
  }
}

void require_margin(std::size_t right_margin, std::size_t len) {
  if (right_margin == 0) {
    errors::panicf("right margin 0 is out of range for a line of {} cells", len);
  }
}

}  // namespace

void Line::blank_wide_cell_before(std::size_t column) {
  if (column == 0) return;
  std::vector<cell::Cell>& cells = make_vec().cells;
  const std::size_t left = column - 1;
  // Callers look back from inside the line (or after padding); a column
  // further out has no cell to its left that could spill into it.
  if (left >= cells.size() || cells[left].width() < 2) return;
  blank_wide_cell_at(cells, left);
}

void Line::write_cell(std::size_t x, cell::Cell c, bool clear_image_placements,
                      std::uint64_t seqno) {
  const std::size_t w = occupied_width(c);
  invalidate_link_scan(seqno);
  changed(seqno);
  if (c.attrs().hyperlink()) bits_.set(LineBits::HAS_HYPERLINK);

  if (auto* compressed = clustered()) {
    if (x > compressed->len() && c == cell::Cell::blank()) return;
    while (compressed->len() < x) compressed->push_grapheme(" ", 1, blank_attrs());
    if (x == compressed->len()) {
      compressed->push_cell(c);
      return;
    }
  }
  VecStorage& storage = make_vec();
  if (storage.cells.size() < x + w) storage.resize_with_blank(x + w, blank_attrs());
  blank_wide_cell_before(x);
  for (std::size_t i = 1; i < w; ++i) {
    storage.set_cell(x + i, space_with(c.attrs()), clear_image_placements);
  }
  storage.set_cell(x, std::move(c), clear_image_placements);
}

void Line::write_cell_run(std::size_t x, const cell::Cell& c, std::size_t count,
                          std::uint64_t seqno) {
  if (count == 0) return;
  const std::size_t w = occupied_width(c);
  invalidate_link_scan(seqno);
  changed(seqno);
  if (c.attrs().hyperlink()) bits_.set(LineBits::HAS_HYPERLINK);

  if (auto* compressed = clustered()) {
    // Blanks past the end change nothing, as each would alone.
    if (x > compressed->len() && c == cell::Cell::blank()) return;
    while (compressed->len() < x) compressed->push_grapheme(" ", 1, blank_attrs());
    if (x == compressed->len()) {
      // One printable ASCII byte, the usual case, appends as one run.
      const std::string_view text = c.str();
      const auto byte = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
      if (text.size() == 1 && c.width() == 1 && byte >= 0x20 && byte < 0x7F) {
        compressed->push_ascii_run(std::string(count, text[0]), c.attrs());
        return;
      }
      for (std::size_t i = 0; i < count; ++i) compressed->push_cell(c);
      return;
    }
  }
  VecStorage& storage = make_vec();
  const std::size_t end = x + count * w;
  if (storage.cells.size() < end) storage.resize_with_blank(end, blank_attrs());
  // Only the first copy can land on the right half of a wide cell; each
  // later one follows a copy.
  blank_wide_cell_before(x);
  for (std::size_t at = x; at < end; at += w) {
    for (std::size_t i = 1; i < w; ++i) storage.set_cell(at + i, space_with(c.attrs()), false);
    storage.set_cell(at, c, false);
  }
}

void Line::write_grapheme(std::size_t x, std::string_view text, std::size_t width,
                          const cell::CellAttributes& attrs, std::uint64_t seqno) {
  if (attrs.hyperlink()) bits_.set(LineBits::HAS_HYPERLINK);
  if (auto* compressed = clustered()) {
    if (text == " " && x > compressed->len() && attrs == blank_attrs()) return;
    while (compressed->len() < x) compressed->push_grapheme(" ", 1, blank_attrs());
    if (x == compressed->len()) {
      compressed->push_grapheme(text, width, attrs);
      invalidate_link_scan(seqno);
      changed(seqno);
      return;
    }
  }
  set_cell(x, cell::Cell::new_grapheme_with_width(text, width, attrs), seqno);
}

bool Line::appends_plainly(std::size_t x) {
  const ClusteredLine* compressed = clustered();
  return compressed && x == compressed->len() &&
         !bits_.intersects(LineBits::SCANNED_IMPLICIT_HYPERLINKS |
                           LineBits::HAS_IMPLICIT_HYPERLINKS);
}

void Line::write_ascii_run(std::size_t x, std::string_view ascii,
                           const cell::CellAttributes& attrs, std::uint64_t seqno) {
  while (!ascii.empty()) {
    if (auto* compressed = clustered()) {
      // Appending at the end keeps the compressed form; the first cell
      // otherwise takes the general path (padding, expanding, dropping
      // implicit links) and the rest follows here.
      if (appends_plainly(x)) {
        if (attrs.hyperlink()) bits_.set(LineBits::HAS_HYPERLINK);
        compressed->push_ascii_run(ascii, attrs);
        changed(seqno);
        return;
      }
      write_grapheme(x, ascii.substr(0, 1), 1, attrs, seqno);
      ascii.remove_prefix(1);
      ++x;
      continue;
    }
    invalidate_link_scan(seqno);
    changed(seqno);
    if (attrs.hyperlink()) bits_.set(LineBits::HAS_HYPERLINK);
    VecStorage& storage = make_vec();
    if (storage.cells.size() < x + ascii.size()) {
      storage.resize_with_blank(x + ascii.size(), blank_attrs());
    }
    // Only the first cell can follow a wide cell: each later one follows a
    // cell just written.
    if (x > 0 && storage.cells[x - 1].width() >= 2) blank_wide_cell_at(storage.cells, x - 1);
    cell::Cell* const cells = storage.cells.data() + x;
    const char* const bytes = ascii.data();
    const std::size_t n = ascii.size();
    if (attrs.fat() != nullptr) {
      for (std::size_t i = 0; i < n; ++i) write_ascii_cell(storage, x + i, bytes[i], attrs);
      return;
    }
    // A local copy of the pen stays in registers while the cells change.
    cell::CellAttributes pen;
    pen.assign_inline_parts(attrs);
    for (std::size_t i = 0; i < n; ++i) {
      if (cells[i].owns_nothing()) [[likely]] {
        // Nothing to free or carry over: plain stores.
        cells[i].assign_plain_ascii(bytes[i], pen);
      } else {
        write_ascii_cell(storage, x + i, bytes[i], attrs);
      }
    }
    return;
  }
}

void Line::write_simple_run(std::size_t x, std::string_view run, std::size_t columns,
                            const WideMarks& marks, const cell::CellAttributes& attrs,
                            std::uint64_t seqno) {
  const WideMarks* left = &marks;
  WideMarks shifted;
  while (!run.empty()) {
    // Appending to a compressed line without implicit links to drop is
    // what write_grapheme does for each character; anywhere else the next
    // character takes that path and the rest comes back here.
    if (appends_plainly(x)) {
      if (attrs.hyperlink()) bits_.set(LineBits::HAS_HYPERLINK);
      clustered()->push_simple_run(run, columns, *left, attrs);
      changed(seqno);
      return;
    }
    const auto lead = static_cast<unsigned char>(run[0]);
    const std::size_t n = simple_char_length(lead);
    const std::size_t width = simple_char_width(lead);
    write_grapheme(x, run.substr(0, n), width, attrs, seqno);
    x += width;
    columns -= width;
    run.remove_prefix(n);
    if (left != &shifted) {
      shifted = marks;
      left = &shifted;
    }
    shifted.drop_front(width);
  }
}

void Line::overlay_text_with_attribute(std::size_t start, std::string_view text,
                                       const cell::CellAttributes& attrs, std::uint64_t seqno) {
  std::size_t offset = 0;
  std::size_t i = 0;
  cell::for_each_grapheme(text, [&](std::string_view grapheme) {
    cell::Cell c = cell::Cell::new_grapheme(grapheme, attrs);
    const std::size_t width = c.width();
    set_cell(start + i + offset, std::move(c), seqno);
    offset += width == 0 ? 0 : width - 1;
    ++i;
  });
}

void Line::fill_range(std::size_t start, std::size_t end, const cell::Cell& c,
                      std::uint64_t seqno) {
  if (len() == 0 && c == cell::Cell::blank()) return;
  for (std::size_t x = start; x < end; ++x) write_cell(x, c, true, seqno);
  trim_trailing_blanks(seqno);
}

void Line::trim_trailing_blanks(std::uint64_t seqno) {
  if (auto* compressed = clustered()) {
    if (compressed->trim_trailing_blanks()) changed(seqno);
    return;
  }
  std::vector<cell::Cell>& cells = std::get<VecStorage>(cells_).cells;
  const auto last = std::find_if(cells.rbegin(), cells.rend(),
                                 [](const cell::Cell& c) { return !(c == cell::Cell::blank()); });
  if (last == cells.rend()) return;
  cells.erase(last.base(), cells.end());
  changed(seqno);
}

void Line::insert_cell(std::size_t x, cell::Cell c, std::size_t right_margin, std::uint64_t seqno) {
  invalidate_link_scan(seqno);
  std::vector<cell::Cell>& cells = make_vec().cells;
  require_margin(right_margin, cells.size());
  if (right_margin <= cells.size()) cells.erase(cells.begin() + (right_margin - 1));
  if (x > cells.size()) std::get<VecStorage>(cells_).resize_with_blank(x, blank_attrs());
  const std::size_t w = occupied_width(c);
  cells.insert(cells.begin() + x, w - 1, space_with(c.attrs()));
  cells.insert(cells.begin() + x, std::move(c));
  changed(seqno);
}

void Line::remove_cell(std::size_t x, bool append_blank, std::uint64_t seqno) {
  if (x >= len()) return;
  invalidate_link_scan(seqno);
  blank_wide_cell_before(x);
  std::vector<cell::Cell>& cells = make_vec().cells;
  if (x < cells.size()) {
    cells.erase(cells.begin() + x);
    if (append_blank) cells.emplace_back();
  }
  changed(seqno);
}

void Line::delete_cell(std::size_t x, std::uint64_t seqno) { remove_cell(x, true, seqno); }

void Line::drop_cell(std::size_t x, std::uint64_t seqno) { remove_cell(x, false, seqno); }

void Line::delete_cell_within_margin(std::size_t x, std::size_t right_margin, std::uint64_t seqno,
                                     const cell::CellAttributes& blank) {
  invalidate_link_scan(seqno);
  if (x < len()) {
    blank_wide_cell_before(x);
    std::vector<cell::Cell>& cells = make_vec().cells;
    if (x < cells.size()) cells.erase(cells.begin() + x);
  }
  const std::size_t n = len();
  require_margin(right_margin, n);
  if (right_margin <= n + 1) {
    std::vector<cell::Cell>& cells = make_vec().cells;
    // A compressed line may decode to fewer cells than it claims.
    const std::size_t at = std::min(right_margin - 1, cells.size());
    cells.insert(cells.begin() + at, space_with(blank));
  }
  changed(seqno);
}

void Line::resize(std::size_t width, std::uint64_t seqno) {
  make_vec().resize_with_blank(width, blank_attrs());
  changed(seqno);
}

void Line::resize_and_clear(std::size_t width, std::uint64_t seqno,
                            const cell::CellAttributes& attrs) {
  VecStorage& storage = make_vec();
  for (cell::Cell& c : storage.cells) c = space_with(attrs);
  storage.resize_with_blank(width, attrs);
  storage.cells.shrink_to_fit();
  changed(seqno);
  bits_ = LineBits();
}

bool Line::last_cell_was_wrapped() const {
  bool wrapped = false;
  for (const CellRef& c : visible_cells()) wrapped = c.attrs().wrapped();
  return wrapped;
}

void Line::set_last_cell_was_wrapped(bool wrapped, std::uint64_t seqno) {
  update_seqno(seqno);
  if (auto* compressed = clustered()) {
    if (compressed->len() == 0) compressed->push_grapheme(" ", 1, blank_attrs());
    compressed->mark_last_cell_wrapped(wrapped);
    return;
  }
  std::vector<cell::Cell>& cells = std::get<VecStorage>(cells_).cells;
  if (cells.empty()) return;
  cells.back().attrs_mut().set_wrapped(wrapped);
  // When the last column continues a wide cell, the wide cell is the one
  // that is read back (and kept by compression): mark it too.
  const std::size_t last_visible = last_visible_column(cells);
  if (last_visible + cells[last_visible].width() >= cells.size()) {
    cells[last_visible].attrs_mut().set_wrapped(wrapped);
  }
}

void Line::append_line(Line other, std::uint64_t seqno) {
  if (auto* compressed = clustered()) {
    for (const CellRef& c : other.visible_cells())
      compressed->push_grapheme(c.str(), c.width(), c.attrs());
  } else {
    std::vector<cell::Cell>& cells = std::get<VecStorage>(cells_).cells;
    for (const CellRef& c : other.visible_cells()) {
      cells.push_back(c.to_cell());
      for (std::size_t i = 1; i < c.width(); ++i) cells.push_back(space_with(c.attrs()));
    }
  }
  changed(seqno);
}

}  // namespace surface
