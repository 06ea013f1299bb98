#pragma once

// Fetching TLS credentials over SSH: the front end's `cli tlscreds` run on
// the remote host writes one `GetTlsCredsResponse` frame, whose two PEM
// texts are stored (both files replaced together, readable by the owner
// alone) in the domain's credential directory. The private key is never
// logged or shown.

#include <string>

#include "codec/payloads/session-payloads.h"
#include "config/domains/tls-domain.h"
#include "errors/error.h"
#include "mux/connect-ui/connection-ui.h"
#include "ssh/session/session.h"

namespace mux_client {

// The SSH session of a bootstrap: the options of the default ssh_config
// files for the parameters' host, with their user and port laid over them.
errors::Result<ssh::Session> bootstrap_session(const config::SshParameters& parameters,
                                               const mux::ConnectionUI& ui);

// Runs "<program> cli tlscreds", reads its frame and stores the files; any
// failure is also shown in the UI and logged as "\r\nFailed: ...".
errors::Result<codec::GetTlsCredsResponse> fetch_tls_creds_over_ssh(
    const config::TlsDomainClient& domain, const mux::ConnectionUI& ui,
    const ssh::Session& session);

}  // namespace mux_client
