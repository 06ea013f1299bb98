/*
 * Represents one window operation as a value: Window wraps a variant of small structs, many of
 * them without fields because the type alone says what is asked. The place of a struct in the
 * variant doubles as its numeric code, so the order of that list must not change by accident. Code
 * that reads a Window branches on code() or asks get<T>() for the struct it expects. Equality is
 * defaulted at each level and so reaches down to the fields.
 */
#pragma once

// Window manipulation, window reports and the rectangular-area checksum.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "escape-parser/csi/cursor.h"

namespace escape_parser::csi {

// Has no default constructor: a Window is made from one of its alternatives or from another
// Window.
class Window {
 public:
  struct DeIconify {
    // Needed even without fields: comparing two variants uses the == of the alternative they hold,
    // so Window could not be compared if one struct lacked it.
    bool operator==(const DeIconify&) const = default;
  };
  struct Iconify {
    bool operator==(const Iconify&) const = default;
  };
  struct MoveWindow {
    // A coordinate that is not set is 0 here, unlike the optional sizes below, where an absent
    // value can be told from 0.
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const MoveWindow&) const = default;
  };
  struct ResizeWindowPixels {
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    bool operator==(const ResizeWindowPixels&) const = default;
  };
  struct RaiseWindow {
    bool operator==(const RaiseWindow&) const = default;
  };
  struct LowerWindow {
    bool operator==(const LowerWindow&) const = default;
  };
  struct RefreshWindow {
    bool operator==(const RefreshWindow&) const = default;
  };
  // Has the same fields as ResizeWindowPixels but is a type of its own, so the unit is part of the
  // type, and get<T>() can tell the two apart.
  struct ResizeWindowCells {
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    bool operator==(const ResizeWindowCells&) const = default;
  };
  struct RestoreMaximizedWindow {
    bool operator==(const RestoreMaximizedWindow&) const = default;
  };
  struct MaximizeWindow {
    bool operator==(const MaximizeWindow&) const = default;
  };
  struct MaximizeWindowVertically {
    bool operator==(const MaximizeWindowVertically&) const = default;
  };
  struct MaximizeWindowHorizontally {
    bool operator==(const MaximizeWindowHorizontally&) const = default;
  };
  struct UndoFullScreenMode {
    bool operator==(const UndoFullScreenMode&) const = default;
  };
  struct ChangeToFullScreenMode {
    bool operator==(const ChangeToFullScreenMode&) const = default;
  };
  struct ToggleFullScreen {
    bool operator==(const ToggleFullScreen&) const = default;
  };
  struct ReportWindowState {
    bool operator==(const ReportWindowState&) const = default;
  };
  struct ReportWindowPosition {
    bool operator==(const ReportWindowPosition&) const = default;
  };
  struct ReportTextAreaPosition {
    bool operator==(const ReportTextAreaPosition&) const = default;
  };
  struct ReportTextAreaSizePixels {
    bool operator==(const ReportTextAreaSizePixels&) const = default;
  };
  struct ReportWindowSizePixels {
    bool operator==(const ReportWindowSizePixels&) const = default;
  };
  struct ReportScreenSizePixels {
    bool operator==(const ReportScreenSizePixels&) const = default;
  };
  struct ReportCellSizePixels {
    bool operator==(const ReportCellSizePixels&) const = default;
  };
  struct ReportCellSizePixelsResponse {
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    bool operator==(const ReportCellSizePixelsResponse&) const = default;
  };
  struct ReportTextAreaSizeCells {
    bool operator==(const ReportTextAreaSizeCells&) const = default;
  };
  struct ReportScreenSizeCells {
    bool operator==(const ReportScreenSizeCells&) const = default;
  };
  struct ReportIconLabel {
    bool operator==(const ReportIconLabel&) const = default;
  };
  struct ReportWindowTitle {
    bool operator==(const ReportWindowTitle&) const = default;
  };
  struct PushIconAndWindowTitle {
    bool operator==(const PushIconAndWindowTitle&) const = default;
  };
  struct PushIconTitle {
    bool operator==(const PushIconTitle&) const = default;
  };
  struct PushWindowTitle {
    bool operator==(const PushWindowTitle&) const = default;
  };
  struct PopIconAndWindowTitle {
    bool operator==(const PopIconAndWindowTitle&) const = default;
  };
  struct PopIconTitle {
    bool operator==(const PopIconTitle&) const = default;
  };
  struct PopWindowTitle {
    bool operator==(const PopWindowTitle&) const = default;
  };
  struct ChecksumRectangularArea {
    std::int64_t request_id = 0;
    std::int64_t page_number = 0;
    // Brace initialisation goes by position: top and left come before bottom and right, so the row
    // precedes the column in each corner.
    OneBased top;
    OneBased left;
    OneBased bottom;
    OneBased right;
    bool operator==(const ChecksumRectangularArea&) const = default;
  };

  // In code order 0 to 33.
  using Variant = std::variant<
      DeIconify, Iconify, MoveWindow, ResizeWindowPixels, RaiseWindow, LowerWindow, RefreshWindow,
      ResizeWindowCells, RestoreMaximizedWindow, MaximizeWindow, MaximizeWindowVertically,
      MaximizeWindowHorizontally, UndoFullScreenMode, ChangeToFullScreenMode, ToggleFullScreen,
      ReportWindowState, ReportWindowPosition, ReportTextAreaPosition, ReportTextAreaSizePixels,
      ReportWindowSizePixels, ReportScreenSizePixels, ReportCellSizePixels,
      ReportCellSizePixelsResponse, ReportTextAreaSizeCells, ReportScreenSizeCells, ReportIconLabel,
      ReportWindowTitle, PushIconAndWindowTitle, PushIconTitle, PushWindowTitle,
      PopIconAndWindowTitle, PopIconTitle, PopWindowTitle, ChecksumRectangularArea>;

  // Not explicit, so a MoveWindow can be passed where a Window is wanted; a ready Variant is
  // accepted too. Window itself is excluded, which leaves copying and moving to the implicit
  // constructors.
  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Window>)Window(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is a Window

  // The index in Variant: DeIconify is 0, MoveWindow 2, ChecksumRectangularArea 33. It is not the
  // number sent in the sequence, where xterm uses 3 for moving a window.
  std::size_t code() const { return value.index(); }
  template <class T>
  const T* get() const {
    // Null when another alternative is held. The pointer refers into this Window, so it must not
    // outlive it or an assignment that changes the alternative.
    return std::get_if<T>(&value);
  }

  std::string debug_string() const;
  bool operator==(const Window&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
