// GetTlsCreds over the process's authority.

#include "mux-server-sessions/pki/tls-creds.h"

#include "mux-server-sessions/pki/pki.h"

namespace mux_server_sessions {

namespace {

errors::Result<codec::Pdu> tls_creds() {
  auto pki = process_pki();
  if (!pki) return std::unexpected(std::move(pki.error()));
  auto client = (*pki)->generate_client_cert();
  if (!client) return std::unexpected(std::move(client.error()));
  auto ca = (*pki)->ca_pem_string();
  if (!ca) return std::unexpected(std::move(ca.error()));
  return codec::Pdu(codec::GetTlsCredsResponse{std::move(*ca), std::move(*client)});
}

}  // namespace

void handle_get_tls_creds(ReplyContext context) { send_response(std::move(context), tls_creds()); }

}  // namespace mux_server_sessions
