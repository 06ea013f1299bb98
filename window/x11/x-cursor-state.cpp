/*
 * Turns a requested mouse shape into an X cursor id and sets that id on a window. The factory
 * reads size, theme and ARGB picture format up front, and set_cursor works from these. It tries
 * the cache first, then a themed or blank image sent through a pixmap and a RENDER picture, and
 * last a glyph of the core font. Built ids are owned by handles in the cache, keyed by shape with
 * -1 for none, so going back to a shape needs no new cursor. The connection is held weakly, so
 * set_cursor and the handles lock it before use.
 */
#include "window/x11/x-cursor-state.h"

#include <xcb/render.h>
#include <xcb/xcb_image.h>

#include <array>

#include "logging/log.h"
#include "window/log-targets.h"
#include "window/x11/x-connection.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

constexpr std::uint16_t kArrowGlyph = 132;
// The last resort when neither the configuration, the environment nor a resource yields a size.
constexpr std::uint32_t kDefaultSize = 24;

// The core cursor font's glyph for each shape, in the order of MouseCursor.
constexpr std::array<std::uint16_t, kMouseCursorCount> kGlyphs = {
    132, 92,  92,  60, 150, 150, 90, 34,  152, 152, 132, 132, 52,  24, 24,  58,  58, 96,
    138, 136, 134, 16, 14,  12,  70, 108, 116, 136, 134, 108, 116, 52, 120, 120, 92, 52,
};

// A missing entry and one that does not parse both give none, so the caller moves on to its next
// source in either case.
std::optional<std::uint32_t> resource_number(const ResourceMap& resources, const char* name) {
  auto it = resources.find(name);
  if (it == resources.end()) return std::nullopt;
  return parse_cursor_number(it->second);
}

std::string cursor_label(std::optional<MouseCursor> cursor) {
  return cursor ? fmt::format("Some({})", mouse_cursor_name(*cursor)) : "None";
}

// A client-side image over `pixels`, which must outlive it.
errors::Result<xcb_image_t*> create_native_image(xcb_connection_t* x, std::uint16_t width,
                                                 std::uint16_t height,
                                                 std::vector<std::uint8_t>& pixels) {
  // The null argument is the image's base pointer, the memory xcb_image_destroy would free.
  // Leaving it null keeps the pixel storage with the vector.
  xcb_image_t* image =
      xcb_image_create_native(x, width, height, XCB_IMAGE_FORMAT_Z_PIXMAP, 32, nullptr,
                              static_cast<std::uint32_t>(pixels.size()), pixels.data());
  if (image == nullptr) return errors::fail("failed to create native image");
  return image;
}

// Waits for the outcome of a checked request and puts `context` on its error, so a log line tells
// which step of building a cursor failed.
template <class Describe>
errors::Result<void> checked(xcb_connection_t* x, xcb_void_cookie_t cookie, const char* context,
                             Describe&& describe) {
  auto r = send_request_no_reply(x, cookie, std::forward<Describe>(describe));
  if (!r) return std::unexpected(std::move(r.error()).add_context(context));
  return {};
}

}  // namespace

// The shape's enum value is the index into the table, so a new MouseCursor value needs its glyph
// at the same position. A short initializer would leave 0 at the end of the array.
std::uint16_t core_cursor_glyph(std::optional<MouseCursor> cursor) {
  return cursor ? kGlyphs[static_cast<std::size_t>(*cursor)] : kArrowGlyph;
}

// Only digits may follow the one optional plus: "+24" gives 24, while "", "+", "++24" and " 24"
// give none.
std::optional<std::uint32_t> parse_cursor_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after every digit, so `value` stays below 2^36 and the 64-bit sum cannot wrap
    // however long the text is. "4294967295" passes and "4294967296" gives none.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// With the connection gone there is nothing to free by request, as the server releases a client's
// cursors when its connection closes.
CursorHandle::~CursorHandle() {
  std::shared_ptr<XConnection> c = connection_.lock();
  if (!c) return;
  xcb_free_cursor(c->conn(), id_);
}

std::unique_ptr<XCursorState> XCursorState::create(const std::shared_ptr<XConnection>& connection,
                                                   const WindowConfig& config,
                                                   const EnvLookup& env) {
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<XCursorState> state(new XCursorState());
  state->connection_ = connection;
  xcb_connection_t* x = connection->conn();

  // Stays false without RENDER or with a version below 0.5: 0.4 fails the test, 0.11 and 1.0 pass.
  // Size, theme and picture format are then left empty, and set_cursor ends up with core font
  // glyphs.
  bool argb = false;
  if (connection->extension("RENDER") != nullptr) {
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_render_query_version_reply_t> version(
        xcb_render_query_version_reply(x, xcb_render_query_version(x, 0, 11), &error));
    // XCB hands over errors as malloc'd memory that the caller frees; freeing null on success does
    // nothing.
    std::free(error);
    argb = version && (version->major_version > 0 || version->minor_version > 4);
  }
  if (argb) {
    std::optional<std::uint32_t> size = config.xcursor_size;
    if (!size) {
      // Text that is not a number leaves `size` empty, so a bad variable falls through to the
      // resources.
      if (auto value = env("XCURSOR_SIZE")) size = parse_cursor_number(*value);
    }
    if (!size) {
      size = kDefaultSize;
      if (auto from_resource = resource_number(connection->resources(), "Xcursor.size")) {
        size = from_resource;
      } else if (auto dpi = resource_number(connection->resources(), "Xft.dpi")) {
        // Integer division rounds down: 96 dpi gives 1536 / 72 = 21, and 120 dpi gives 1920 / 72 =
        // 26.
        size = static_cast<std::uint32_t>(*dpi * 16u) / 72u;
      }
    }
    state->size_ = size;
    state->theme_ = config.xcursor_theme;
    if (!state->theme_) {
      if (auto it = connection->resources().find("Xcursor.theme");
          it != connection->resources().end()) {
        state->theme_ = it->second;
      }
    }
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(x, xcb_render_query_pict_formats(x), &error));
    std::free(error);
    if (formats) {
      for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.get()); it.rem > 0;
           xcb_render_pictforminfo_next(&it)) {
        const xcb_render_directformat_t& d = it.data->direct;
        // Accepts only the layout with alpha in the top byte, then red, green and blue, as in
        // 0xAARRGGBB. If no format matches, pict_format_ stays empty, which turns off image
        // cursors altogether.
        if (it.data->depth == 32 && d.red_shift == 16 && d.green_shift == 8 && d.blue_shift == 0 &&
            d.alpha_shift == 24) {
          state->pict_format_ = it.data->id;
          break;
        }
      }
    }
  }
  state->icon_path_ = cursor_icon_path(env, env("HOME"));
  return state;
}

// Cache, image and glyph are tried in that order. Only the shape is compared with the last one
// applied, not the window, so one state must serve one window.
errors::Result<void> XCursorState::set_cursor(xcb_window_t window,
                                              std::optional<MouseCursor> cursor) {
  if (cursor == current_) return {};
  std::shared_ptr<XConnection> c = connection_.lock();
  if (!c) return errors::fail("the X11 connection is gone");
  xcb_connection_t* x = c->conn();

  std::uint32_t id = 0;
  // load_cursor stores what it builds itself, so only the glyph path below has to add to the
  // cache.
  if (auto it = cache_.find(key(cursor)); it != cache_.end()) {
    id = it->second->id();
  } else if (auto loaded = load_cursor(*c, cursor)) {
    id = *loaded;
  } else {
    // The glyph is cached under the requested shape, so a theme without that shape is searched
    // only once for it.
    const std::uint16_t glyph = core_cursor_glyph(cursor);
    logging::trace(kX11CursorLogTarget, "loading X11 basic cursor {} for {}", glyph,
                   cursor_label(cursor));
    // The client picks the id, so it can be used in the next request without waiting for an answer
    // to this one.
    id = xcb_generate_id(x);
    c->log_error_later(
        xcb_create_glyph_cursor_checked(x, id, c->cursor_font(), c->cursor_font(), glyph,
                                        static_cast<std::uint16_t>(glyph + 1), 65535, 65535, 65535,
                                        0, 0, 0),
        [&] {
          return request_text("CreateGlyphCursor",
                              {{"cid", id}, {"source_char", glyph}, {"mask_char", glyph + 1}});
        });
    cache_[key(cursor)] = std::make_unique<CursorHandle>(c, id);
  }
  auto changed = send_request_no_reply(
      x, xcb_change_window_attributes_checked(x, window, XCB_CW_CURSOR, &id), [&] {
        return request_text("ChangeWindowAttributes", {{"window", window}, {"cursor", id}});
      });
  if (!changed) return std::unexpected(std::move(changed.error()).add_context("set_cursor"));
  // Recorded only after the server accepted the change, so a failed call can be repeated with the
  // same shape and is not skipped as already applied.
  current_ = cursor;
  return {};
}

// None from here sends set_cursor to the core font. Without a picture format the theme is not
// searched at all, since an image could not be turned into a cursor.
std::optional<std::uint32_t> XCursorState::load_cursor(XConnection& c,
                                                       std::optional<MouseCursor> cursor) {
  if (!cursor) return load_blank_cursor(c);
  if (!pict_format_) return std::nullopt;
  const std::string theme = theme_.value_or("default");
  const std::string label = cursor_label(cursor);
  std::optional<std::uint32_t> id;
  find_cursor_file(icon_path_, theme, label, cursor_theme_names(*cursor),
                   [&](const std::string& path, std::FILE* file) {
                     // Reading and building run in one lambda called on the spot, so a failure of
                     // either is logged once, with the file's path. `id` is set only when the
                     // callback returns true.
                     auto built = [&]() -> errors::Result<std::uint32_t> {
                       auto image = read_xcursor(file, size_.value_or(kDefaultSize));
                       if (!image) return std::unexpected(std::move(image.error()));
                       return cursor_from_image(c, *image);
                     }();
                     if (!built) {
                       logging::error(kX11CursorLogTarget, "{}",
                                      std::move(built.error()).add_context(path).to_string());
                       return false;
                     }
                     logging::trace(kX11CursorLogTarget, "{} resolved to {}", label, path);
                     id = *built;
                     return true;
                   });
  // The handle gets the weak pointer, so cached cursors do not keep the connection alive.
  if (id) cache_[key(cursor)] = std::make_unique<CursorHandle>(connection_, *id);
  return id;
}

// Uploads the pixels to a pixmap, wraps that in a picture and makes the cursor from the picture.
// The caller must have checked pict_format_, which is dereferenced here, and must take ownership
// of the returned id.
errors::Result<std::uint32_t> XCursorState::cursor_from_image(XConnection& c,
                                                              const XcursorImage& source) {
  // The protocol carries sizes and hot spots in 16 bits. Without these checks the casts below
  // would cut a width of 65537 down to 1.
  if (source.width > 0xFFFF || source.height > 0xFFFF) {
    return errors::failf("cursor image {}x{} is too large", source.width, source.height);
  }
  if (source.xhot > 0xFFFF || source.yhot > 0xFFFF) {
    return errors::failf("cursor hot spot {},{} is out of range", source.xhot, source.yhot);
  }
  xcb_connection_t* x = c.conn();
  const auto width = static_cast<std::uint16_t>(source.width);
  const auto height = static_cast<std::uint16_t>(source.height);
  // The image needs a writable pointer and `source` is const, hence the copy. It is declared
  // before the guard, so it outlives the image.
  std::vector<std::uint8_t> pixels = source.pixels;
  auto image = create_native_image(x, width, height, pixels);
  if (!image) return std::unexpected(std::move(image.error()));
  // Destroys the image on every return below, including the error paths.
  struct DestroyImage {
    xcb_image_t* image;
    ~DestroyImage() { xcb_image_destroy(image); }
  } destroy{*image};

  const xcb_pixmap_t pixmap = xcb_generate_id(x);
  if (auto r = checked(x, xcb_create_pixmap_checked(x, 32, pixmap, c.root(), width, height),
                       "create_pixmap",
                       [&] {
                         return request_text("CreatePixmap", {{"pid", pixmap}, {"depth", 32}});
                       });
      !r) {
    return std::unexpected(std::move(r.error()));
  }
  // PutImage needs a graphics context. The default values do, and it is freed right after the
  // upload because requests run in order.
  const xcb_gcontext_t gc = xcb_generate_id(x);
  if (auto r = checked(x, xcb_create_gc_checked(x, gc, pixmap, 0, nullptr), "CreateGc",
                       [&] {
                         return request_text("CreateGC", {{"cid", gc}, {"drawable", pixmap}});
                       });
      !r) {
    xcb_free_pixmap(x, pixmap);
    return std::unexpected(std::move(r.error()));
  }
  xcb_image_put(x, pixmap, gc, *image, 0, 0, 0);
  xcb_free_gc(x, gc);
  const xcb_render_picture_t picture = xcb_generate_id(x);
  auto made_picture =
      checked(x, xcb_render_create_picture_checked(x, picture, pixmap, *pict_format_, 0, nullptr),
              "create_picture", [&] {
                return request_text("RENDER CreatePicture", {{"pid", picture}});
              });
  // Freed before the result is tested, so success and failure both release it. The picture keeps
  // the pixmap's storage alive on the server.
  xcb_free_pixmap(x, pixmap);
  if (!made_picture) return std::unexpected(std::move(made_picture.error()));
  const xcb_cursor_t id = xcb_generate_id(x);
  auto made = checked(
      x,
      xcb_render_create_cursor_checked(x, id, picture, static_cast<std::uint16_t>(source.xhot),
                                       static_cast<std::uint16_t>(source.yhot)),
      "create_cursor", [&] {
        return request_text("RENDER CreateCursor", {{"cid", id}});
      });
  // The finished cursor does not depend on the picture, so this also goes before the test.
  xcb_render_free_picture(x, picture);
  if (!made) return std::unexpected(std::move(made.error()));
  return id;
}

// Hides the pointer with a single pixel whose four bytes, alpha included, are zero.
std::optional<std::uint32_t> XCursorState::load_blank_cursor(XConnection& c) {
  auto blank = [&]() -> errors::Result<std::uint32_t> {
    if (!pict_format_) return errors::fail("no ARGB picture format");
    XcursorImage image;
    image.width = image.height = 1;
    image.pixels.assign(4, 0);  // transparent
    return cursor_from_image(c, image);
  }();
  if (!blank) {
    logging::error(kX11CursorLogTarget, "Failed to create blank cursor: {}",
                   blank.error().to_string());
    // If hiding fails, a visible pointer is used instead. The recursion ends there, because a set
    // shape never leads back to this method.
    return load_cursor(c, MouseCursor::Default);
  }
  cache_[key(std::nullopt)] = std::make_unique<CursorHandle>(connection_, *blank);
  return *blank;
}

}  // namespace window::x11
