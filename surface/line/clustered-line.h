#pragma once

// The compressed form of a line for the scrollback: the text of all cells in
// one string, runs of equal attributes, and a bit set that marks the columns
// of double-width cells (absent while the line has none). The runs are open
// while the line is written and packed once it is compacted for the
// scrollback (surface/line/cluster-runs.h); a write to a packed line opens
// them again. Nothing read from the line depends on the layout.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell/cell.h"
#include "surface/line/bit-set.h"
#include "surface/line/cluster-runs.h"
#include "surface/line/simple-run.h"
#include "surface/line/text-buffer.h"

namespace surface {

// One cell decoded from a clustered line.
struct ClusteredCell {
  std::string_view text;  // one extended grapheme cluster
  std::size_t column = 0;
  std::size_t width = 1;  // 1, or 2 when the column is marked double-wide
  const cell::CellAttributes* attrs = nullptr;
};

class ClusteredLine {
 public:
  ClusteredLine() = default;
  ClusteredLine(const ClusteredLine& other);
  ClusteredLine& operator=(const ClusteredLine& other);
  ClusteredLine(ClusteredLine&& other) noexcept;
  ClusteredLine& operator=(ClusteredLine&& other) noexcept;
  ~ClusteredLine() { drop_runs(); }

  // An empty line whose text has room for `capacity` bytes.
  static ClusteredLine with_text_capacity(std::size_t capacity);
  // Builds from the visible cells of a plain cell vector; `hint` (the number
  // of columns) sizes the double-width bit set.
  static ClusteredLine from_cells(std::size_t hint, std::span<const cell::Cell> cells);
  // Builds from the decoded fields, as they travel; nothing is checked here.
  static ClusteredLine from_parts(std::string_view text, std::unique_ptr<BitSet> is_double_wide,
                                  std::vector<Cluster> clusters, std::uint32_t len,
                                  std::uint8_t last_cell_width);

  // Becomes with_text_capacity(text_capacity), keeping the room of the text
  // and of the runs for the next contents.
  void reset(std::size_t text_capacity) {
    // Inline: a scrolling screen resets a line per line feed.
    text_.clear();
    if (text_.capacity() < text_capacity) text_.reserve(text_capacity);
    if (is_double_wide_) keep_spare_wide_set(std::move(is_double_wide_));
    if (packed()) [[unlikely]] {
      set_open_runs({});
    } else {
      runs_.open.clear();
    }
    form_ = Form::Open;
    len_ = 0;
    last_cell_width_ = 0;
  }
  // reset(text_capacity) for a line that leaves the scrollback while
  // `entering` enters it: first, where this line's room for the text or the
  // runs is smaller than that of `entering` yet holds its contents, the two
  // trade that room. The room `entering` keeps in the scrollback shrinks, and
  // this line starts with more, instead of one line giving room back
  // (trim_excess) and the other allocating it again as it grows. Runs of
  // `entering` worth packing are packed here, and this line may take the
  // room they leave.
  void reset(std::size_t text_capacity, ClusteredLine& entering);
  // Gives back room beyond what a line grown from with_text_capacity(
  // text_capacity) by doubling could hold, so that a reset line costs no
  // more memory than a new one once its contents are known.
  void trim_excess(std::size_t text_capacity) {
    trim_text_excess(text_capacity);
    if (!packed()) trim_run_excess();
  }
  // trim_excess, and the runs take the packed layout where attributes
  // repeat: the form of a line in the scrollback.
  void compact(std::size_t text_capacity) {
    // Inline: every line that enters the scrollback comes here, and most
    // have a run or two.
    trim_text_excess(text_capacity);
    if (worth_packing()) {
      compact_runs();
    } else if (!packed()) {
      trim_run_excess();
    }
  }

  std::vector<cell::Cell> to_cells() const;
  void push_cell(const cell::Cell& c);
  void push_grapheme(std::string_view text, std::size_t width, const cell::CellAttributes& attrs);
  // The same as push_grapheme for each byte with width 1.
  void push_ascii_run(std::string_view ascii, const cell::CellAttributes& attrs);
  // push_ascii_run of one byte: coloured output changes the pen per cell.
  void push_ascii_char(char byte, const cell::CellAttributes& attrs);
  // The same as push_grapheme for each character of a simple run
  // (surface/line/simple-run.h) of `columns` columns, at most
  // WideMarks::kColumns, whose wide columns are `marks`.
  void push_simple_run(std::string_view run, std::size_t columns, const WideMarks& marks,
                       const cell::CellAttributes& attrs);
  bool trim_trailing_blanks();
  void mark_last_cell_wrapped(bool wrapped);

  std::string_view text() const { return text_.view(); }
  std::size_t text_capacity() const { return text_.capacity(); }
  const BitSet* is_double_wide() const { return is_double_wide_.get(); }
  ClusterList clusters() const {
    return packed() ? runs_.packed.list() : ClusterList(runs_.open);
  }
  bool is_packed() const { return packed(); }
  // Room for runs in the open layout (none while packed).
  std::size_t run_capacity() const { return packed() ? 0 : runs_.open.capacity(); }
  std::uint32_t len() const { return len_; }
  std::uint8_t last_cell_width() const { return last_cell_width_; }
  bool is_wide_column(std::size_t column) const {
    return is_double_wide_ && is_double_wide_->contains(column);
  }

  friend bool operator==(const ClusteredLine& a, const ClusteredLine& b);

 private:
  // Marks the wide columns of a simple run appended at the end, before the
  // length moves past it.
  void mark_wide_columns(const WideMarks& marks, std::size_t columns);
  // Appends a run of attributes to the open runs.
  void append_cluster(std::uint16_t width, const cell::CellAttributes& attrs) {
    std::vector<Cluster>& runs = runs_.open;
    if (!runs.empty() && runs.size() == runs.capacity()) grow_clusters();
    runs.emplace_back(width, attrs);
  }
  void grow_clusters();
  // Open: written to, or not yet compacted. Packed: compacted, with
  // attributes that repeat. KeptOpen: compacted, but nothing repeats
  // enough to pack, which is not looked for again until the next write.
  enum class Form : std::uint8_t { Open, Packed, KeptOpen };
  bool packed() const { return form_ == Form::Packed; }
  // The open runs, opening packed ones first: every write goes through this.
  std::vector<Cluster>& open_runs() {
    if (form_ != Form::Open) [[unlikely]] reopen();
    return runs_.open;
  }
  void reopen();
  // Open runs that packing may shrink: two runs (a line and its wrapped
  // mark, say) would share nothing.
  bool worth_packing() const { return form_ == Form::Open && runs_.open.size() >= 3; }
  // Packs runs worth packing; `emptied` takes the vector that held them
  // (its attributes moved out). Runs it declines stay open until written.
  bool try_pack(std::vector<Cluster>& emptied);
  void compact_runs();
  void set_open_runs(std::vector<Cluster> runs);
  void drop_runs() {
    if (packed()) {
      runs_.packed.~PackedClusters();
    } else {
      runs_.open.~vector();
    }
  }
  void trim_text_excess(std::size_t text_capacity) {
    if (text_.capacity() > std::max(text_capacity, 2 * text_.size())) {
      text_.shrink_to(std::max(text_capacity, text_.size()));
    }
  }
  void trim_run_excess() {
    // Room not grown by doubling (grow_clusters) may stay only where
    // doubling would have given as much.
    std::vector<Cluster>& open = runs_.open;
    const std::size_t runs = open.size();
    const std::size_t room = open.capacity();
    const bool doubled = (room & (room - 1)) == 0;
    if (room > 2 * runs || (!doubled && room > std::bit_ceil(runs))) open.shrink_to_fit();
  }
  // Keeps the set of a reset line for the next line that gains a wide cell.
  static void keep_spare_wide_set(std::unique_ptr<BitSet> set);

  TextBuffer text_;
  std::unique_ptr<BitSet> is_double_wide_;
  // Open or packed, as `form_` says: one or the other, so that the line
  // is no larger than with one layout.
  union Runs {
    Runs() : open() {}
    ~Runs() {}
    std::vector<Cluster> open;
    PackedClusters packed;
  } runs_;
  std::uint32_t len_ = 0;
  std::uint8_t last_cell_width_ = 0;  // 0: not recorded
  Form form_ = Form::Open;
};

// Walks the cells of a clustered line without expanding it.
class ClusteredCellCursor {
 public:
  explicit ClusteredCellCursor(const ClusteredLine& line)
      : line_(&line), runs_(line.clusters()) {}
  // The next cell, or false when the graphemes or the clusters run out.
  bool next(ClusteredCell& out);

 private:
  const ClusteredLine* line_;
  ClusterList runs_;
  std::size_t pos_ = 0;
  std::size_t column_ = 0;
  std::size_t cluster_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace surface
