// Turning a multiplexer window into a window on the screen: fonts and
// metrics first, then the window's size from its first tab, the native
// window with its event callback, the OpenGL context and the renderer, and
// last the subscriptions. A failure once the native window exists closes it
// again, so no blank window stays behind.

#include <mutex>

#include <fmt/format.h>

#include "cell/image-codec.h"

#include "gui/geometry/placement.h"
#include "gui/lua-gui/gui-win.h"
#include "gui/lifecycle/tab-title-hook.h"
#include "gui/render/gl-render-context.h"
#include "gui/render/saturating-cast.h"
#include "gui/render/software-renderer.h"
#include "gui/layer-options/layer-options.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/own-work.h"
#include "gui/render-metrics/render-metrics-compute.h"
#include "gui/render-metrics/window-font-configuration.h"
#include "gui/render-metrics/window-fonts-ahead.h"
#include "gui/term-window/term-window.h"
#include "gui/window-defaults/window-defaults.h"
#include "gui/update-check/app-icon.h"
#include "gui/update-check/update-checker.h"
#include "errors/panic.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "window/wayland/wayland-window.h"
#include "window/x11/x-window.h"

namespace gui::term_window {

// Builds a terminal window in one coroutine, new_window, which computes fonts, metrics and
// geometry before anything native exists and hands them to the TermWindow constructor bundled in
// Parts. The finished object sits in a TermWindowBox, and window events reach it through a Borrow,
// of which one may exist at a time. The native window's callback shares ownership of the box,
// while the caller gets only a weak pointer. Work from configuration reloads and multiplexer
// notifications is queued on the native window instead of touching the object directly, so it runs
// later under a borrow of its own.
struct TermWindow::Parts {
  config::state::ConfigHandle config;
  std::shared_ptr<font::loaded::FontConfiguration> fonts;
  WindowGeometry geometry;
  mux::WindowId mux_window_id = 0;
  bool show_tab_bar = false;
  std::string connection_name;
};

namespace {

using Clock = std::chrono::steady_clock;

// Only the unit tag is translated and the amount stays as it is: 50 with Percent becomes 50
// percent, not a pixel count. Neither a screen nor a cell size is known here to convert with.
window::Dimension window_dimension(const config::Dimension& d) {
  using U = config::Dimension::Unit;
  switch (d.unit) {
    case U::Points:
      return window::Dimension::points(d.amount);
    case U::Pixels:
      return window::Dimension::pixels(d.amount);
    case U::Percent:
      return window::Dimension::percent(d.amount);
    case U::Cells:
      return window::Dimension::cells(d.amount);
  }
  // Reached only by a unit value outside the four named ones, which then counts as pixels.
  return window::Dimension::pixels(d.amount);
}

// The size is given in pixels, as the geometry has already settled it. Without a position, x, y
// and the origin keep the values the request was constructed with.
window::RequestedWindowGeometry requested_geometry(const window::Dimensions& dims,
                                                   const std::optional<config::GuiPosition>& at) {
  window::RequestedWindowGeometry request;
  request.width = window::Dimension::pixels(static_cast<float>(dims.pixel_width));
  request.height = window::Dimension::pixels(static_cast<float>(dims.pixel_height));
  if (at) {
    request.x = window_dimension(at->x);
    request.y = window_dimension(at->y);
    using K = config::GeometryOrigin::Kind;
    // ScreenCoordinateSystem leaves the request's origin untouched, and the two screen kinds
    // change just its kind. Named replaces the whole origin, because the screen's name has to
    // travel with it.
    switch (at->origin.kind) {
      case K::ScreenCoordinateSystem:
        break;
      case K::MainScreen:
        request.origin.kind = window::GeometryOrigin::Kind::MainScreen;
        break;
      case K::ActiveScreen:
        request.origin.kind = window::GeometryOrigin::Kind::ActiveScreen;
        break;
      case K::Named:
        request.origin = window::GeometryOrigin::named(at->origin.name);
        break;
    }
  }
  return request;
}

// The window callback: one exclusive borrow per event, errors logged once.
window::WindowEventCallback event_callback(std::shared_ptr<TermWindowBox> box) {
  // The lambda owns a share of the box, so the window object lives at least as long as the
  // callback does.
  return [box = std::move(box)](window::WindowEvent event, const window::NativeWindow& window) {
    // The borrow lasts until the lambda returns. An event delivered synchronously from inside a
    // handler would borrow a second time and panic, which is why handlers queue follow-up work
    // with notify.
    auto borrowed = box->borrow();
    auto result = borrowed->dispatch_window_event(std::move(event), window);
    if (!result) {
      logging::error(kTermWindowLogTarget, "dispatch_window_event: {}", result.error().to_string());
    }
  };
}

// "OpenGL: <renderer> <version>", as the context reports them.
std::string renderer_info(const window::egl::GlContext& gl) {
  using GetString = const unsigned char* (*)(unsigned);
  // The lookup can yield null, and glGetString itself returns null when no context is current.
  // Either case gives "?" for that part, so the caller must make the context current first to get
  // real names.
  auto get = reinterpret_cast<GetString>(gl.get_proc_address("glGetString"));
  auto text = [&](unsigned name) {
    const auto* s = get ? reinterpret_cast<const char*>(get(name)) : nullptr;
    return s ? std::string(s) : std::string("?");
  };
  constexpr unsigned kRenderer = 0x1F01, kVersion = 0x1F02;
  return fmt::format("OpenGL: {} {}", text(kRenderer), text(kVersion));
}

// The program's icon, as the window manager shows it for the window.
errors::Result<window::bitmaps::Image> window_icon() {
  const auto files = update_check::embedded_icon();
  // A missing or undecodable icon is an error, and new_window then gives up on the whole window.
  if (files.empty()) return errors::fail("window icon: none is built in");
  auto still = cell::image_codec::decode_png_still(files.front().data, {});
  if (!still) return errors::failf("window icon: {}", still.error().message);
  // The third argument is the length of a row in bytes, four for each RGBA pixel: an icon 64
  // pixels wide has rows of 256 bytes. The width is widened before the multiplication.
  return window::bitmaps::Image::with_rgba32(still->width, still->height,
                                             std::size_t{still->width} * 4, still->rgba);
}

// Every tab of the window takes `size`, also one that has it: a server's tab
// may have it from another client, and the server hears this window's.
void resize_tabs(mux::Mux& mux, mux::WindowId id, const mux::TerminalSize& size) {
  // The tabs are copied out first, and `window` is out of scope before the loop starts, so
  // resizing runs without it and each tab is kept alive by its own pointer. An unknown window id
  // leaves the list empty and nothing happens.
  std::vector<std::shared_ptr<mux::Tab>> tabs;
  if (auto window = mux.get_window(id)) tabs = (*window)->tabs();
  for (const auto& tab : tabs) tab->resize(size);
}

}  // namespace

TermWindowBox::TermWindowBox(std::unique_ptr<TermWindow> window) : window_(std::move(window)) {}
TermWindowBox::~TermWindowBox() = default;

// This is a flag and not a lock: a second borrow panics at once instead of waiting, since the
// first holder may be further up the same call stack.
TermWindowBox::Borrow::Borrow(TermWindowBox& box) : box_(box) {
  if (box_.borrowed_) errors::panic("the terminal window is already borrowed");
  box_.borrowed_ = true;
}
// Runs at the end of the holder's scope, also on an early return, so the next event can borrow
// again.
TermWindowBox::Borrow::~Borrow() { box_.borrowed_ = false; }

// animations_ and input_ read *config_ because parts.config has been moved from by then, so
// config_ must be declared before them in the class. events_ captures `this`, so the object must
// keep its address; the box holds it through a unique_ptr.
TermWindow::TermWindow(Parts parts)
    : config_(std::move(parts.config)),
      fonts_(std::move(parts.fonts)),
      geometry_(parts.geometry),
      mux_window_id_(parts.mux_window_id),
      shared_(std::make_shared<MuxSubscriptionShared>(parts.mux_window_id)),
      events_([this](const std::string& name, std::optional<mux::PaneId> pane) {
        return emit_window_event(name, pane);
      }),
      animations_(*config_, Clock::now()),
      connection_name_(std::move(parts.connection_name)),
      input_(*config_) {
  tab_bar_.shown = parts.show_tab_bar;
}

// The coroutine suspends at one place, the wait for OpenGL. Failures before the native window
// exists simply return, and later ones go through `abort`.
executor::Task<errors::Result<std::weak_ptr<TermWindowBox>>> TermWindow::new_window(
    mux::WindowId mux_window_id) {
  // This one handle serves fonts, geometry and renderer alike, so they agree even if the
  // configuration is reloaded while OpenGL is awaited.
  const config::state::ConfigHandle config = config::state::current_config();
  auto connection = window::Connection::get();
  if (!connection) co_return errors::fail("new_window: no window-system connection on this thread");
  auto mux = mux::Mux::get();

  // A dpi set in the configuration wins over the connection's default.
  const double dpi_value = config->dpi.value_or(connection->default_dpi());
  // Capped at the 32-bit maximum, because a plain narrowing cast would wrap a huge value to a
  // small one.
  const auto dpi = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(geometry::dpi_from(dpi_value), std::numeric_limits<std::uint32_t>::max()));

  // The first window of the start takes the fonts made for it ahead.
  std::shared_ptr<font::loaded::FontConfiguration> fonts;
  // Filled only together with the fonts made ahead, so metrics are never paired with fonts they
  // were not taken with.
  std::optional<render::RenderMetrics> metrics_ahead;
  if (auto ahead = render_metrics::take_window_fonts_ahead(*config, config.generation, dpi)) {
    fonts = std::move(ahead->fonts);
    metrics_ahead = ahead->metrics;
  } else {
    auto made = render_metrics::make_window_font_configuration(config, dpi);
    if (!made) co_return std::unexpected(std::move(made.error()));
    fonts = std::make_shared<font::loaded::FontConfiguration>(std::move(*made));
  }

  // With no tab yet the window is sized for 24 by 80 cells, the other fields being zero.
  mux::TerminalSize start{24, 80, 0, 0, 0};
  if (auto tab = mux->get_active_tab_for_window(mux_window_id)) {
    start = tab->get_size();
  } else {
    logging::debug(kTermWindowLogTarget, "new_window has no tabs... yet?");
  }

  auto metrics = metrics_ahead ? errors::Result<render::RenderMetrics>(*metrics_ahead)
                              : render_metrics::compute_render_metrics(*fonts, *config);
  if (!metrics) co_return std::unexpected(std::move(metrics.error()));
  logging::trace(kTermWindowLogTarget, "using render_metrics {}", render_metrics::debug_string(*metrics));

  // The retro tab bar is one line of cells; the fancy one is taller, by its title font.
  const bool show_tab_bar = config->enable_tab_bar && !config->hide_tab_bar_if_only_one_tab;
  // Stays 0 while the bar is hidden, so the geometry reserves no room for it. With
  // hide_tab_bar_if_only_one_tab set, the window starts without the bar whatever its number of
  // tabs.
  std::uint64_t tab_bar_height = 0;
  if (show_tab_bar) {
    auto height = geometry::tab_bar_pixel_height(*config, geometry::title_cell_height_of(*fonts),
                                                 static_cast<std::int32_t>(metrics->cell_size.height));
    if (!height) co_return std::unexpected(std::move(height.error()).add_context("tab_bar_pixel_height"));
    tab_bar_height = render::saturating_cast<std::uint64_t>(*height);
  }

  WindowGeometry geometry =
      WindowGeometry::for_terminal(*config, *metrics, dpi, start, tab_bar_height);
  // The whole size is compared, not just rows and columns, so tabs are also resized when the cell
  // counts match but another field differs.
  if (!(geometry.terminal_size == start)) {
    logging::trace(kTermWindowLogTarget,
                   "Initial geometry was {} but dpi-adjusted geometry is {}; update the kernel "
                   "pixel geometry for the ptys!",
                   start.debug_string(), geometry.terminal_size.debug_string());
    resize_tabs(*mux, mux_window_id, geometry.terminal_size);
  }
  logging::trace(kTermWindowLogTarget, "TermWindow::new_window called with mux_window_id {} {} {}x{}",
                 mux_window_id, geometry.terminal_size.debug_string(),
                 geometry.dimensions.pixel_width, geometry.dimensions.pixel_height);

  // `fonts` is empty after this move, and later steps must use self.fonts_. `geometry` is copied
  // and stays usable below.
  Parts parts{config, std::move(fonts), geometry, mux_window_id, show_tab_bar,
              connection->window_manager_name()};
  auto box = std::make_shared<TermWindowBox>(std::unique_ptr<TermWindow>(new TermWindow(std::move(parts))));

  std::optional<config::GuiPosition> position;
  // The multiplexer window's own position comes first. The process-wide one is taken only when
  // that is absent, so a window with its own position does not use it up.
  if (auto w = mux->get_window(mux_window_id)) position = (*w)->initial_position();
  if (!position) position = window_defaults::take_window_position();
  const auto resolved = window::resolve_geometry(requested_geometry(geometry.dimensions, position),
                                                 connection->screens(), connection->default_dpi());

  // Must come before the window is created, since both branches below pass current_window_config()
  // along.
  window::set_current_window_config(layer_options::window_config_from(*config));
  auto native = connection->kind() == window::Connection::Kind::Wayland
                    ? window::wayland::WaylandWindow::new_window(
                          window_defaults::get_window_class(), "tondrel-tty", resolved, event_callback(box),
                          window::current_window_config())
                    : window::x11::XWindow::new_window(window_defaults::get_window_class(), "tondrel-tty", resolved,
                                                       event_callback(box),
                                                       window::current_window_config());
  if (!native) co_return std::unexpected(std::move(native.error()));
  // The temporary borrow ends with this statement, so none is held across the co_await below.
  // Until window_ is set, invalidate and the other calls that test it do nothing.
  box->borrow()->window_ = *native;
  // From here on a failure closes the window it made.
  auto abort = [&](errors::Error error) -> errors::Result<std::weak_ptr<TermWindowBox>> {
    native->close();
    return std::unexpected(std::move(error));
  };

  auto icon = window_icon();
  if (!icon) co_return abort(std::move(icon.error()));
  native->set_icon(std::move(*icon));

  // The closure holds a copy of the native handle and no pointer to the TermWindow. The
  // subscription stays in a local until the window takes it over, so a failure in between destroys
  // it.
  auto subscription = config::state::add_config_reload_subscriber([handle = *native] {
    handle.notify(own_work([](TermWindow& window) { window.config_may_have_changed(); }));
    return true;
  });

  // Said once for the process, not once for every window.
  static std::once_flag webgpu_warned;
  // This only warns: the code below asks for an OpenGL context whichever front end is configured.
  if (config->front_end == config::FrontEndSelection::WebGpu) {
    std::call_once(webgpu_warned, [] {
      logging::warn(kTermWindowLogTarget, "WebGPU is not available; drawing through OpenGL instead");
    });
  }
  // Window events can arrive during this wait and borrow the box, so no borrow may be held here.
  auto gl = co_await native->enable_opengl();
  if (!gl) co_return abort(std::move(gl.error()));

  // Held to the end of the coroutine. No co_await may be added after it, as an event arriving
  // during the wait would borrow again and panic.
  auto borrowed = box->borrow();
  TermWindow& self = *borrowed;
  self.config_subscription_.emplace(std::move(subscription));
  self.titles_.format_tab_title = lifecycle::lua_format_tab_title();
  if (config->use_resize_increments) {
    native->set_resize_increments(lifecycle::resize_increments(true, geometry));
  }
  lua_gui::remember_gui_window(mux_window_id, *native);
  // The context is made current right after this, before the render state is created and before
  // renderer_info asks for its strings.
  self.frame_.gl = *gl;
  (*gl)->backend().make_current();
  self.frame_.context = std::make_shared<render::GlRenderContext>(*gl);
  auto state = render_state::RenderState::create(self.frame_.context, self.fonts_, config.config,
                                           geometry.metrics, render_state::kInitialAtlasSide);
  if (!state) {
    // The real cause goes only to the log, as the caller is told just "No OpenGL".
    logging::error(kTermWindowLogTarget, "failed to create RenderState: {}",
                   state.error().to_string());
    co_return abort(errors::Error("No OpenGL"));
  }
  self.frame_.state = std::move(*state);
  // The glyph source is built from the render state's glyph cache and sprites, so frame_.state
  // must be set first.
  self.frame_.glyphs = std::make_unique<shaping::GlyphCacheSource>(
      self.frame_.state->glyph_cache(), self.frame_.state->util_sprites(), config.config);
  self.frame_.caches = std::make_unique<pane_paint::LineCaches>(*config);
  self.frame_.gpu_info = renderer_info(**gl);
  // A software renderer's swap sends the whole frame to the display: the
  // window takes only the pixels that changed instead.
  if ((*gl)->backend().presents_pixels() && render::is_software_renderer(self.frame_.gpu_info) &&
      render::gl::FrameTarget::usable()) {
    self.frame_.state->set_presents_pixels(true);
    // Every frame goes through the frame target: the surface's own buffers are never drawn.
    (void)(*gl)->backend().release_swap_buffers();
  }
  self.frame_.background_layers =
      background::load_background_layers(*config, self.background_window(), self.background_cell());
  logging::debug(kTermWindowLogTarget, "OpenGL initialized! {}", self.frame_.gpu_info);

  // update_title would also queue a status update and a repaint. The repaint is asked for below,
  // once the window is shown.
  self.update_title_impl();
  native->show();
  // A repaint asked for while the context was on its way painted nothing.
  native->invalidate();
  // Subscribing before the resize pass below leaves no gap: a tab that joins later is announced,
  // and one that joined earlier is in the list resized next.
  subscribe_to_mux(*mux, self.shared_, [handle = *native](mux::MuxNotification n) {
    handle.notify(TermWindowNotif{TermWindowNotif::MuxNotification{std::move(n)}});
  });
  // Tabs that joined while the window was made (a server's, on attach) were
  // told of to no one: they take the window's size now.
  resize_tabs(*mux, mux_window_id, self.geometry_.terminal_size);
  // These go out after window_ is set, because schedule_window_event reports an event as ready to
  // emit only with a native window and an active pane.
  self.schedule_window_event("window-config-reloaded", std::nullopt);
  self.schedule_window_event("update-right-status", std::nullopt);
  self.schedule_window_event("update-status", std::nullopt);
  update_check::start_update_checker();
  // The local share of the box ends with the coroutine, leaving the native window's callback to
  // keep the object alive.
  co_return std::weak_ptr<TermWindowBox>(box);
}

}  // namespace gui::term_window
