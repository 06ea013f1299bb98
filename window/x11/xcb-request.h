#pragma once

// The ways the X11 back end sends a request, each attaching the request
// itself (its name and fields, one per line) to any X error so that a
// failure names what was asked:
//   send_and_wait_request: a request with a reply; waits for it.
//   send_request_no_reply: a checked request without a reply; waits for its
//     error report.
//   XConnection::log_error_later: a checked request whose error is only
//     logged; nothing waits for it (RequestChecks).
//
//   auto reply = send_and_wait_request(conn, xcb_get_geometry(conn, w), xcb_get_geometry_reply,
//                                      [&] { return request_text("GetGeometry", {{"drawable", w}});
//                                      });

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "errors/error.h"

namespace window::x11 {

struct RequestField {
  RequestField(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
  template <class T>
  requires std::is_arithmetic_v<T> RequestField(std::string_view n, T v)
      : name(n), value(fmt::format("{}", v)) {}
  std::string_view name;
  std::string value;
};

// "GetProperty {\n    window: 4194305,\n    ...\n}".
std::string request_text(std::string_view name, std::initializer_list<RequestField> fields);

// "X11 error BadWindow (3) on request GetProperty (20.0): resource 0x400001, sequence 12".
errors::Error x_error(const xcb_generic_error_t& error);
// The connection's failure by its kind ("Connection error, possible I/O
// error"); none while the connection is usable.
std::optional<errors::Error> connection_error(xcb_connection_t* connection);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

namespace detail {
errors::Error request_failure(xcb_connection_t* connection, xcb_generic_error_t* error,
                              std::string request);
}  // namespace detail

template <class Cookie, class Reply, class Describe>
errors::Result<XcbPtr<Reply>> send_and_wait_request(xcb_connection_t* connection, Cookie cookie,
                                                    Reply* (*reply_fn)(xcb_connection_t*, Cookie,
                                                                       xcb_generic_error_t**),
                                                    Describe&& describe) {
  xcb_generic_error_t* error = nullptr;
  Reply* reply = reply_fn(connection, cookie, &error);
  if (reply != nullptr) {
    std::free(error);
    return XcbPtr<Reply>(reply);
  }
  return std::unexpected(detail::request_failure(connection, error, describe()));
}

template <class Describe>
errors::Result<void> send_request_no_reply(xcb_connection_t* connection, xcb_void_cookie_t cookie,
                                           Describe&& describe) {
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  if (error == nullptr) {
    if (auto broken = connection_error(connection)) {
      return std::unexpected(std::move(*broken).add_context(describe()));
    }
    return {};
  }
  return std::unexpected(detail::request_failure(connection, error, describe()));
}

void log_request_error(const errors::Error& error);

}  // namespace window::x11
