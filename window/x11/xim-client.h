#pragma once

// The X input method client of a connection, over xcb-imdkit: it opens the
// input method (the server named `im_name`, or the one the library finds),
// keeps one input context on the window that has the keyboard focus with the
// pre-edit spot at the text cursor, sends key events to the input method
// while a context is open, and hands back what the input method sends:
// committed text, the pre-edit text and its end, and key events it did not
// use. An input method that is not there is looked for again when the root's
// XIM_SERVERS changes. GUI thread only; the callbacks run inside process_event.

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct _xcb_xim_t;
struct _xcb_im_preedit_draw_fr_t;

namespace window::x11 {

struct XimCallbackTable;

// Input styles: pre-edit drawn by this program, or no style bits at all.
inline constexpr std::uint32_t kXimPreeditCallbacks = 0x0002;
inline constexpr std::uint32_t kXimNoStyle = 0x0000;

class XimClient {
 public:
  struct Callbacks {
    std::function<void(xcb_window_t window, std::string text)> commit;
    // Absent: pre-edit messages are not asked for.
    std::function<void(xcb_window_t window, std::string text)> preedit_draw;
    std::function<void(xcb_window_t window)> preedit_done;
    std::function<void(const xcb_key_press_event_t& event)> forward;
  };

  // Installs the library's logger ("Ime: {}" at debug level) and starts
  // opening the input method.
  static std::unique_ptr<XimClient> create(xcb_connection_t* connection, int screen,
                                           std::uint32_t input_style,
                                           const std::optional<std::string>& im_name);
  ~XimClient();
  XimClient(const XimClient&) = delete;
  XimClient& operator=(const XimClient&) = delete;

  void set_callbacks(Callbacks callbacks);
  bool has_preedit_callbacks() const { return static_cast<bool>(callbacks_.preedit_draw); }

  // Whether the event was for the input method: its own protocol traffic,
  // or a key sent to it through an open context. Without a context a key is
  // not taken, and a context is asked for.
  bool process_event(const xcb_generic_event_t& event);
  // The window with the focus, and the pre-edit spot in it.
  void update_pos(xcb_window_t window, std::int16_t x, std::int16_t y);

  std::size_t events_offered() const { return events_offered_; }

 private:
  XimClient() = default;
  // Selects the root's property changes, to hear of input methods that come later.
  void watch_servers(xcb_connection_t* connection, int screen);
  void create_context();
  void send_spot();
  std::string to_utf8(const char* bytes, std::size_t length) const;

  static void on_open(_xcb_xim_t* im, void* self);
  static void on_context(_xcb_xim_t* im, std::uint16_t ic, void* self);
  static void on_commit(_xcb_xim_t* im, std::uint16_t ic, std::uint32_t flag, char* text,
                        std::uint32_t length, std::uint32_t* keysyms, std::size_t keysym_count,
                        void* self);
  static void on_forward(_xcb_xim_t* im, std::uint16_t ic, xcb_key_press_event_t* event,
                         void* self);
  static void on_preedit_draw(_xcb_xim_t* im, std::uint16_t ic, ::_xcb_im_preedit_draw_fr_t* frame,
                              void* self);
  static void on_preedit_done(_xcb_xim_t* im, std::uint16_t ic, void* self);
  static void on_disconnected(_xcb_xim_t* im, void* self);

  _xcb_xim_t* im_ = nullptr;
  // The library's table of callbacks, kept while the library may read it.
  std::unique_ptr<XimCallbackTable> table_;
  std::uint32_t input_style_ = kXimNoStyle;
  Callbacks callbacks_;
  bool opened_ = false;
  // Whether a key should try to open the input method again.
  bool open_wanted_ = false;
  xcb_window_t root_ = 0;
  xcb_atom_t servers_atom_ = 0;
  bool context_pending_ = false;
  std::optional<std::uint16_t> context_;
  // The window the context belongs to, and where the focus and spot are now.
  xcb_window_t context_window_ = 0;
  xcb_window_t window_ = 0;
  std::int16_t spot_x_ = 0, spot_y_ = 0;
  std::size_t events_offered_ = 0;
};

}  // namespace window::x11
