#pragma once

// The pointer cursors of one X11 window: which theme and size its images
// come from, the X cursors already built for it, and the one applied. A
// shape is looked up in the Xcursor theme and built as an ARGB cursor with
// RENDER; when no themed image can be had, the server's core cursor font
// gives a glyph cursor. None hides the pointer with a blank cursor. GUI
// thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "window/common/mouse-cursor.h"
#include "window/common/window-config.h"
#include "window/x11/cursor-theme.h"
#include "window/x11/xcursor-file.h"

namespace window::x11 {

class XConnection;

// The glyph of the core cursor font for a shape; 132 (the arrow) for none.
std::uint16_t core_cursor_glyph(std::optional<MouseCursor> cursor);
// An unsigned decimal number with an optional leading "+"; none otherwise.
std::optional<std::uint32_t> parse_cursor_number(std::string_view text);

// An X cursor id, freed when the handle goes while the connection exists.
class CursorHandle {
 public:
  CursorHandle(std::weak_ptr<XConnection> connection, std::uint32_t id)
      : connection_(std::move(connection)), id_(id) {}
  ~CursorHandle();
  CursorHandle(const CursorHandle&) = delete;
  CursorHandle& operator=(const CursorHandle&) = delete;
  std::uint32_t id() const { return id_; }

 private:
  std::weak_ptr<XConnection> connection_;
  std::uint32_t id_;
};

class XCursorState {
 public:
  // The settings of a new window: ARGB support (RENDER 0.5 or later), the
  // size (`xcursor_size`, $XCURSOR_SIZE, the "Xcursor.size" resource, the
  // "Xft.dpi" resource × 16 / 72, else 24), the theme (`xcursor_theme`,
  // the "Xcursor.theme" resource), the ARGB picture format, the search path.
  static std::unique_ptr<XCursorState> create(const std::shared_ptr<XConnection>& connection,
                                              const WindowConfig& config, const EnvLookup& env);

  // Applies the shape to `window`; the same shape as before sends nothing.
  // A failed ChangeWindowAttributes is the error, with the context "set_cursor".
  errors::Result<void> set_cursor(xcb_window_t window, std::optional<MouseCursor> cursor);

  const std::vector<std::string>& icon_path() const { return icon_path_; }
  const std::optional<std::string>& theme() const { return theme_; }
  std::optional<std::uint32_t> size() const { return size_; }
  std::optional<std::uint32_t> pict_format() const { return pict_format_; }

 private:
  XCursorState() = default;
  static int key(std::optional<MouseCursor> cursor) {
    return cursor ? static_cast<int>(*cursor) : -1;
  }
  // A themed cursor, or the blank one for none; none: use the core font.
  std::optional<std::uint32_t> load_cursor(XConnection& connection,
                                           std::optional<MouseCursor> cursor);
  std::optional<std::uint32_t> load_blank_cursor(XConnection& connection);
  errors::Result<std::uint32_t> cursor_from_image(XConnection& connection,
                                                  const XcursorImage& image);

  std::vector<std::string> icon_path_;
  std::optional<std::string> theme_;
  std::optional<std::uint32_t> size_;
  std::optional<std::uint32_t> pict_format_;
  std::map<int, std::unique_ptr<CursorHandle>> cache_;
  std::weak_ptr<XConnection> connection_;
  std::optional<MouseCursor> current_;
};

}  // namespace window::x11
