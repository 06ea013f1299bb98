/*
 * Draws a window's title bar and resize margins on subsurfaces and turns pointer events there into
 * hover changes and actions. Setters and pointer handlers store what changed and raise a dirty
 * flag; no drawing is sent until `refresh` compares the new layout with what each surface last
 * showed. A part that needs drawing gets a fresh shared-memory buffer, which is painted, attached
 * and committed. The frame owns that buffer until the compositor's release event leads to
 * `release`, so Wayland events must keep being dispatched or old buffers pile up.
 */
#include "window/wayland-frame/csd-frame.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "logging/log.h"
#include "window/log-targets.h"
#include "window/wayland-frame/frame-paint.h"

namespace window::wayland_frame {

// A buffer in memory of its own, which the compositor reads until it
// releases the buffer.
struct CsdFrame::Canvas {
  CsdFrame* owner = nullptr;
  wl_buffer* buffer = nullptr;
  std::uint8_t* pixels = nullptr;
  std::size_t bytes = 0;
  std::int32_t stride = 0;

  // Works on a half-built canvas too, as both pointers stay null until their step is done.
  ~Canvas() {
    if (pixels != nullptr) ::munmap(pixels, bytes);
    if (buffer != nullptr) wl_buffer_destroy(buffer);
  }
};

namespace {

std::size_t index_of(FramePart part) { return static_cast<std::size_t>(part); }

void buffer_release(void* data, wl_buffer*) {
  auto* canvas = static_cast<CsdFrame::Canvas*>(data);
  // Destroys the canvas, so neither it nor its buffer may be used after this call.
  canvas->owner->release(canvas);
}
const wl_buffer_listener kBufferListener = {buffer_release};

errors::Result<std::unique_ptr<CsdFrame::Canvas>> make_canvas(CsdFrame* owner, wl_shm* shm,
                                                              std::int32_t width,
                                                              std::int32_t height) {
  auto canvas = std::make_unique<CsdFrame::Canvas>();
  canvas->owner = owner;
  // Four bytes a pixel: 200 by 60 gives a stride of 800 and 48000 bytes.
  canvas->stride = width * 4;
  canvas->bytes = static_cast<std::size_t>(canvas->stride) * static_cast<std::size_t>(height);
  const int fd = ::memfd_create("tondrel-wayland-frame", MFD_CLOEXEC);
  if (fd < 0) return errors::failf("memfd_create: {}", std::strerror(errno));
  if (::ftruncate(fd, static_cast<off_t>(canvas->bytes)) != 0) {
    // Saved first because `close` may change errno.
    const int err = errno;
    ::close(fd);
    return errors::failf("sizing the frame's buffer: {}", std::strerror(err));
  }
  // Shared, so that the compositor sees what is painted through this mapping.
  void* map = ::mmap(nullptr, canvas->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    const int err = errno;
    ::close(fd);
    return errors::failf("mapping the frame's buffer: {}", std::strerror(err));
  }
  canvas->pixels = static_cast<std::uint8_t*>(map);
  // The request takes its own duplicate of the descriptor, so ours can be closed right after.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(canvas->bytes));
  ::close(fd);
  canvas->buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, canvas->stride, WL_SHM_FORMAT_ARGB8888);
  // The buffer keeps the pool's memory alive by itself.
  wl_shm_pool_destroy(pool);
  // The listener holds the canvas's heap address, which stays the same when the unique_ptr is
  // moved into `canvases_`.
  wl_buffer_add_listener(canvas->buffer, &kBufferListener, canvas.get());
  return canvas;
}

}  // namespace

errors::Result<std::unique_ptr<CsdFrame>> CsdFrame::create(wl_compositor* compositor,
                                                           wl_subcompositor* subcompositor,
                                                           wl_shm* shm, wl_surface* parent) {
  if (compositor == nullptr || subcompositor == nullptr || shm == nullptr || parent == nullptr) {
    return errors::fail("the frame needs the compositor, the subcompositor and shared memory");
  }
  std::unique_ptr<CsdFrame> frame(new CsdFrame(shm, parent));
  // An early return drops `frame`, whose destructor destroys the surfaces made so far and skips
  // the null ones.
  for (Surface& s : frame->surfaces_) {
    s.surface = wl_compositor_create_surface(compositor);
    if (s.surface == nullptr) return errors::fail("wl_compositor.create_surface failed");
    s.subsurface = wl_subcompositor_get_subsurface(subcompositor, s.surface, parent);
    if (s.subsurface == nullptr) return errors::fail("wl_subcompositor.get_subsurface failed");
    // Hover feedback must not wait for the terminal's next frame.
    wl_subsurface_set_desync(s.subsurface);
  }
  return frame;
}

CsdFrame::CsdFrame(wl_shm* shm, wl_surface* parent) : shm_(shm), parent_(parent) {}

void CsdFrame::release(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const auto& c) { return c.get() == canvas; });
}

CsdFrame::~CsdFrame() {
  canvases_.clear();
  for (Surface& s : surfaces_) {
    if (s.subsurface != nullptr) wl_subsurface_destroy(s.subsurface);
    if (s.surface != nullptr) wl_surface_destroy(s.surface);
  }
}

void CsdFrame::show() {
  if (shown_) return;
  shown_ = true;
  dirty_ = true;
}

void CsdFrame::hide() {
  if (!shown_) return;
  shown_ = false;
  // Forgets the pointer, so that a later `show` does not start with an old hover.
  input_.leave();
  dirty_ = true;
}

void CsdFrame::set_content_size(std::int32_t width, std::int32_t height) {
  // Clamped before the comparison, so a repeated 0 counts as the same 1 and changes nothing.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  dirty_ = true;
}

void CsdFrame::set_state(bool maximized, bool fullscreen, bool active) {
  if (maximized == maximized_ && fullscreen == fullscreen_ && active == active_) return;
  maximized_ = maximized;
  fullscreen_ = fullscreen;
  active_ = active;
  dirty_ = true;
}

void CsdFrame::set_capabilities(FrameCapabilities capabilities) {
  if (capabilities == capabilities_) return;
  capabilities_ = capabilities;
  dirty_ = true;
}

void CsdFrame::set_resizable(bool resizable) {
  if (resizable == resizable_) return;
  resizable_ = resizable;
  dirty_ = true;
}

void CsdFrame::set_title(std::string_view title) {
  if (title == title_) return;
  title_ = std::string(title);
  dirty_ = true;
}

void CsdFrame::set_style(const WindowFrameStyle& style) {
  if (style == style_) return;
  style_ = style;
  metrics_ = FrameMetrics::for_font(style.font_size_points);
  dirty_ = true;
}

void CsdFrame::set_scale(std::int32_t scale) {
  scale = std::max(scale, 1);
  if (scale == scale_) return;
  scale_ = scale;
  dirty_ = true;
}

// Computed anew from the current fields, so it may be ahead of what is on screen until the next
// `refresh`.
FrameLayout CsdFrame::layout() const {
  return FrameLayout(width_, height_, metrics_, capabilities_, margins_active());
}

FrameRect CsdFrame::window_geometry() const {
  if (!visible()) return {0, 0, width_, height_};
  return layout().window_geometry();
}

std::pair<std::int32_t, std::int32_t> CsdFrame::content_size_for(std::int32_t width,
                                                                 std::int32_t height) const {
  if (!visible()) return {std::max(width, 1), std::max(height, 1)};
  // Qualified because the bare name would find this member function.
  return wayland_frame::content_size_for(width, height, metrics_);
}

std::optional<FramePart> CsdFrame::part_of(const wl_surface* surface) const {
  for (FramePart part : kFrameParts) {
    if (surfaces_[index_of(part)].surface == surface) return part;
  }
  return std::nullopt;
}

MouseCursor CsdFrame::pointer_motion(FramePart part, double x, double y) {
  const FrameRect& placed = surfaces_[index_of(part)].placed;
  // Adds the surface's last drawn position to get coordinates of the parent surface: on a part
  // placed at (0, -30), a pointer at (5, 12) is at (5, -18).
  if (input_.motion(layout(), x + placed.x, y + placed.y)) dirty_ = true;
  return cursor_for(input_.hovered());
}

void CsdFrame::pointer_leave() {
  if (input_.leave()) dirty_ = true;
}

std::optional<FrameAction> CsdFrame::pointer_button(std::uint32_t code, bool pressed,
                                                    std::uint32_t time_ms) {
  auto action = input_.button(layout(), code, pressed, time_ms, maximized_);
  dirty_ = true;
  return action;
}

errors::Result<void> CsdFrame::draw(FramePart part, Surface& s, const FrameRect& rect) {
  // `rect` is in surface units and the buffer in pixels: 100 by 30 at scale 2 takes 200 by 60.
  auto canvas = make_canvas(this, shm_, rect.width * scale_, rect.height * scale_);
  if (!canvas) return std::unexpected(std::move(canvas.error()));
  if (part == FramePart::Title) {
    TitleBarLook look;
    look.title = title_;
    look.active = active_;
    look.maximized = maximized_;
    if (input_.hovered().kind == FrameHit::Kind::Button) look.hovered = input_.hovered().button;
    paint_title_bar((*canvas)->pixels, (*canvas)->stride, layout(), scale_, style_, look, *fonts_);
  } else {
    // The margins only catch the pointer.
    std::memset((*canvas)->pixels, 0, (*canvas)->bytes);
  }
  wl_surface_set_buffer_scale(s.surface, scale_);
  wl_surface_attach(s.surface, (*canvas)->buffer, 0, 0);
  // Damage is given in surface units, hence without the scale.
  wl_surface_damage(s.surface, 0, 0, rect.width, rect.height);
  wl_surface_commit(s.surface);
  // Kept from here on until its release event; earlier buffers of the same surface may still be in
  // the list.
  canvases_.push_back(std::move(*canvas));
  return {};
}

void CsdFrame::refresh() {
  if (!dirty_) return;
  // Cleared before drawing, so that a failure below can raise it again.
  dirty_ = false;
  const FrameLayout now = layout();
  for (FramePart part : kFrameParts) {
    Surface& s = surfaces_[index_of(part)];
    const FrameRect rect = now.part(part);
    const bool wanted = visible() && !rect.empty();
    if (!wanted) {
      if (s.mapped) {
        // Committing a null buffer unmaps the surface; `mapped` keeps this from being repeated at
        // later refreshes.
        wl_surface_attach(s.surface, nullptr, 0, 0);
        wl_surface_commit(s.surface);
        s.mapped = false;
      }
      continue;
    }
    // The margins look the same at any size: drawn again only when moved.
    const bool redraw =
        part == FramePart::Title || !s.mapped || s.placed != rect || s.scale != scale_;
    if (s.placed.x != rect.x || s.placed.y != rect.y || !s.mapped) {
      // The position takes effect with the parent surface's next commit, even for a desynchronised
      // subsurface, so the window has to commit its own surface too.
      wl_subsurface_set_position(s.subsurface, rect.x, rect.y);
    }
    if (redraw) {
      if (auto drawn = draw(part, s, rect); !drawn) {
        logging::error(kWaylandWindowLogTarget, "drawing the window frame: {}",
                       drawn.error().to_string());
        // `placed`, `scale` and `mapped` keep their old values, so the next refresh still sees
        // this part as out of date.
        dirty_ = true;
        continue;
      }
    }
    s.placed = rect;
    s.scale = scale_;
    s.mapped = true;
  }
}

}  // namespace window::wayland_frame
