#pragma once

// The certificates of the authority, made with OpenSSL: ECDSA P-256 keys,
// ecdsa-with-SHA256 signatures, valid from 1975 to 4096. The CA is
// self-signed with serial 0, a fixed common name, the host's names as
// subject alternative names, a subject key identifier and critical basic
// constraints (CA, path length 1). Leaf certificates carry the user as
// common name, the given alternative names and, as serial, the first 20
// bytes of the SHA-256 of their public key with the top bit clear.
// Alternative names that parse as IPv4 or IPv6 addresses are IP entries,
// the others DNS names, which must be ASCII.

#include <memory>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "errors/error.h"

namespace mux_server_sessions {

// A private key; only this file's functions look inside.
class KeyPair {
 public:
  static errors::Result<KeyPair> generate();
  KeyPair(KeyPair&&) noexcept;
  KeyPair& operator=(KeyPair&&) noexcept;
  ~KeyPair();
  // An unencrypted PKCS #8 PEM block.
  errors::Result<std::string> private_key_pem() const;
  void* native() const { return key_; }

 private:
  explicit KeyPair(void* key) : key_(key) {}
  void* key_ = nullptr;
};

inline constexpr std::string_view kCaCommonName = "tondrel-tty mux server CA";

// The CA certificate as a PEM block, signed by its own key.
errors::Result<std::string> ca_certificate_pem(const KeyPair& ca_key,
                                               const std::vector<std::string>& alt_names);
// A leaf certificate for `key` as a PEM block, signed by the CA.
errors::Result<std::string> leaf_certificate_pem(const KeyPair& key, const std::string& common_name,
                                                 const std::vector<std::string>& alt_names,
                                                 const KeyPair& ca_key);

}  // namespace mux_server_sessions
