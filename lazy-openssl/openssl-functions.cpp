// Opening OpenSSL once and binding its table.

#include "lazy-openssl/openssl-functions.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace lazy_openssl {
namespace {

constinit lazy_library::LazyTable<OpensslFunctions> table{TONDREL_LIBSSL_SONAME,
                                                          "TLS, certificates and digests"};

// The table, OpenSSL set up the first time. Its clean-up at exit is left
// out: threads that still hash or read certificates while the program ends
// (image decoders, say) would use the tables it frees.
errors::Result<const OpensslFunctions*> bound() {
  auto functions = table.get();
  if (!functions) return functions;
  static std::once_flag initialised;
  std::call_once(initialised, [&] {
    (*functions)->OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
  });
  return functions;
}

}  // namespace

errors::Result<void> load_openssl() {
  if (auto functions = bound(); !functions) return std::unexpected(functions.error());
  return {};
}

const OpensslFunctions& openssl() {
  auto functions = bound();
  if (!functions) {
    std::fprintf(stderr, "%s\n", functions.error().to_string().c_str());
    std::abort();
  }
  return **functions;
}

}  // namespace lazy_openssl
