#pragma once

// What a Wayland connection holds of the compositor: the globals it bound
// (absent optional ones are null), the outputs and seats as they are
// announced, the keyboard built from the compositor's keymap with its repeat
// info, and the table of windows. Owned by WaylandConnection; GUI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "window/common/mouse-cursor.h"
#include "window/keyboard/keyboard-with-fallback.h"
#include "window/wayland/global-table.h"
#include "window/wayland/key-repeat.h"
#include "window/wayland/output-heads.h"
#include "window/wayland-frame/frame-layout.h"

struct wl_display;
struct wl_registry;
struct wl_event_queue;
struct wl_shm;
struct wl_shm_pool;
struct wl_compositor;
struct wl_subcompositor;
struct wl_output;
struct wl_seat;
struct wl_keyboard;
struct wl_buffer;
struct wl_surface;
struct wl_pointer;
struct wl_data_device_manager;
struct wl_data_device;
struct wl_data_offer;
struct wl_data_source;
struct zwp_primary_selection_device_v1;
struct zwp_primary_selection_offer_v1;
struct zwp_primary_selection_source_v1;
struct xdg_wm_base;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zxdg_decoration_manager_v1;
struct zwp_text_input_manager_v3;
struct zwp_text_input_v3;
struct zwp_primary_selection_device_manager_v1;
struct org_kde_kwin_blur_manager;
struct zwlr_output_manager_v1;
struct zwlr_output_head_v1;
struct zwlr_output_mode_v1;

namespace window::wayland {

class WaylandWindowInner;
class WaylandConnection;

struct OutputInfo {
  WaylandConnection* owner = nullptr;
  std::uint32_t global_name = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdg_output = nullptr;
  std::string name;  // empty until the compositor names it
  std::string make, model;
  std::int32_t x = 0, y = 0;
  // Millimetres.
  std::int32_t physical_width = 0, physical_height = 0;
  std::optional<std::pair<std::int32_t, std::int32_t>> current_mode;
  std::int32_t refresh_mhz = 0;
  std::int32_t scale = 1;
  // A first `done` arrived: the information is complete.
  bool ready = false;
};

// wlroots' output manager and what it has said of the heads and their modes
// (wayland-output-manager.cpp); the screens come from it while any head
// has a current mode.
struct OutputManagerState {
  zwlr_output_manager_v1* manager = nullptr;
  struct Inner {
    std::map<std::uint32_t, zwlr_output_head_v1*> heads;
    std::map<std::uint32_t, zwlr_output_mode_v1*> modes;
    std::map<std::uint32_t, ModeInfo> mode_info;
    std::map<std::uint32_t, HeadInfo> head_info;
  };
  std::mutex mutex;
  Inner inner;  // under `mutex`
};

struct SeatInfo {
  WaylandConnection* owner = nullptr;
  std::uint32_t global_name = 0;
  wl_seat* seat = nullptr;
  std::uint32_t capabilities = 0;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  zwp_text_input_v3* text_input = nullptr;
  // The serial of the last input event, which requests tied to user
  // action need.
  std::uint32_t last_serial = 0;
  std::uint32_t pointer_enter_serial = 0;
  // The input method's text since its last `done`.
  std::optional<std::string> pending_preedit;
  std::optional<std::string> pending_commit;

  // The clipboard and the primary selection (wayland-clipboard.cpp).
  wl_data_device* data_device = nullptr;
  zwp_primary_selection_device_v1* primary_device = nullptr;
  // Offers announced but not yet made the selection or dragged in, with
  // the types that matter of them.
  struct OfferTypes {
    bool text = false;
    bool uri_list = false;
  };
  std::map<wl_data_offer*, OfferTypes> announced_offers;
  std::map<zwp_primary_selection_offer_v1*, bool> announced_primary_offers;
  // The current selections' offers; none when the selection has no text.
  wl_data_offer* data_offer = nullptr;
  zwp_primary_selection_offer_v1* primary_offer = nullptr;
  // What we offer, its text, and the serial it was set with.
  wl_data_source* copy_paste_source = nullptr;
  std::string copy_paste_text;
  std::uint32_t copy_paste_serial = 0;
  zwp_primary_selection_source_v1* primary_source = nullptr;
  std::string primary_text;
  std::uint32_t primary_serial = 0;
  // The drag over one of our windows, when it offers a list of files.
  wl_data_offer* drag_offer = nullptr;
  std::uint64_t drag_window_id = 0;
};

struct PendingButton {
  std::uint32_t code = 0;  // evdev's
  bool pressed = false;
  std::uint32_t time_ms = 0;  // the compositor's clock
};

// What the pointer did since the window last delivered its mouse events.
struct PendingMouse {
  std::optional<std::pair<double, double>> position;  // surface units
  std::optional<std::uint32_t> motion_time_ms;
  std::vector<PendingButton> buttons;
  double scroll_horizontal = 0, scroll_vertical = 0;
  bool entered = false;
  bool left = false;
};

struct WaylandState {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  std::vector<OfferedGlobal> globals;

  wl_shm* shm = nullptr;
  wl_shm_pool* shm_pool = nullptr;
  wl_compositor* compositor = nullptr;
  std::uint32_t compositor_version = 0;
  wl_subcompositor* subcompositor = nullptr;
  // Blur behind windows: KDE's protocol when offered. Debian's protocol
  // files have no ext-background-effect, so that one is only noted.
  org_kde_kwin_blur_manager* kde_blur_manager = nullptr;
  bool offers_ext_background_effect = false;
  zxdg_output_manager_v1* xdg_output_manager = nullptr;
  zwp_text_input_manager_v3* text_input_manager = nullptr;
  // Bound only when the configuration enables it.
  std::unique_ptr<OutputManagerState> output_manager;
  bool offers_cursor_shape = false;
  xdg_wm_base* wm_base = nullptr;
  zxdg_decoration_manager_v1* decoration_manager = nullptr;
  wl_data_device_manager* data_device_manager = nullptr;
  zwp_primary_selection_device_manager_v1* primary_selection_manager = nullptr;

  std::vector<std::unique_ptr<OutputInfo>> outputs;
  std::vector<std::unique_ptr<SeatInfo>> seats;

  // None until the compositor sends a keymap.
  std::optional<keyboard::KeyboardWithFallback> keyboard;
  std::optional<RepeatTiming> repeat = RepeatTiming::from_info(25, 400);

  // The pointer's shape, shown on every seat's pointer (wayland-cursor.cpp).
  struct CursorImage {
    wl_buffer* buffer = nullptr;
    std::int32_t width = 0, height = 0, xhot = 0, yhot = 0;
  };
  wl_surface* cursor_surface = nullptr;
  // By shape; an empty image when the theme has none for it.
  std::map<int, CursorImage> cursor_images;
  // None: hidden.
  std::optional<MouseCursor> cursor = MouseCursor::Default;

  std::map<std::uint64_t, std::shared_ptr<WaylandWindowInner>> windows;
  // The window that last got keyboard focus, and the one the pointer is in.
  std::optional<std::uint64_t> active_surface_id;
  std::optional<std::uint64_t> pointer_surface_id;
  PendingMouse pending_mouse;
  // The part of a window's own frame the pointer is on, and the shape it
  // shows there (wayland-frame/frame-pointer.cpp).
  struct FramePointer {
    std::uint64_t window_id = 0;
    wayland_frame::FramePart part = wayland_frame::FramePart::Title;
    std::optional<MouseCursor> shape;
  };
  std::optional<FramePointer> frame_pointer;
};

}  // namespace window::wayland
