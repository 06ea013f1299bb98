// Opening OpenSSL once and binding its table.

#include "lazy-openssl/openssl-functions.h"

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

errors::Result<void> load_openssl() { return table.load(); }

const OpensslFunctions& openssl() { return table.loaded(); }

}  // namespace lazy_openssl
