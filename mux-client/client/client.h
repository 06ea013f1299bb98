#pragma once

// `Client`: the handle of one connection to a multiplexer server. Cheap to
// copy; every copy shares one client thread, which owns the stream, numbers
// requests from 1 per run, writes one frame per request and hands each
// reply back to the caller whose serial it carries. Frames with serial 0
// (pushes) go to `process_unilateral`. The connection ends when the last
// copy is gone.
//
//   auto client = Client::make_new(domain_id, unix_domain, true, ui, false);
//   auto panes = co_await client->list_panes();          // in a task
//
// A one-shot program that makes one request at a time takes the kind made
// by `make_new_on_caller`: it has no client thread, and each request is
// written and its reply read on the thread that makes it (the caller
// blocks there even inside a task).
//
// Each remote call records its duration in the histogram "rpc" and adds 1
// to the counter "rpc.count", both labelled "method"; an error reply fails
// with the server's reason, a reply of another kind than expected with
// "unexpected response Ok(...)".

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "mux-client/client/caller-loop.h"
#include "mux-client/client/client-connection.h"
#include "mux-client/client/request-queue.h"
#include "mux/clients/client-id.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

inline constexpr std::chrono::seconds kVersionQueryTimeout{60};

class Client {
 public:
  // Connects to a unix domain (`new` is no C++ name).
  static errors::Result<Client> make_new(std::optional<mux::DomainId> local_domain_id,
                                         config::UnixDomain domain, bool initial,
                                         const mux::ConnectionUI& ui, bool no_auto_start);
  static errors::Result<Client> new_tls(std::optional<mux::DomainId> local_domain_id,
                                        config::TlsDomainClient domain,
                                        const mux::ConnectionUI& ui);
  static errors::Result<Client> new_ssh(std::optional<mux::DomainId> local_domain_id,
                                        config::SshDomain domain, const mux::ConnectionUI& ui);
  // For an attach: the constructor that fits the kind of `config`, blocking.
  static errors::Result<Client> new_for_domain(mux::DomainId local_domain_id,
                                               ClientDomainConfig config,
                                               const mux::ConnectionUI& ui);
  // Connects to a unix domain as an initial connection, for requests made
  // on the caller's thread (see above); no local domain.
  static errors::Result<Client> make_new_on_caller(config::UnixDomain domain,
                                                   const mux::ConnectionUI& ui, bool no_auto_start);
  // Starts the client thread over a connected record.
  static Client from_connection(std::optional<mux::DomainId> local_domain_id,
                                ClientConnection connection);
  // The caller-thread kind over a connected record.
  static Client on_caller_from_connection(std::optional<mux::DomainId> local_domain_id,
                                          ClientConnection connection);

  // One request, answered by the reply with its serial. A deadline makes
  // the call give up with "Timeout" when it passes.
  executor::Task<errors::Result<codec::Pdu>> send_pdu(
      codec::Pdu pdu,
      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) const;

#define MUX_CLIENT_RPC(method, Request, Reply) \
  executor::Task<errors::Result<codec::Reply>> method(codec::Request request) const;
#define MUX_CLIENT_RPC0(method, Request, Reply) \
  executor::Task<errors::Result<codec::Reply>> method() const;
#include "mux-client/client/rpc-methods.inc"
#undef MUX_CLIENT_RPC
#undef MUX_CLIENT_RPC0

  // get_codec_version, given up after 60 seconds with "Timeout".
  executor::Task<errors::Result<codec::GetCodecVersionResponse>> get_codec_version_with_timeout(
      std::chrono::nanoseconds limit = kVersionQueryTimeout) const;

  // The pane a command means: the given one, else $TONDREL_TTY_PANE, else
  // the pane focused by the client with the latest input.
  executor::Task<errors::Result<mux::PaneId>> resolve_pane_id(std::optional<mux::PaneId> pane) const;

  std::optional<mux::DomainId> local_domain_id() const { return shared_->local_domain_id; }
  // Made on first use: a cli call never sends it, and finding the account
  // name reads the password database.
  const mux::ClientId& client_id() const;
  bool is_reconnectable() const { return shared_->is_reconnectable; }
  bool is_local() const { return shared_->is_local; }
  // The SSH transport's remote command; null for the other transports.
  const std::shared_ptr<RemoteCommandEnd>& remote_command_end() const {
    return shared_->remote_command_end;
  }

 private:
  struct Shared {
    std::optional<mux::DomainId> local_domain_id;
    // One of the two: the client thread's queue, or the caller-run loop.
    std::shared_ptr<RequestQueue> queue;
    std::unique_ptr<CallerLoop> on_caller;
    std::once_flag client_id_made;
    mux::ClientId client_id;
    bool is_reconnectable = false;
    bool is_local = false;
    std::shared_ptr<RemoteCommandEnd> remote_command_end;
    ~Shared() {
      if (queue) queue->close_senders();
    }
  };
  explicit Client(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  std::shared_ptr<Shared> shared_;
};

// $TONDREL_TTY_PANE as a pane id: decimal, one leading "+" allowed.
errors::Result<mux::PaneId> parse_pane_id(std::string_view text);

}  // namespace mux_client
