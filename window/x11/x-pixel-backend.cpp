/*
 * Sends a frame's changed box to the window as PutImage requests over the weakly held X
 * connection. The constructor makes the graphics context that present_pixels draws with and the
 * destructor frees it, each only while the connection exists.
 */
#include "window/x11/x-pixel-backend.h"

#include <algorithm>

#include "window/x11/x-connection.h"

namespace window::x11 {

XPixelBackend::XPixelBackend(egl::GlState state, std::weak_ptr<XConnection> connection,
                             xcb_window_t window, std::uint8_t depth)
    : state_(std::move(state)), connection_(std::move(connection)), window_(window), depth_(depth) {
  // If the connection is already gone, gc_ stays 0, which present_pixels reports as a lost
  // context.
  if (auto c = connection_.lock()) {
    gc_ = xcb_generate_id(c->conn());
    xcb_create_gc(c->conn(), gc_, window_, 0, nullptr);
  }
}

XPixelBackend::~XPixelBackend() {
  if (auto c = connection_.lock(); c && gc_ != 0) xcb_free_gc(c->conn(), gc_);
}

std::expected<void, egl::SwapBuffersError> XPixelBackend::present_pixels(
    const egl::FramePixels& pixels) const {
  auto c = connection_.lock();
  if (!c || gc_ == 0) return std::unexpected(egl::SwapBuffersError::ContextLost);
  if (pixels.width <= 0 || pixels.height <= 0) return {};
  xcb_connection_t* x = c->conn();
  // The limit counts 4-byte units and includes the request's 24-byte header.
  const std::size_t limit = std::size_t{xcb_get_maximum_request_length(x)} * 4 - 24;
  const auto row_bytes = static_cast<std::size_t>(pixels.width) * 4;
  // With a limit of 262116 bytes and a width of 1000, a row takes 4000 bytes and 65 rows fit. The
  // minimum of 1 keeps the loop advancing.
  const int rows_per_request = static_cast<int>(std::max<std::size_t>(1, limit / row_bytes));
  for (int row = 0; row < pixels.height; row += rows_per_request) {
    const int rows = std::min(rows_per_request, pixels.height - row);
    // Rows are packed without padding, so row r starts at pixel r × width.
    const auto* data = reinterpret_cast<const std::uint8_t*>(
        pixels.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(pixels.width));
    xcb_put_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(pixels.width),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(pixels.x),
                  static_cast<std::int16_t>(pixels.y + row), 0, depth_,
                  static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(rows)), data);
  }
  xcb_flush(x);
  // The puts are unchecked, so only a broken connection shows up here, not a rejected request.
  if (xcb_connection_has_error(x) != 0) return std::unexpected(egl::SwapBuffersError::ContextLost);
  return {};
}

}  // namespace window::x11
