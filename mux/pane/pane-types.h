#pragma once

// The records that travel through the Pane interface: ids, stable row
// numbers, cursor and dimension reports, search patterns and results, and the
// small enumerations of its operations.

#include <cstdint>
#include <string>
#include <variant>

#include "surface/change/change.h"
#include "term/screen/terminal-size.h"

namespace mux {

using PaneId = std::uint64_t;
using DomainId = std::uint64_t;
using TabId = std::uint64_t;
using WindowId = std::uint64_t;
// Shared with the terminal, which defines it until both are reshaped.
using TerminalSize = term::TerminalSize;

// A row number that stays attached to its line while output scrolls.
using StableRowIndex = std::int64_t;
using SequenceNo = std::uint64_t;

// Rows from `start` up to but not including `end`.
struct RowRange {
  StableRowIndex start = 0;
  StableRowIndex end = 0;
};

struct StableCursorPosition {
  std::size_t x = 0;
  StableRowIndex y = 0;
  surface::CursorShape shape = surface::CursorShape::Default;
  surface::CursorVisibility visibility = surface::CursorVisibility::Visible;
  friend bool operator==(const StableCursorPosition&, const StableCursorPosition&) = default;
};

struct RenderableDimensions {
  std::size_t cols = 0;
  std::size_t viewport_rows = 0;
  std::size_t scrollback_rows = 0;  // all kept lines, screen included
  StableRowIndex physical_top = 0;
  StableRowIndex scrollback_top = 0;
  std::uint32_t dpi = 0;
  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  bool reverse_video = false;
};

// What a search looks for; the default is an empty case-sensitive string.
struct Pattern {
  enum class Kind : std::uint8_t {
    CaseSensitiveString,
    CaseInSensitiveString,
    CaseSmartString,
    Regex
  };
  Kind kind = Kind::CaseSensitiveString;
  std::string text;
};

struct SearchResult {
  StableRowIndex start_y = 0;
  std::size_t start_x = 0;
  StableRowIndex end_y = 0;
  std::size_t end_x = 0;
  std::size_t match_id = 0;  // equal ids mark the same matched text
  friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

enum class PerformAssignmentResult : std::uint8_t {
  Unhandled = 0,
  Handled = 1,
  BlockAssignment = 2
};

enum class CachePolicy : std::uint8_t { FetchNow = 0, AllowCached = 1 };

// Passed through unchanged from the window, tab or GUI; only 0 has a meaning
// that panes test.
using CloseReason = std::uint32_t;

enum class ScrollbackEraseMode : std::uint8_t { ScrollbackOnly, ScrollbackAndViewport };

}  // namespace mux
