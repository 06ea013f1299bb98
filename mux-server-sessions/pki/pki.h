#pragma once

// The certificate authority that issues the credentials of TLS clients: a
// CA whose key lives only in this process, and a server certificate it
// signed. Creating it writes "ca.pem" (the CA certificate) and "server.pem"
// (the server certificate followed by its key) into the pki directory, both
// 0600, replacing earlier files only once both new ones are written.
//
//   auto pki = process_pki();          // made on first use
//   if (pki) std::string creds = *(*pki)->generate_client_cert();
//
// Certificates name the account of the effective uid, not $USER.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "errors/error.h"
#include "mux-server-sessions/pki/certificates.h"

namespace mux_server_sessions {

class Pki {
 public:
  // Creates `pki_dir` (0700) when missing, checks that it is private, makes
  // the CA and the server certificate and writes both files.
  static errors::Result<Pki> init(const std::filesystem::path& pki_dir,
                                  const std::string& user_name,
                                  const std::vector<std::string>& alt_names);

  // A new client certificate for the user, followed by its private key.
  errors::Result<std::string> generate_client_cert() const;
  // The CA certificate, encoded and signed anew.
  errors::Result<std::string> ca_pem_string() const;

  std::filesystem::path server_pem() const { return pki_dir_ / "server.pem"; }
  std::filesystem::path ca_pem() const { return pki_dir_ / "ca.pem"; }

 private:
  Pki(KeyPair ca_key, std::filesystem::path pki_dir, std::string user_name,
      std::vector<std::string> alt_names)
      : ca_key_(std::move(ca_key)),
        pki_dir_(std::move(pki_dir)),
        user_name_(std::move(user_name)),
        alt_names_(std::move(alt_names)) {}

  KeyPair ca_key_;
  std::filesystem::path pki_dir_;
  std::string user_name_;
  std::vector<std::string> alt_names_;
};

// The host name, "localhost" and the canonical names, sorted bytewise,
// each once.
std::vector<std::string> sorted_alt_names(const std::string& host_name,
                                          const std::vector<std::string>& canonical_names);
// sorted_alt_names of this machine; a failed lookup adds no canonical name.
errors::Result<std::vector<std::string>> host_alt_names();

// The hosts of TLS listen addresses ("127.0.0.1:8455", "[::1]:8455",
// "myhost:8455") that a client can connect to and so must find in the
// server's certificate; the unspecified addresses name no host and give
// nothing.
std::vector<std::string> listen_address_names(const std::vector<std::string>& bind_addresses);

// The account name of the effective uid; $USER only without an entry.
errors::Result<std::string> account_user_name();

// The process's authority, made on the first call; a failed creation is
// tried again by the next call. Errors carry "failed to initialize PKI".
errors::Result<std::shared_ptr<const Pki>> process_pki();

}  // namespace mux_server_sessions
