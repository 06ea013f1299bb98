#pragma once

// The OpenGL context a window hands to the renderer, over a back end that
// owns the real surface and context (the window's EGL state on both window
// systems). The renderer asks it for GL entry points by name, makes it
// current, and draws one frame at a time: a frame is finished once, by
// swapping the buffers.
//
//   auto context = co_await window.enable_opengl();
//   GlFrame frame = (*context)->begin_frame();
//   ... draw ...
//   window.finish_frame(frame);

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace window::egl {

// A box of a frame's pixels for a back end that puts them on the window
// itself: x and y of its top-left corner in window pixels, rows from the top,
// each pixel 0xAARRGGBB.
struct FramePixels {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Why a swap did not present the frame; the renderer rebuilds everything
// after a lost context.
enum class SwapBuffersError { ContextLost, AlreadySwapped };
// "the OpenGL context was lost", "the frame's buffers were already swapped".
std::string_view swap_buffers_error_text(SwapBuffersError error);

class GlBackend {
 public:
  virtual ~GlBackend() = default;
  virtual std::expected<void, SwapBuffersError> swap_buffers() const = 0;
  // Presents the frame telling that only `damage` changed (x, y, width,
  // height from the bottom-left corner); a back end without the means
  // presents the whole frame.
  virtual std::expected<void, SwapBuffersError> swap_buffers_with_damage(
      const std::array<std::int32_t, 4>& damage) const {
    (void)damage;
    return swap_buffers();
  }
  // Whether the back end can put a frame's pixels on the window itself
  // (`present_pixels`) in place of a swap: where the swap sends the whole
  // frame to the display, sending only what changed costs far less.
  virtual bool presents_pixels() const { return false; }
  // Shows `pixels` where they belong and leaves the rest of the window as
  // it was; a back end without the means swaps.
  virtual std::expected<void, SwapBuffersError> present_pixels(const FramePixels& pixels) const {
    (void)pixels;
    return swap_buffers();
  }
  // For a window shown only through present_pixels from now on: lets go of
  // what a swap needs (the surface's back and depth buffers, each the size
  // of the window). False, keeping them, where the back end cannot.
  virtual bool release_swap_buffers() const { return false; }
  // Null when the driver does not know the name.
  virtual void* get_proc_address(std::string_view name) const = 0;
  // Width and height of the drawable; 0 where the driver cannot say.
  virtual std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const = 0;
  virtual bool is_current() const = 0;
  // A failure is logged; drawing goes on as if the context were current.
  virtual void make_current() const = 0;
  // What a warm-up made in the context before the window took it
  // (set_context_warm_up), once; null otherwise.
  virtual std::shared_ptr<void> take_prepared() const { return nullptr; }
};

class GlFrame;

class GlContext : public std::enable_shared_from_this<GlContext> {
 public:
  explicit GlContext(std::shared_ptr<const GlBackend> backend) : backend_(std::move(backend)) {}

  void* get_proc_address(std::string_view name) const { return backend_->get_proc_address(name); }
  std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const {
    return backend_->framebuffer_dimensions();
  }
  bool is_current() const { return backend_->is_current(); }
  std::shared_ptr<void> take_prepared() const { return backend_->take_prepared(); }
  // Makes the context current, then starts a frame on it.
  GlFrame begin_frame() const;
  const GlBackend& backend() const { return *backend_; }

 private:
  std::shared_ptr<const GlBackend> backend_;
};

class GlFrame {
 public:
  explicit GlFrame(std::shared_ptr<const GlBackend> backend) : backend_(std::move(backend)) {}

  // Presents the frame; a second call is AlreadySwapped and sends nothing.
  std::expected<void, SwapBuffersError> finish();
  bool finished() const { return finished_; }
  // Only this part of the frame differs from the last one presented (x, y,
  // width, height from the bottom-left corner).
  void set_damage(const std::array<std::int32_t, 4>& damage) { damage_ = damage; }
  // The frame is presented as these pixels (GlBackend::present_pixels), not
  // swapped; they must stay until `finish`.
  void set_pixels(const FramePixels* pixels) { pixels_ = pixels; }

 private:
  std::shared_ptr<const GlBackend> backend_;
  bool finished_ = false;
  std::optional<std::array<std::int32_t, 4>> damage_;
  const FramePixels* pixels_ = nullptr;
};

}  // namespace window::egl
