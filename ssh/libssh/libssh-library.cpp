// The libssh table, opened once.

#include "ssh/libssh/libssh-library.h"

#include <cstdio>
#include <cstdlib>

namespace ssh {
namespace {

constinit lazy_library::LazyTable<LibsshFunctions> table{TONDREL_LIBSSH_SONAME,
                                                         "SSH connections over libssh"};

}  // namespace

errors::Result<void> load_libssh() {
  if (auto functions = table.get(); !functions) return std::unexpected(functions.error());
  return {};
}

const LibsshFunctions& libssh() {
  auto functions = table.get();
  if (!functions) {
    // Every caller sits behind a connection that loaded it first.
    std::fprintf(stderr, "%s\n", functions.error().to_string().c_str());
    std::abort();
  }
  return **functions;
}

}  // namespace ssh
