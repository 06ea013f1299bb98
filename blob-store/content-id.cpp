#include "blob-store/content-id.h"

#include <cstdlib>

#include <fmt/format.h>
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace blob_store {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  auto* ctx = static_cast<EVP_MD_CTX*>(ctx_);
  // Failure here means the crypto library is unusable: nothing sensible remains.
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) std::abort();
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Sha256::update(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data.data(), data.size()) != 1) std::abort();
}

Sha256Digest Sha256::finish() {
  Sha256Digest out{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), out.data(), &len) != 1 ||
      len != out.size()) {
    std::abort();
  }
  return out;
}

Sha256Digest sha256(std::span<const std::uint8_t> data) {
  Sha256 hasher;
  hasher.update(data);
  return hasher.finish();
}

std::string ContentId::to_string() const {
  std::string out = "sha256-";
  for (std::uint8_t b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

std::string ContentId::debug_string() const { return "ContentId(" + to_string() + ")"; }

}  // namespace blob_store
