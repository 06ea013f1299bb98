#pragma once

// Drawing the window's own title bar: its background in the active or
// inactive colour with the bottom border line, the title centred in the
// room the buttons leave (cut with an ellipsis when too long) in the
// configured font, and the minimize, maximize and close buttons, lit while
// the pointer is on them. Drawn with cairo and pango into memory the
// caller owns (premultiplied ARGB32 in native byte order, which is
// wl_shm's ARGB8888 on this machine), at the surface's integer scale.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "window/common/window-frame-style.h"
#include "window/wayland-frame/frame-layout.h"

namespace window::wayland_frame {

// The fonts the titles are drawn with, shared by the windows' frames and
// released with the last of them, so that nothing of the font library's
// stays behind them.
class TitleFonts {
 public:
  static std::shared_ptr<TitleFonts> shared();
  TitleFonts();
  ~TitleFonts();
  TitleFonts(const TitleFonts&) = delete;
  TitleFonts& operator=(const TitleFonts&) = delete;
  void* font_map() const { return font_map_; }

 private:
  void* font_map_;
};

struct TitleBarLook {
  std::string_view title;
  bool active = true;
  bool maximized = false;
  std::optional<FrameButton> hovered;
};

// `pixels` holds (title height × scale) rows of `stride` bytes, each at
// least (content width × scale) pixels.
void paint_title_bar(std::uint8_t* pixels, std::int32_t stride, const FrameLayout& layout,
                     std::int32_t scale, const WindowFrameStyle& style, const TitleBarLook& look,
                     const TitleFonts& fonts);

}  // namespace window::wayland_frame
