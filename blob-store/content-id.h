#pragma once

// The name of stored content: the SHA-256 digest of its bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace blob_store {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4) of the bytes.
Sha256Digest sha256(std::span<const std::uint8_t> data);

// Incremental SHA-256 for data that arrives in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const std::uint8_t> data);
  Sha256Digest finish();

 private:
  void* ctx_;  // EVP_MD_CTX
};

struct ContentId {
  Sha256Digest bytes{};

  static ContentId for_data(std::span<const std::uint8_t> data) { return {sha256(data)}; }

  // "sha256-" and 64 lower-case hex digits; also the content's file name.
  std::string to_string() const;
  // "ContentId(sha256-...)".
  std::string debug_string() const;

  friend bool operator==(const ContentId&, const ContentId&) = default;
};

}  // namespace blob_store

template <>
struct std::hash<blob_store::ContentId> {
  std::size_t operator()(const blob_store::ContentId& id) const noexcept {
    std::size_t h = 0;
    for (std::size_t i = 0; i < sizeof h; ++i) h = (h << 8) | id.bytes[i];
    return h;  // already uniformly distributed
  }
};
