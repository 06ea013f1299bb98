// The client loop against a scripted server on the far end of a socket
// pair: serial numbering, reply matching, error replies, late replies and
// the end of the connection. The one-at-a-time tests run for both kinds of
// client: with a client thread and with requests made on the caller's.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <future>
#include <thread>

#include "codec/stream/fd-stream.h"
#include "executor/schedule/block-on.h"
#include "mux-client/client/client.h"

namespace mux_client {
namespace {

class ScriptedServer {
 public:
  ScriptedServer() {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    client_end_.emplace(pty::FileDescriptor::adopt(pair[0]));
    server_end_.emplace(pty::FileDescriptor::adopt(pair[1]));
  }

  Client start(bool on_caller = false) {
    ClientConnection connection(config::UnixDomain{});
    connection.stream = std::make_unique<UnixStream>(std::move(*client_end_));
    if (on_caller) return Client::on_caller_from_connection(std::nullopt, std::move(connection));
    return Client::from_connection(std::nullopt, std::move(connection));
  }


  codec::DecodedPdu read() {
    codec::FdStream stream(server_end_->raw());
    auto decoded = executor::block_on(codec::Pdu::decode_async(stream, std::nullopt));
    EXPECT_TRUE(decoded.has_value()) << decoded.error().to_string();
    return decoded ? std::move(*decoded) : codec::DecodedPdu{0, codec::Pdu(codec::Ping{})};
  }
  void write(const codec::Pdu& pdu, std::uint64_t serial) {
    ASSERT_TRUE(pdu.encode_to(server_end_->raw(), serial).has_value());
  }
  void close() { server_end_.reset(); }

 private:
  std::optional<pty::FileDescriptor> client_end_;
  std::optional<pty::FileDescriptor> server_end_;
};

TEST(ClientLoop, NumbersRequestsFromOneAndMatchesRepliesBySerial) {
  ScriptedServer server;
  Client client = server.start();
  std::thread peer([&] {
    const auto first = server.read();
    const auto second = server.read();
    EXPECT_EQ(first.serial + second.serial, 3u) << "serials 1 and 2";
    // A push in between goes to no caller; replies come back out of order.
    server.write(codec::Pdu(codec::TabResized{3}), 0);
    for (const auto* request : {&second, &first}) {
      if (request->pdu.get_if<codec::ListPanes>()) {
        server.write(codec::Pdu(codec::ErrorResponse{"Error: no such pane 3"}), request->serial);
      } else {
        server.write(codec::Pdu(codec::LivenessResponse{7, true}), request->serial);
      }
    }
  });
  std::thread other([&] {
    auto liveness = executor::block_on(client.get_pane_render_changes({7}));
    ASSERT_TRUE(liveness.has_value()) << liveness.error().to_string();
    EXPECT_TRUE(liveness->is_alive);
  });
  auto panes = executor::block_on(client.list_panes());
  other.join();
  peer.join();
  ASSERT_FALSE(panes.has_value());
  EXPECT_EQ(panes.error().to_string(), "no such pane 3");
}

class OneAtATime : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(ClientLoop, OneAtATime, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnCaller" : "ClientThread"; });

TEST_P(OneAtATime, ARequestIsAnsweredBeforeTheNextAndPushesBetweenGoToNoCaller) {
  ScriptedServer server;
  Client client = server.start(GetParam());
  std::thread peer([&] {
    for (std::uint64_t serial = 1; serial <= 3; ++serial) {
      const auto request = server.read();
      EXPECT_EQ(request.serial, serial);
      server.write(codec::Pdu(codec::TabResized{3}), 0);
      server.write(codec::Pdu(codec::PaneRemoved{serial}), 0);
      server.write(codec::Pdu(codec::UnitResponse{}), request.serial);
    }
  });
  for (mux::PaneId pane = 1; pane <= 3; ++pane) {
    auto killed = executor::block_on(client.kill_pane({pane}));
    EXPECT_TRUE(killed.has_value()) << killed.error().to_string();
  }
  peer.join();
}

TEST_P(OneAtATime, ALateReplyIsDroppedAndTheConnectionGoesOn) {
  ScriptedServer server;
  Client client = server.start(GetParam());
  auto version = executor::block_on(client.get_codec_version_with_timeout(std::chrono::milliseconds(50)));
  ASSERT_FALSE(version.has_value());
  EXPECT_EQ(version.error().to_string(), "Timeout");
  const auto late = server.read();
  server.write(codec::Pdu(codec::GetCodecVersionResponse{46, "v", "/bin/x", std::nullopt}),
               late.serial);
  std::thread peer([&] {
    const auto next = server.read();
    EXPECT_EQ(next.serial, 2u);
    server.write(codec::Pdu(codec::UnitResponse{}), next.serial);
  });
  auto killed = executor::block_on(client.kill_pane({1}));
  peer.join();
  EXPECT_TRUE(killed.has_value()) << killed.error().to_string();
}

TEST_P(OneAtATime, AnUnknownSerialFailsEveryPendingCall) {
  ScriptedServer server;
  Client client = server.start(GetParam());
  std::thread peer([&] {
    const auto request = server.read();
    // The serial of a call already answered (and not pending any more).
    server.write(codec::Pdu(codec::UnitResponse{}), request.serial);
    const auto second = server.read();
    server.write(codec::Pdu(codec::UnitResponse{}), request.serial);
    (void)second;
  });
  auto first = executor::block_on(client.kill_pane({1}));
  EXPECT_TRUE(first.has_value());
  auto second = executor::block_on(client.kill_pane({2}));
  peer.join();
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().to_string(), "got serial 1 without a corresponding promise");
  // The run is over and a non-TLS client does not reconnect.
  auto after = executor::block_on(client.kill_pane({3}));
  ASSERT_FALSE(after.has_value());
}

TEST_P(OneAtATime, ASerialAboveTheNextIsACorruptResponse) {
  ScriptedServer server;
  Client client = server.start(GetParam());
  std::thread peer([&] {
    const auto request = server.read();
    server.write(codec::Pdu(codec::UnitResponse{}), request.serial + 5);
  });
  auto reply = executor::block_on(client.kill_pane({1}));
  peer.join();
  ASSERT_FALSE(reply.has_value());
  EXPECT_TRUE(reply.error().to_string().starts_with("Error while decoding response pdu: "))
      << reply.error().to_string();
  EXPECT_NE(reply.error().to_string().find("implausibly large"), std::string::npos)
      << reply.error().to_string();
}

TEST_P(OneAtATime, CallsAfterTheServerHungUpFailAtOnce) {
  ScriptedServer server;
  Client client = server.start(GetParam());
  server.close();
  // The first call may be written before the loop notices the end.
  (void)executor::block_on(client.kill_pane({1}));
  auto later = executor::block_on(client.kill_pane({2}));
  ASSERT_FALSE(later.has_value());
  const std::string text = later.error().to_string();
  EXPECT_TRUE(text == "send_pdu send: ChannelSendError" || text == "Client was destroyed") << text;
}

TEST(ClientLoop, ACancelledSearchWhoseReplyArrivesLateLeavesTheClientWorking) {
  ScriptedServer server;
  Client client = server.start();
  std::promise<void> caller_gone;
  std::thread peer([&, gone = caller_gone.get_future()] {
    const auto first = server.read();
    // Answered after its caller went away (an answer before would let the
    // search finish), then the next request.
    gone.wait();
    server.write(codec::Pdu(codec::SearchScrollbackResponse{}), first.serial);
    const auto next = server.read();
    server.write(codec::Pdu(codec::UnitResponse{}), next.serial);
  });
  {
    // The search runs until it waits for its reply; then its task is dropped.
    auto local = std::make_shared<executor::Executor>();
    codec::SearchScrollbackRequest request;
    request.pane_id = 1;
    auto handle = local->spawn(client.search_scrollback(std::move(request)));
    while (local->run_one()) {
    }
    EXPECT_FALSE(handle.is_finished());
  }
  caller_gone.set_value();
  auto killed = executor::block_on(client.kill_pane({1}));
  peer.join();
  EXPECT_TRUE(killed.has_value()) << killed.error().to_string();
}

TEST(ClientLoop, PaneIdFromTheEnvironment) {
  struct Case {
    std::string text;
    std::optional<mux::PaneId> expected;
    std::string error;
  };
  for (const Case& c : {Case{"+7", 7, ""}, Case{"12", 12, ""},
                        Case{"", std::nullopt, "cannot parse integer from empty string"},
                        Case{"abc", std::nullopt, "invalid digit found in string"},
                        Case{"-7", std::nullopt, "invalid digit found in string"},
                        Case{"7x", std::nullopt, "invalid digit found in string"},
                        Case{"18446744073709551616", std::nullopt,
                             "number too large to fit in target type"}}) {
    auto parsed = parse_pane_id(c.text);
    EXPECT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed && c.expected) {
      EXPECT_EQ(*parsed, *c.expected) << c.text;
    }
    if (!parsed) {
      EXPECT_EQ(parsed.error().to_string(), c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace mux_client
