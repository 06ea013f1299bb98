#pragma once

// One row of the screen or the scrollback: its cells in the plain or the
// compressed form, a cache of its semantic zones, the sequence number of its
// last change, its flags and the renderer's data slot.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bidi/paragraph-direction.h"
#include "cell/cell.h"
#include "surface/change/change.h"
#include "surface/hyperlink-rules/link-free-texts.h"
#include "surface/hyperlink-rules/rule.h"
#include "surface/line/cell-cluster.h"
#include "surface/line/cell-ref.h"
#include "surface/line/clustered-line.h"
#include "surface/line/line-bits.h"
#include "surface/line/line-text.h"
#include "surface/line/vec-storage.h"
#include "surface/line/word-span.h"
#include "surface/line/zone-range.h"

namespace surface {

// Variant 0 `V`, variant 1 `C`.
using LineStorage = std::variant<VecStorage, ClusteredLine>;

class Line {
 public:
  // An empty line in the compressed form (Line::new).
  explicit Line(std::uint64_t seqno);
  // A deep copy; it holds the same weak reference to the renderer's data.
  Line(const Line& other);
  Line& operator=(const Line& other);
  Line(Line&& other) noexcept;
  Line& operator=(Line&& other) noexcept;
  ~Line() = default;

  Line clone() const { return Line(*this); }
  // Becomes Line(seqno) and drops the renderer's data, keeping the buffers
  // of a compressed line: a line that leaves the scrollback turns into the
  // new blank line. compress_for_scrollback gives back the room its new
  // contents do not need. When `entering` is given, a compressed line that
  // enters the scrollback as this one leaves it, the two trade the room
  // that fits the other better (ClusteredLine::reset); `entering` keeps its
  // contents, and its runs may take the packed layout already.
  void reset_to_new(std::uint64_t seqno, Line* entering = nullptr);

  static Line with_width(std::size_t width, std::uint64_t seqno);
  // `width` copies of the cell as given, without continuation cells.
  static Line with_width_and_cell(std::size_t width, const cell::Cell& c, std::uint64_t seqno);
  static Line from_text(std::string_view text, const cell::CellAttributes& attrs,
                        std::uint64_t seqno, const cell::UnicodeVersion* version = nullptr);
  // Builds a line from its decoded fields; appdata starts empty.
  static Line from_parts(LineStorage storage, std::vector<ZoneRange> zones, std::uint64_t seqno,
                         LineBits bits);

  // ---- storage and identity
  std::size_t len() const;
  std::uint64_t seqno() const { return seqno_; }
  // Raises the sequence number to `seqno` (it never goes down).
  void update_seqno(std::uint64_t seqno) { seqno_ = std::max(seqno_, seqno); }
  LineBits bits() const { return bits_; }
  // Sets the flags as they are; the terminal owns the size and direction flags.
  void set_bits(LineBits bits) { bits_ = bits; }
  const LineStorage& storage() const { return cells_; }
  bool is_compressed() const { return std::holds_alternative<ClusteredLine>(cells_); }
  const std::vector<ZoneRange>& zones() const { return zones_; }

  // Expands to the plain form. Changes through the span do not raise the
  // sequence number or touch zones or flags.
  std::span<cell::Cell> cells_mut();
  void compress_for_scrollback() {
    // Inline: a line feed at the bottom moves a line into the scrollback.
    // A reset line may have kept more room than its new contents need;
    // the runs take the packed layout of the scrollback.
    if (ClusteredLine* compressed = clustered()) {
      compressed->compact(kNewLineTextCapacity);
      return;
    }
    compress_plain();
  }

  // The renderer's data, held by a weak reference under a lock so that it
  // can be used through a shared reference while the renderer reads.
  void set_appdata(const std::shared_ptr<void>& data) const;
  std::shared_ptr<void> get_appdata() const;
  void clear_appdata() const;

  const std::vector<ZoneRange>& semantic_zones();

  // Equal sequence numbers, flags and storage (same form, same contents).
  friend bool operator==(const Line& a, const Line& b);

  // "Line { cells: V(VecStorage { cells: [...] }), zones: [...], seqno: 1,
  // bits: LineBits(0x0), appdata: ... }", for diagnostics.
  std::string debug_string() const;

  // ---- construction from other lines
  Line copy_columns(std::size_t start, std::size_t end) const;
  Line split_tail(std::size_t column, std::uint64_t seqno);
  std::vector<Line> wrap_to_width(std::size_t width, std::uint64_t seqno) &&;

  // ---- writing cells
  void write_cell(std::size_t x, cell::Cell c, bool clear_image_placements, std::uint64_t seqno);
  void set_cell(std::size_t x, cell::Cell c, std::uint64_t seqno) {
    write_cell(x, std::move(c), false, seqno);
  }
  // `count` copies of the cell side by side from `x` on: the same line as
  // set_cell at x, x + w, x + 2w ... (w the cell's width, at least 1), in
  // one step.
  void write_cell_run(std::size_t x, const cell::Cell& c, std::size_t count, std::uint64_t seqno);
  void write_grapheme(std::size_t x, std::string_view text, std::size_t width,
                      const cell::CellAttributes& attrs, std::uint64_t seqno);
  // Writes each byte of `ascii` (printable ASCII only) as a one-column cell
  // from `x` on: the same line as write_grapheme byte by byte, in one step.
  void write_ascii_run(std::size_t x, std::string_view ascii, const cell::CellAttributes& attrs,
                       std::uint64_t seqno);
  // write_ascii_run of one byte, which coloured output writes per cell:
  // appending to the compressed form with no links to note or drop is
  // inline.
  void write_ascii_char(std::size_t x, char byte, const cell::CellAttributes& attrs,
                        std::uint64_t seqno) {
    ClusteredLine* compressed = clustered();
    if (compressed && x == compressed->len() && !attrs.hyperlink() &&
        !bits_.intersects(LineBits::SCANNED_IMPLICIT_HYPERLINKS |
                          LineBits::HAS_IMPLICIT_HYPERLINKS)) {
      compressed->push_ascii_char(byte, attrs);
      changed(seqno);
      return;
    }
    write_ascii_run(x, std::string_view(&byte, 1), attrs, seqno);
  }
  // Writes each character of a simple run (surface/line/simple-run.h) of
  // `columns` columns, at most WideMarks::kColumns, whose wide columns are
  // `marks`, from `x` on: the same line as write_grapheme character by
  // character.
  void write_simple_run(std::size_t x, std::string_view run, std::size_t columns,
                        const WideMarks& marks, const cell::CellAttributes& attrs,
                        std::uint64_t seqno);
  void overlay_text_with_attribute(std::size_t start, std::string_view text,
                                   const cell::CellAttributes& attrs, std::uint64_t seqno);
  void fill_range(std::size_t start, std::size_t end, const cell::Cell& c, std::uint64_t seqno);

  // ---- inserting and removing
  void insert_cell(std::size_t x, cell::Cell c, std::size_t right_margin, std::uint64_t seqno);
  // Removes a cell and appends a blank, keeping the length.
  void delete_cell(std::size_t x, std::uint64_t seqno);
  // Removes a cell; the line gets one column shorter.
  void drop_cell(std::size_t x, std::uint64_t seqno);
  void delete_cell_within_margin(std::size_t x, std::size_t right_margin, std::uint64_t seqno,
                                 const cell::CellAttributes& blank_attrs);

  // ---- sizes and blanks
  void resize(std::size_t width, std::uint64_t seqno);
  void resize_and_clear(std::size_t width, std::uint64_t seqno, const cell::CellAttributes& attrs);
  void trim_trailing_blanks(std::uint64_t seqno);

  // ---- wrapping and joining
  bool last_cell_was_wrapped() const;
  void set_last_cell_was_wrapped(bool wrapped, std::uint64_t seqno);
  void append_line(Line other, std::uint64_t seqno);

  // ---- implicit hyperlinks
  // Clears the scan flag and removes implicit links when the line has any.
  void invalidate_link_scan(std::uint64_t seqno);
  void drop_implicit_links(std::uint64_t seqno);
  // Applies the rules once per change of the line; the sequence number
  // stays as it is.
  void scan_implicit_links(std::span<const Rule> rules);
  // The implicit-link pass over the physical rows of one logical line, top
  // down: the rows are joined, scanned and split back. Rows without links
  // whose joined text `link_free` knows (filled under the same rules) are
  // marked scanned without a match; texts found link-free are added to it.
  static void apply_link_rules(std::span<const Rule> rules, std::span<Line* const> lines,
                               LinkFreeTexts* link_free = nullptr);

  // ---- building blocks
  void blank_wide_cell_before(std::size_t column);

  // ---- reading
  VisibleCells visible_cells() const;
  std::optional<CellRef> get_cell(std::size_t column) const;
  // Borrows the stored text of a compressed line; builds it for a plain one.
  LineText as_str() const;
  std::string columns_as_str(std::size_t start, std::size_t end) const;
  bool is_all_spaces() const;
  std::vector<CellCluster> cluster(std::optional<bidi::ParagraphDirectionHint> hint = {}) const;
  std::array<std::uint8_t, 16> shape_digest() const;
  // The changes that paint the line from a pen holding `start`.
  std::vector<Change> changes(const cell::CellAttributes& start) const;
  WordSpan compute_double_click_range(std::size_t click,
                                      const std::function<bool(std::string_view)>& is_word) const;

 private:
  // The text room of a new line.
  static constexpr std::size_t kNewLineTextCapacity = 80;

  Line() = default;
  void compress_plain();

  VecStorage& make_vec() {
    if (auto* v = vec()) return *v;
    return expand();
  }
  VecStorage& expand();
  VecStorage* vec() { return std::get_if<VecStorage>(&cells_); }
  ClusteredLine* clustered() { return std::get_if<ClusteredLine>(&cells_); }
  // Whether a write at `x` only appends to the compressed form, with no
  // implicit links to drop: then a whole run is pushed in one step.
  bool appends_plainly(std::size_t x);
  void remove_cell(std::size_t x, bool append_blank, std::uint64_t seqno);
  void changed(std::uint64_t seqno) {
    zones_.clear();
    update_seqno(seqno);
  }

  std::weak_ptr<void> weak_appdata() const;
  void store_appdata(std::weak_ptr<void> data) const;

  LineStorage cells_;
  std::vector<ZoneRange> zones_;
  std::uint64_t seqno_ = 0;
  LineBits bits_;
  mutable std::atomic_flag appdata_lock_;
  // Whether `appdata_` holds a reference; written under the lock only, so
  // that recycling a line need not take the lock when nothing is attached.
  mutable std::atomic<bool> appdata_attached_{false};
  mutable std::weak_ptr<void> appdata_;
};

// Test frameworks print lines through this.
void PrintTo(const Line& line, std::ostream* os);

}  // namespace surface
