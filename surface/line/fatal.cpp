/*
 * Logs the message as an error, repeats it on stderr and then aborts, so control does not return
 * to the caller.
 */
#include "surface/line/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "logging/log.h"
#include "surface/log-targets.h"

namespace surface::detail {

void fatal(std::string_view message) {
  logging::error(kLineLogTarget, "{}", message);
  std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace surface::detail
