#pragma once

// Checked requests whose errors are only logged. The sender does not wait
// for the server: each request's error, if one comes, is logged once the
// connection has read an answer or an event sent after the request, by
// which xcb knows that no error can come any more. A title change, sent on
// every prompt by many shells, so costs the GUI thread no round trip.
//
//   checks.add(xcb_change_property_checked(...), request_text("ChangeProperty", {...}));
//   ...
//   checks.settle(connection);  // each loop turn

#include <xcb/xcb.h>

#include <cstddef>
#include <deque>
#include <string>

namespace window::x11 {

class RequestChecks {
 public:
  // Past this many requests not yet answered, the oldest is waited for.
  static constexpr std::size_t kMaxPending = 256;

  void add(xcb_connection_t* connection, xcb_void_cookie_t cookie, std::string request);
  // Logs the errors of the requests answered by now, without asking the
  // server anything.
  void settle(xcb_connection_t* connection);
  // Lets go of the requests not yet answered: the connection closes.
  void drop(xcb_connection_t* connection);
  std::size_t pending() const { return checks_.size(); }

 private:
  struct Check {
    unsigned int sequence;
    std::string request;
  };
  void log_answer(xcb_connection_t* connection, xcb_generic_error_t* error, Check& check);

  std::deque<Check> checks_;
};

}  // namespace window::x11
