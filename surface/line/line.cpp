/*
 * Builds, copies, moves and recycles lines and switches their cells between the compressed and the
 * plain form. Writers that need single cells expand the line first, and compression replaces the
 * storage again, so references into the old form end at each switch. Zones are computed on demand
 * and kept until a change empties them. The renderer's reference is the part shared between
 * threads: it is read and replaced under a spin lock, with an atomic flag beside it that tells
 * without the lock whether anything is attached.
 */
#include "surface/line/line.h"

#include <algorithm>
#include <limits>

#include "surface/line/spin-guard.h"

namespace surface {
namespace {

// Clamps instead of truncating: column 70000 becomes 65535, where a bare cast would give 4464.
std::uint16_t zone_column(std::size_t column) {
  return static_cast<std::uint16_t>(
      std::min<std::size_t>(column, std::numeric_limits<std::uint16_t>::max()));
}

// Compares owners instead of asking expired(): a reference to a dead object still holds its
// control block and has to count as attached until it is dropped.
bool holds_reference(const std::weak_ptr<void>& data) {
  return std::weak_ptr<void>().owner_before(data);
}

// A space with attributes of its own, such as a background colour, is not blank.
bool is_blank(const CellRef& c) {
  return c.str() == " " && c.attrs() == cell::CellAttributes::blank();
}

}  // namespace

Line::Line(std::uint64_t seqno)
    : cells_(ClusteredLine::with_text_capacity(kNewLineTextCapacity)), seqno_(seqno) {}

void Line::reset_to_new(std::uint64_t seqno, Line* entering) {
  if (auto* compressed = clustered()) {
    // A line cannot trade room with itself, and a plain `entering` has no compressed room to
    // trade.
    ClusteredLine* other = entering && entering != this ? entering->clustered() : nullptr;
    if (other) {
      compressed->reset(kNewLineTextCapacity, *other);
    } else {
      compressed->reset(kNewLineTextCapacity);
    }
  } else {
    cells_ = ClusteredLine::with_text_capacity(kNewLineTextCapacity);
  }
  // Assigning a fresh vector gives up the old buffer, which clear() would keep.
  zones_ = std::vector<ZoneRange>();
  seqno_ = seqno;
  bits_ = LineBits();
  // Another thread may attach data at any time; seeing nothing attached
  // (the flag changes under the lock only) is the same as clearing first.
  if (appdata_attached_.load(std::memory_order_acquire)) clear_appdata();
}

Line::Line(const Line& other)
    : cells_(other.cells_),
      zones_(other.zones_),
      seqno_(other.seqno_),
      bits_(other.bits_),
      appdata_(other.weak_appdata()) {
  // Relaxed is enough, since no other thread can see this line during construction.
  appdata_attached_.store(holds_reference(appdata_), std::memory_order_relaxed);
}

Line& Line::operator=(const Line& other) {
  if (this != &other) {
    cells_ = other.cells_;
    zones_ = other.zones_;
    seqno_ = other.seqno_;
    bits_ = other.bits_;
    // weak_appdata has released the other line's lock before store_appdata takes this one's. The
    // two are never held together, so no lock order is needed.
    store_appdata(other.weak_appdata());
  }
  return *this;
}

Line::Line(Line&& other) noexcept
    : cells_(std::move(other.cells_)),
      zones_(std::move(other.zones_)),
      seqno_(other.seqno_),
      bits_(other.bits_) {
  // Taking the reference clears the other line's, under its lock alone.
  detail::SpinGuard guard(other.appdata_lock_);
  // The move leaves the other slot empty, which is why its flag can be set to false under the same
  // lock.
  appdata_ = std::move(other.appdata_);
  appdata_attached_.store(holds_reference(appdata_), std::memory_order_relaxed);
  other.appdata_attached_.store(false, std::memory_order_release);
}

Line& Line::operator=(Line&& other) noexcept {
  if (this != &other) {
    cells_ = std::move(other.cells_);
    zones_ = std::move(other.zones_);
    seqno_ = other.seqno_;
    bits_ = other.bits_;
    // Carries the reference from one line to the other, so that neither lock is taken while the
    // other is held.
    std::weak_ptr<void> taken;
    {
      detail::SpinGuard guard(other.appdata_lock_);
      taken = std::move(other.appdata_);
      other.appdata_attached_.store(false, std::memory_order_release);
    }
    store_appdata(std::move(taken));
  }
  return *this;
}

std::weak_ptr<void> Line::weak_appdata() const {
  detail::SpinGuard guard(appdata_lock_);
  return appdata_;
}

void Line::store_appdata(std::weak_ptr<void> data) const {
  {
    detail::SpinGuard guard(appdata_lock_);
    appdata_.swap(data);
    // Recomputed under the lock so that flag and slot agree. The release store pairs with the
    // acquire load in reset_to_new.
    appdata_attached_.store(holds_reference(appdata_), std::memory_order_release);
  }
  // The old reference is released outside the lock.
}

void Line::set_appdata(const std::shared_ptr<void>& data) const { store_appdata(data); }

std::shared_ptr<void> Line::get_appdata() const {
  detail::SpinGuard guard(appdata_lock_);
  // Gives null when nothing is attached or the object is gone. Otherwise the returned pointer
  // keeps the object alive after the lock is released.
  return appdata_.lock();
}

void Line::clear_appdata() const { store_appdata({}); }

Line Line::with_width(std::size_t width, std::uint64_t seqno) {
  Line line;
  line.seqno_ = seqno;
  line.cells_ = VecStorage{std::vector<cell::Cell>(width)};
  return line;
}

Line Line::with_width_and_cell(std::size_t width, const cell::Cell& c, std::uint64_t seqno) {
  Line line;
  line.seqno_ = seqno;
  line.cells_ = VecStorage{std::vector<cell::Cell>(width, c)};
  return line;
}

Line Line::from_text(std::string_view text, const cell::CellAttributes& attrs, std::uint64_t seqno,
                     const cell::UnicodeVersion* version) {
  Line line;
  line.seqno_ = seqno;
  VecStorage storage;
  // One cell per byte is enough as long as no grapheme has more columns than bytes; a three-byte
  // ideograph of two columns needs two cells.
  storage.cells.reserve(text.size());
  cell::for_each_grapheme(text, [&](std::string_view grapheme) {
    cell::Cell c = cell::Cell::new_grapheme(grapheme, attrs, version);
    // Read before the cell is moved into the vector.
    const std::size_t width = c.width();
    storage.cells.push_back(std::move(c));
    for (std::size_t i = 1; i < width; ++i) {
      storage.cells.push_back(cell::Cell::new_grapheme(" ", attrs));
    }
  });
  line.cells_ = std::move(storage);
  return line;
}

Line Line::from_parts(LineStorage storage, std::vector<ZoneRange> zones, std::uint64_t seqno,
                      LineBits bits) {
  Line line;
  line.cells_ = std::move(storage);
  line.zones_ = std::move(zones);
  line.seqno_ = seqno;
  line.bits_ = bits;
  return line;
}

std::size_t Line::len() const {
  if (const auto* v = std::get_if<VecStorage>(&cells_)) return v->cells.size();
  return std::get<ClusteredLine>(cells_).len();
}

// Requires the compressed form, which make_vec checks. The cells are built in a local first,
// because assigning to `cells_` destroys the compressed line they come from.
VecStorage& Line::expand() {
  std::vector<cell::Cell> cells = std::get<ClusteredLine>(cells_).to_cells();
  cells_ = VecStorage{std::move(cells)};
  return std::get<VecStorage>(cells_);
}

std::span<cell::Cell> Line::cells_mut() { return make_vec().cells; }

// Requires the plain form. The compressed line is complete before it replaces `cells_`; after that
// `v` no longer refers to anything.
void Line::compress_plain() {
  VecStorage& v = std::get<VecStorage>(cells_);
  ClusteredLine compressed = ClusteredLine::from_cells(v.cells.size(), v.cells);
  compressed.compact(kNewLineTextCapacity);
  cells_ = std::move(compressed);
}

// Zones stay out of the comparison: they are a cache, and having asked one line for them must not
// make it differ from its twin.
bool operator==(const Line& a, const Line& b) {
  return a.seqno_ == b.seqno_ && a.bits_ == b.bits_ && a.cells_ == b.cells_;
}

const std::vector<ZoneRange>& Line::semantic_zones() {
  // An empty vector means not computed yet; changed() empties it to force a new pass.
  if (!zones_.empty()) return zones_;
  std::optional<std::size_t> last_non_blank;
  for (const CellRef& c : visible_cells()) {
    if (!is_blank(c)) last_non_blank = c.cell_index();
  }
  // Blanks after the last non-blank cell get no zone: "ls" followed by 78 blanks has limit 1 and
  // one zone from 0 to 1. A wholly blank line is covered over its full length instead.
  const std::size_t limit = last_non_blank ? *last_non_blank : len();

  std::optional<ZoneRange> open;
  for (const CellRef& c : visible_cells()) {
    if (c.cell_index() > limit) break;
    const cell::SemanticType type = c.attrs().semantic_type();
    const std::uint16_t column = zone_column(c.cell_index());
    // Neighbours of one type share a zone whose end is inclusive: types A, A, B give A from 0 to 1
    // and B from 2 to 2. The end is the first column of the zone's last cell, also when that cell
    // is wide.
    if (open && open->semantic_type == type) {
      open->range.end = column;
      continue;
    }
    if (open) zones_.push_back(*open);
    open = ZoneRange{type, {column, column}};
  }
  // The loop stores a zone only when the next one begins, so the last is stored here.
  if (open) zones_.push_back(*open);
  return zones_;
}

void Line::invalidate_link_scan(std::uint64_t seqno) {
  // Leaving early spares a compressed line without links the expansion in drop_implicit_links.
  if (!bits_.intersects(LineBits::SCANNED_IMPLICIT_HYPERLINKS |
                        LineBits::HAS_IMPLICIT_HYPERLINKS)) {
    return;
  }
  bits_.clear(LineBits::SCANNED_IMPLICIT_HYPERLINKS);
  if (bits_.contains(LineBits::HAS_IMPLICIT_HYPERLINKS)) drop_implicit_links(seqno);
}

void Line::drop_implicit_links(std::uint64_t seqno) {
  VecStorage& storage = make_vec();
  for (cell::Cell& c : storage.cells) {
    const cell::SharedHyperlink& link = c.attrs().hyperlink();
    // Explicit links stay; only those marked implicit are removed.
    if (!link || !link->implicit) continue;
    cell::CellAttributes attrs = c.attrs();
    attrs.set_hyperlink(nullptr);
    c = cell::Cell::new_grapheme(c.str(), std::move(attrs));
  }
  bits_.clear(LineBits::HAS_IMPLICIT_HYPERLINKS);
  // Cells have changed here, whereas clearing the scan flag alone leaves the sequence number as it
  // is.
  update_seqno(seqno);
}

VisibleCells Line::visible_cells() const {
  if (const auto* v = std::get_if<VecStorage>(&cells_)) {
    // The iterator views the vector in place, so the cells must not be changed or replaced while
    // it is in use.
    return VisibleCells(VisibleCellIterator(std::span<const cell::Cell>(v->cells)));
  }
  return VisibleCells(VisibleCellIterator(std::get<ClusteredLine>(cells_)));
}

}  // namespace surface
