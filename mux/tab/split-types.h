#pragma once

// The records of a tab's layout: split directions and sizes, split requests,
// and the positioned panes and dividers that the layout yields.

#include <cstdint>
#include <memory>
#include <string>

#include "mux/pane/pane-types.h"

namespace mux {

class Pane;

// Horizontal: the sides lie left and right of each other; Vertical: above
// and below.
enum class SplitDirection : std::uint8_t { Horizontal = 0, Vertical = 1 };

// The two sides of a split; a divider one cell thick lies between them.
struct SplitDirectionAndSize {
  SplitDirection direction = SplitDirection::Horizontal;
  TerminalSize first;   // left or top
  TerminalSize second;  // right or bottom

  std::size_t width() const;
  std::size_t height() const;
  // The whole split as one size, pixels from the first side's cell size.
  TerminalSize size() const;

  friend bool operator==(const SplitDirectionAndSize&, const SplitDirectionAndSize&) = default;
};

struct SplitSize {
  enum class Kind : std::uint8_t { Cells = 0, Percent = 1 };
  Kind kind = Kind::Percent;
  std::size_t value = 50;  // cells, or a percentage up to 255

  static SplitSize cells(std::size_t n) { return {Kind::Cells, n}; }
  static SplitSize percent(std::uint8_t p) { return {Kind::Percent, p}; }
};

struct SplitRequest {
  SplitDirection direction = SplitDirection::Horizontal;
  bool target_is_second = true;  // the new pane takes the right or bottom side
  bool top_level = false;        // split the whole tab
  SplitSize size;                // of the new pane's side
};

enum class PaneDirection : std::uint8_t {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  Next = 4,
  Prev = 5
};

struct PositionedPane {
  std::size_t index = 0;
  bool is_active = false;
  bool is_zoomed = false;
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  std::shared_ptr<Pane> pane;

  // "PositionedPane { index: 0, is_active: true, left: 0, top: 0, width: 80, height: 24, pane_id: 3
  // }"
  std::string debug_string() const;
};

struct PositionedSplit {
  std::size_t index = 0;
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t size = 0;
  SplitDirection direction = SplitDirection::Horizontal;
  friend bool operator==(const PositionedSplit&, const PositionedSplit&) = default;
};

namespace detail {
// Cells times a cell size, saturating at the largest value.
std::size_t saturating_mul(std::size_t cells, std::size_t cell);
// The divisor of a cell-size computation: a zero count counts as 1.
inline std::size_t at_least_one(std::size_t n) { return n == 0 ? 1 : n; }
}  // namespace detail

}  // namespace mux
