// The fatal stop of the executor library.

#include "executor/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace executor {

void fatal(std::string_view message) {
  std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace executor
