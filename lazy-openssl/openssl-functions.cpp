// Opening OpenSSL once and binding its table.

#include "lazy-openssl/openssl-functions.h"

#include <cstdio>
#include <cstdlib>

namespace lazy_openssl {
namespace {

// Set up without OpenSSL's clean-up at exit: threads that still hash or
// read certificates while the program ends (image decoders, say) would use
// the tables it frees.
constinit lazy_library::LazyTable<OpensslFunctions> table{
    TONDREL_LIBSSL_SONAME, "TLS, certificates and digests", [](const OpensslFunctions& ssl) {
      ssl.OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    }};

}  // namespace

errors::Result<void> load_openssl() {
  if (auto functions = table.get(); !functions) return std::unexpected(functions.error());
  return {};
}

const OpensslFunctions& openssl() {
  auto functions = table.get();
  if (!functions) {
    std::fprintf(stderr, "%s\n", functions.error().to_string().c_str());
    std::abort();
  }
  return **functions;
}

}  // namespace lazy_openssl
