#pragma once

// `list`, `list-clients` and `tlscreds`: what a running multiplexer holds,
// as a table or as pretty JSON (members in their order, "[]" when empty, no
// final newline), and its TLS credentials as one protocol frame with serial
// 0 or as PEM text. The credentials hold a private key: they go to standard
// output only, never to a log.

#include <chrono>
#include <string>

#include "cli/commands/cli-records.h"
#include "codec/payloads/session-payloads.h"
#include "codec/payloads/tree-payloads.h"
#include "executor/task/task.h"
#include "mux-client/client/client.h"

namespace cli {

std::string format_pane_listing(const codec::ListPanesResponse& listing, OutputFormat format);
std::string format_client_listing(const std::vector<mux::ClientInfo>& clients, OutputFormat format,
                                  mux::ClientInfo::Time now);

// "1h2m3s", "59s987ms", "2days3h", "0s"; a negative time as "-PT5.25S".
std::string format_elapsed(std::chrono::nanoseconds elapsed);

// The frame of `tlscreds` without --pem.
errors::Result<std::string> tls_creds_frame(const codec::GetTlsCredsResponse& creds);

executor::Task<errors::Result<void>> run_list(mux_client::Client client, ListCommand command);
executor::Task<errors::Result<void>> run_list_clients(mux_client::Client client,
                                                      ListClientsCommand command);
executor::Task<errors::Result<void>> run_tls_creds(mux_client::Client client, TlsCredsCommand command);
// The binary frame is for a program reading it; a terminal gets none, and
// nothing is minted for it.
errors::Result<void> refuse_binary_creds_on_terminal(const TlsCredsCommand& command);

}  // namespace cli
