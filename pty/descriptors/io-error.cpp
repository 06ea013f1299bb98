/*
 * Prefers the stored message and otherwise renders the errno number as text.
 */
#include "pty/descriptors/io-error.h"

#include <cstring>

namespace pty {

std::string IoError::to_string() const {
  if (!message.empty()) return message;
  return std::strerror(os_error);
}

}  // namespace pty
