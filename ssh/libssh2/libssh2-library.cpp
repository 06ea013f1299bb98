// The libssh2 table, opened once.

#include "ssh/libssh2/libssh2-library.h"

#include <cstdio>
#include <cstdlib>

namespace ssh {
namespace {

constinit lazy_library::LazyTable<Libssh2Functions> table{TONDREL_LIBSSH2_SONAME,
                                                          "SSH connections over libssh2"};

}  // namespace

errors::Result<void> load_libssh2() {
  if (auto functions = table.get(); !functions) return std::unexpected(functions.error());
  return {};
}

const Libssh2Functions& libssh2() {
  auto functions = table.get();
  if (!functions) {
    // Every caller sits behind a connection that loaded it first.
    std::fprintf(stderr, "%s\n", functions.error().to_string().c_str());
    std::abort();
  }
  return **functions;
}

}  // namespace ssh
