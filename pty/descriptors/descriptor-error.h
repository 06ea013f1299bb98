#pragma once

// Errors of the descriptor layer. The outermost text of each is the fixed
// message of the operation that failed ("failed to create a pipe"); the
// operating-system error is kept beneath it as the root cause, so the whole
// chain reads "failed to create a pipe: Too many open files" and
// root_message() is the OS error's own text.

#include <string>

#include "errors/error.h"

namespace pty {

// A bare operating-system error: its text is strerror(errnum), its kind
// that of the number (errors::kind_of_errno).
errors::Error os_error(int errnum);

// `message` over the operating-system error `errnum`.
errors::Error descriptor_error(std::string message, int errnum);

}  // namespace pty
