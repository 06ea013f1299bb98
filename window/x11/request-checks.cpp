/*
 * Holds sequence numbers in a queue in the order they were added: add() appends, settle() takes
 * answered requests off the front, and drop() abandons the rest.
 */
#include "window/x11/request-checks.h"

#include <xcb/xcbext.h>

#include <cstdlib>
#include <utility>

#include "window/x11/xcb-request.h"

namespace window::x11 {

void RequestChecks::add(xcb_connection_t* connection, xcb_void_cookie_t cookie,
                        std::string request) {
  // With 256 pending, the next add() blocks in xcb_request_check for the oldest, so the queue
  // stays at 256.
  if (checks_.size() >= kMaxPending) {
    Check& oldest = checks_.front();
    log_answer(connection, xcb_request_check(connection, {oldest.sequence}), oldest);
    checks_.pop_front();
  }
  checks_.push_back({cookie.sequence, std::move(request)});
}

void RequestChecks::settle(xcb_connection_t* connection) {
  while (!checks_.empty()) {
    void* reply = nullptr;
    // A nonzero result with both pointers still null means that the request succeeded.
    xcb_generic_error_t* error = nullptr;
    // In order: a request not answered yet has none answered after it.
    if (xcb_poll_for_reply(connection, checks_.front().sequence, &reply, &error) == 0) return;
    // These requests have no reply, so this is normally free(nullptr), which does nothing.
    std::free(reply);
    log_answer(connection, error, checks_.front());
    checks_.pop_front();
  }
}

void RequestChecks::drop(xcb_connection_t* connection) {
  for (const Check& check : checks_) xcb_discard_reply(connection, check.sequence);
  checks_.clear();
}

void RequestChecks::log_answer(xcb_connection_t* connection, xcb_generic_error_t* error,
                               Check& check) {
  // A broken connection is the loop's to report, once, not every request's.
  if (error == nullptr) return;
  // Moves the text out of the check, so callers must pop the entry afterwards.
  log_request_error(detail::request_failure(connection, error, std::move(check.request)));
}

}  // namespace window::x11
