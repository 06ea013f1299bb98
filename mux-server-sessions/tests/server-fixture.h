#pragma once

// A server for one test: an event loop as the main thread's scheduler, a
// registry whose default domain runs real programs on pseudo-terminals, a
// private runtime directory, and listeners on their own threads. Clients
// are the protocol client of test-support; waits turn the loop until what
// is expected arrives, with a generous limit. Everything started is stopped
// at the end: clients, sessions, listeners and the panes' programs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "codec/pdu/pdu.h"
#include "executor/event-loop/event-loop.h"
#include "mux-server-sessions/dispatch/process-async.h"
#include "mux-server-sessions/local/local-listener.h"
#include "mux/domain/local-domain.h"
#include "mux/registry/mux.h"
#include "test-support/mux-protocol/line-texts.h"
#include "test-support/mux-protocol/protocol-client.h"
#include "test-support/temp-dir.h"

namespace mux_server_sessions::testing {

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A listener for a socket in the runtime directory, accepting on a thread.
  std::filesystem::path start_listener(SessionOptions options = {});
  std::unique_ptr<test_support::ProtocolClient> connect(bool read = true);

  // Turns the loop until `done`; false when `limit` passed first.
  bool wait_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(30));
  // The reply with `serial`, waited for.
  using Received = test_support::ProtocolClient::Received;
  Received wait_reply(test_support::ProtocolClient& client, std::uint64_t serial);
  // Sends and waits for the reply.
  Received request(test_support::ProtocolClient& client, const codec::Pdu& pdu);

  // The text of every row of `lines`, in order.
  static std::vector<std::string> line_texts(const codec::SerializedLines& lines) {
    return test_support::line_texts(lines);
  }

  std::unique_ptr<executor::EventLoop> loop_;
  std::shared_ptr<mux::Mux> mux_;
  std::shared_ptr<mux::LocalDomain> local_;
  test_support::TempDir runtime_;
  std::vector<std::unique_ptr<test_support::ProtocolClient>> clients_;

 private:
  struct Running {
    std::unique_ptr<LocalListener> listener;
    std::thread thread;
  };
  std::vector<Running> listeners_;
  int next_socket_ = 0;
};

}  // namespace mux_server_sessions::testing
