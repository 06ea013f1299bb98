// The client handle's constructors and the reconnection supervisor.

#include "mux-client/client/client.h"

#include <optional>
#include <string>
#include <thread>

#include "cell/color-attribute.h"
#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/client/client-loop.h"
#include "mux-client/client/domain-tasks.h"
#include "mux-client/client/tls-connect.h"
#include "mux-client/client/window-titles.h"
#include "mux-client/log-targets.h"
#include "surface/change/change.h"

namespace mux_client {

namespace {

// Connects to a server and wraps the connection in a client handle of one of two forms: requests
// go through a queue to a detached thread, or the loop runs on the calling thread. Connecting
// comes before the handle is made, so a failed first connect returns its error and starts no
// client thread. The client thread runs the loop and, for TLS domains with a local domain,
// reconnects after a loss. When it gives up, it closes the queue and then starts the detaching of
// the local domain, if there is one.
errors::Result<Client> connect_then_start(std::optional<mux::DomainId> local_domain_id,
                                          ClientDomainConfig config, bool initial,
                                          const mux::ConnectionUI& ui, bool no_auto_start) {
  ClientConnection connection(std::move(config));
  auto connected = connection.connect(initial, ui, no_auto_start);
  if (!connected) return std::unexpected(std::move(connected.error()));
  return Client::from_connection(local_domain_id, std::move(connection));
}

}  // namespace

errors::Result<Client> Client::make_new(std::optional<mux::DomainId> local_domain_id,
                                        config::UnixDomain domain, bool initial,
                                        const mux::ConnectionUI& ui, bool no_auto_start) {
  return connect_then_start(local_domain_id, std::move(domain), initial, ui, no_auto_start);
}

// Passes no local domain, and counts as a first connection, so a unix server may be started unless
// `no_auto_start` forbids it.
errors::Result<Client> Client::make_new_on_caller(config::UnixDomain domain,
                                                  const mux::ConnectionUI& ui, bool no_auto_start) {
  ClientConnection connection(std::move(domain));
  auto connected = connection.connect(true, ui, no_auto_start);
  if (!connected) return std::unexpected(std::move(connected.error()));
  return on_caller_from_connection(std::nullopt, std::move(connection));
}

errors::Result<Client> Client::new_tls(std::optional<mux::DomainId> local_domain_id,
                                       config::TlsDomainClient domain,
                                       const mux::ConnectionUI& ui) {
  return connect_then_start(local_domain_id, std::move(domain), true, ui, true);
}

errors::Result<Client> Client::new_ssh(std::optional<mux::DomainId> local_domain_id,
                                       config::SshDomain domain, const mux::ConnectionUI& ui) {
  return connect_then_start(local_domain_id, std::move(domain), true, ui, true);
}

// Counts as a first connection for each kind of domain, and lets a unix domain start its server.
// After the two tests only an SSH domain can remain in the variant.
errors::Result<Client> Client::new_for_domain(mux::DomainId local_domain_id,
                                              ClientDomainConfig config,
                                              const mux::ConnectionUI& ui) {
  if (auto* unix = std::get_if<config::UnixDomain>(&config)) {
    return make_new(local_domain_id, std::move(*unix), true, ui, false);
  }
  if (auto* tls = std::get_if<config::TlsDomainClient>(&config)) {
    return new_tls(local_domain_id, std::move(*tls), ui);
  }
  return new_ssh(local_domain_id, std::get<config::SshDomain>(std::move(config)), ui);
}

// Expects a connection that already has its stream: the first run takes it without connecting.
Client Client::from_connection(std::optional<mux::DomainId> local_domain_id,
                               ClientConnection connection) {
  auto queue = RequestQueue::create();
  if (!queue) {
    logging::error(kClientLogTarget, "{}", queue.error().to_string());
    // The return type has no room for an error, and a client without a queue could not serve any
    // request.
    std::abort();
  }
  auto shared = std::make_shared<Shared>();
  shared->local_domain_id = local_domain_id;
  shared->queue = *queue;
  // What the handle needs to know is read here, before the connection is moved into the thread
  // below.
  shared->is_reconnectable = std::holds_alternative<config::TlsDomainClient>(connection.config);
  shared->is_local = std::holds_alternative<config::UnixDomain>(connection.config);
  shared->remote_command_end = connection.remote_command_end;
  // The thread holds its own reference to the queue, which therefore stays valid even after the
  // last handle is gone.
  std::thread(run_with_reconnect, local_domain_id, std::move(connection), *queue).detach();
  return Client(std::move(shared));
}

// Starts no supervisor, so nothing reconnects such a client. Of the connection only the stream is
// kept; the rest is dropped on return, once its configuration has been read.
Client Client::on_caller_from_connection(std::optional<mux::DomainId> local_domain_id,
                                         ClientConnection connection) {
  auto shared = std::make_shared<Shared>();
  shared->local_domain_id = local_domain_id;
  shared->on_caller = std::make_unique<CallerLoop>(local_domain_id, std::move(connection.stream));
  shared->is_local = std::holds_alternative<config::UnixDomain>(connection.config);
  return Client(std::move(shared));
}

const mux::ClientId& Client::client_id() const {
  // Made on first use, and only once even when several threads ask together. Handles sharing the
  // record report the same id.
  std::call_once(shared_->client_id_made, [&] { shared_->client_id = mux::ClientId::make_new(); });
  return shared_->client_id;
}

// Starting from 1 s, the waits run 1, 2, 4, 8, 10 and then stay at 10.
std::chrono::seconds next_backoff(std::chrono::seconds backoff) {
  return std::min(backoff * 2, std::chrono::seconds(10));
}

// The outer loop makes one run per pass, the inner one a single connection attempt per pass. The
// queue stays open while reconnecting, so requests made meanwhile wait for the next run, and their
// deadlines are not checked until then.
void run_with_reconnect(std::optional<mux::DomainId> local_domain_id, ClientConnection connection,
                        std::shared_ptr<RequestQueue> requests) {
  std::chrono::seconds backoff(1);
  // Why the server was given up; none when this client was dropped.
  std::optional<errors::Error> lost;
  for (;;) {
    errors::Error ended = client_thread(connection, local_domain_id, *requests);
    const bool destroyed = is_innermost(ended, kClientWasDestroyed);
    lost = destroyed ? std::nullopt : std::optional<errors::Error>(ended);
    const bool tls = std::holds_alternative<config::TlsDomainClient>(connection.config);
    // Tested first, so other kinds of domain stop here whatever ended the run. Past this point
    // `local_domain_id` is known to be set, which the resync below relies on.
    if (!tls || !local_domain_id) {
      logging::debug(kClientLogTarget, "client thread ended: {}", ended.to_string());
      break;
    }
    // A server that closed the connection is not tried again, even over TLS; other failures, a
    // broken pipe among them, lead to a reconnection.
    if (ended.kind() == errors::ErrorKind::UnexpectedEof) {
      logging::error(kClientLogTarget, "server closed connection ({})", ended.to_string());
      break;
    }
    if (destroyed) {
      logging::error(kClientLogTarget, "{}; won't try to reconnect", kClientWasDestroyed);
      break;
    }
    auto ui = mux::ConnectionUI::create();
    ui.title(kReconnectingTitle);
    // An unexpected end has already left the loop, so the fallback words stand for a broken pipe.
    const std::string reason =
        fmt::format("client disconnected ({}); will reconnect",
                    connection_loss_detail(ended).value_or("the server closed the connection"));
    // The window shows the outcome of the last attempt and the countdown
    // to the next: each attempt's lines replace those of the one before.
    std::optional<std::string> problem;
    for (;;) {
      // Cleared from the top rather than erased whole, which would keep
      // the old lines in the scrollback.
      ui.output({surface::Change::CursorPosition{surface::AxisPosition::absolute(0),
                                                 surface::AxisPosition::absolute(0)},
                 surface::Change::ClearToEndOfScreen{cell::ColorAttribute::default_color()}});
      if (problem) ui.output_str(*problem + "\n");
      // Taken before the countdown, so that the fallback waits only for the remainder: if the
      // window fails 3 s into a wait of 8 s, the thread sleeps 5 s more.
      const auto started = std::chrono::steady_clock::now();
      auto slept = ui.sleep_with_reason(reason, backoff);
      // A window that cannot count down still keeps the pace.
      if (!slept) std::this_thread::sleep_until(started + backoff);
      auto connected = connection.connect(false, ui, true);
      if (connected) break;
      // Raised before the messages are built, because they announce the coming wait: the first
      // failure, after a wait of 1 s, says "will reconnect in 2s".
      backoff = next_backoff(backoff);
      const errors::Error& failure = connected.error();
      logging::warn(kClientLogTarget, "problem reconnecting: {}; will reconnect in {}s",
                    failure.to_string(), backoff.count());
      // For changed credentials the window shows only the first context, while the log line above
      // keeps the full text. `front()` relies on such an error carrying at least one context.
      problem = fmt::format("problem reconnecting: {}; will reconnect in {}s",
                            is_credentials_changed(failure) ? failure.contexts().front()
                                                            : failure.to_string(),
                            backoff.count());
    }
    // The next loss starts again from the shortest wait.
    backoff = std::chrono::seconds(1);
    logging::info(kClientLogTarget, "Reconnected!");
    // Only started here: this thread must get back to `client_thread`, since no request is
    // answered until the next run.
    start_resync_after_reconnect(ui, *local_domain_id);
  }
  // Calls made while the user reads the notice fail at once.
  requests->close_receiver();
  // `lost` is empty when the client itself was dropped, and that picks the plain detach over the
  // one that passes on the reason. Without a local domain there is nothing to detach.
  if (local_domain_id && lost) {
    start_detach_after_lost_server(*local_domain_id, std::move(*lost));
  } else if (local_domain_id) {
    start_detach_after_disconnect(*local_domain_id);
  }
}

}  // namespace mux_client
