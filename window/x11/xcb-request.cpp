/*
 * Builds the error values and log lines for X requests that fail. A failure starts either as an
 * error report from the server or as a connection that has broken and can send none;
 * request_failure picks between the two and attaches the request's text as context. The send
 * templates in the header call it once they have no reply or hold an error.
 */
#include "window/x11/xcb-request.h"

#include <xcb/xcb_event.h>

#include "logging/log.h"
#include "window/log-targets.h"

namespace window::x11 {

// Each field ends with a comma, the last one too; with no fields the text is the name and an empty
// pair of braces.
std::string request_text(std::string_view name, std::initializer_list<RequestField> fields) {
  std::string text = fmt::format("{} {{\n", name);
  for (const RequestField& f : fields) text += fmt::format("    {}: {},\n", f.name, f.value);
  text += "}";
  return text;
}

errors::Error x_error(const xcb_generic_error_t& error) {
  // Both labels can be null for codes that xcb has no name for, such as those of extensions, so
  // the numbers are printed beside them.
  const char* error_label = xcb_event_get_error_label(error.error_code);
  const char* request_label = xcb_event_get_request_label(error.major_code);
  return errors::Error(
      fmt::format("X11 error {} ({}) on request {} ({}.{}): resource {:#x}, sequence {}",
                  error_label ? error_label : "Unknown", error.error_code,
                  request_label ? request_label : "extension request", error.major_code,
                  error.minor_code, error.resource_id, error.sequence));
}

std::optional<errors::Error> connection_error(xcb_connection_t* connection) {
  switch (xcb_connection_has_error(connection)) {
    case 0:
      return std::nullopt;
    case XCB_CONN_ERROR:
      return errors::Error("Connection error, possible I/O error");
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
      return errors::Error("Connection closed, X extension not supported");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return errors::Error("Connection closed, insufficient memory");
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return errors::Error("Connection closed, exceeded request length that server accepts.");
    case XCB_CONN_CLOSED_PARSE_ERR:
      return errors::Error("Connection closed, error during parsing display string");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return errors::Error(
          "Connection closed, the server does not have a screen matching the display");
    case XCB_CONN_CLOSED_FDPASSING_FAILED:
      return errors::Error("Connection closed, some file descriptor passing operation failed");
    // A code not named above reads as a plain I/O error, so a nonzero state always yields an
    // error.
    default:
      return errors::Error("Connection error, possible I/O error");
  }
}

namespace detail {

// Takes ownership of `error`, which may be null when the connection broke before the server could
// answer.
errors::Error request_failure(xcb_connection_t* connection, xcb_generic_error_t* error,
                              std::string request) {
  // The fallback text covers a missing reply with neither an error report nor a broken connection.
  errors::Error failure =
      error != nullptr ? x_error(*error)
                       : connection_error(connection)
                             .value_or(errors::Error("Connection error, possible I/O error"));
  // Freed only after x_error has formatted its fields; freeing null does nothing.
  std::free(error);
  failure.add_context(std::move(request));
  return failure;
}

}  // namespace detail

void log_request_error(const errors::Error& error) {
  logging::error(kX11ConnectionLogTarget, "{}", error.to_string());
}

}  // namespace window::x11
