/*
 * Builds input/output failures and renders them. Each factory fills just the members its case
 * needs, and display(), source() and debug() look at custom_ first, so a carried error speaks in
 * place of the message.
 */
#include "vantile/error/io-error.h"

#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "logging/debug-quote.h"

namespace vantile {

IoError IoError::from_errno(int errnum) {
  IoError error;
  error.message_ = std::strerror(errnum);
  error.os_error_ = errnum;
  return error;
}

IoError IoError::with_message(std::string message, int os_error) {
  IoError error;
  error.message_ = std::move(message);
  error.os_error_ = os_error;
  return error;
}

IoError IoError::wrapping(SharedError cause) {
  IoError error;
  error.custom_ = std::move(cause);
  return error;
}

IoError IoError::unexpected_eof(std::string message) {
  IoError error;
  error.message_ = std::move(message);
  error.unexpected_eof_ = true;
  return error;
}

std::string IoError::display() const { return custom_ ? custom_->display() : message_; }

// Steps past the carried error to its own source: display() already gives that error's text, so
// returning custom_ itself would put the same text into the chain twice.
const ChainedError* IoError::source() const { return custom_ ? custom_->source() : nullptr; }

std::string IoError::debug() const {
  if (custom_) return fmt::format("IoError {{ custom: {} }}", custom_->debug());
  if (unexpected_eof_)
    return fmt::format("IoError {{ kind: UnexpectedEof, message: {} }}",
                       logging::quoted_for_debug(message_));
  return fmt::format("IoError {{ os_error: {}, message: {} }}", os_error_,
                     logging::quoted_for_debug(message_));
}

}  // namespace vantile
