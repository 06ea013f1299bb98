/*
 * Builds errors in two layers: errno's text and kind as the root, the caller's message as context
 * above.
 */
#include "pty/descriptors/descriptor-error.h"

#include <cstring>
#include <utility>

namespace pty {

errors::Error os_error(int errnum) {
  return errors::Error(std::strerror(errnum), errors::kind_of_errno(errnum));
}

errors::Error descriptor_error(std::string message, int errnum) {
  return os_error(errnum).add_context(std::move(message));
}

}  // namespace pty
