// The server fixture's start and end.

#include "mux-server-sessions/tests/server-fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "executor/schedule/schedulers.h"
#include "lua-support/main-thread.h"

namespace mux_server_sessions::testing {

void ServerFixture::SetUp() {
  auto created = executor::EventLoop::create();
  ASSERT_TRUE(created.has_value());
  loop_ = std::move(*created);
  loop_->install_as_schedulers();
  lua_support::mark_lua_main_thread();
  local_ = std::make_shared<mux::LocalDomain>("local");
  mux_ = std::make_shared<mux::Mux>(local_);
  mux::Mux::set_mux(mux_);
  ASSERT_FALSE(runtime_.path().empty());
  ::chmod(runtime_.path().c_str(), 0700);
}

void ServerFixture::TearDown() {
  clients_.clear();
  for (auto& running : listeners_) running.listener->stop();
  for (auto& running : listeners_) running.thread.join();
  listeners_.clear();
  EXPECT_TRUE(wait_until([] { return live_sessions() == 0; })) << "sessions still running";
  std::vector<std::weak_ptr<mux::Pane>> panes;
  for (const auto& pane : mux_->iter_panes()) {
    panes.push_back(pane);
    pane->kill();
    mux_->remove_pane(pane->pane_id());
  }
  while (loop_->run_one()) {
  }
  mux::Mux::shutdown();
  mux_.reset();
  local_.reset();
  // A pane's parser applies what its program wrote before it was killed
  // as long as the pane lives: a flood's backlog would run on into the
  // next test of the binary, slowing it and filling its log.
  EXPECT_TRUE(wait_until([&] {
    return std::all_of(panes.begin(), panes.end(), [](const auto& p) { return p.expired(); });
  })) << "a pane outlived the test";
  executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
  loop_.reset();
}

std::filesystem::path ServerFixture::start_listener(SessionOptions options) {
  config::UnixDomain domain;
  domain.socket_path = runtime_.path() / fmt::format("sock-{}", next_socket_++);
  auto listener = LocalListener::with_domain(domain, options);
  EXPECT_TRUE(listener.has_value()) << listener.error().to_string();
  if (!listener) return {};
  Running running{std::move(*listener), {}};
  running.thread = std::thread([l = running.listener.get()] { l->run(); });
  listeners_.push_back(std::move(running));
  return *domain.socket_path;
}

std::unique_ptr<test_support::ProtocolClient> ServerFixture::connect(bool read) {
  auto client = test_support::ProtocolClient::connect(listeners_.back().listener->socket_path(),
                                                      read);
  EXPECT_TRUE(client.has_value()) << client.error().to_string();
  return client ? std::move(*client) : nullptr;
}

bool ServerFixture::wait_until(const std::function<bool()>& done,
                               std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    loop_->turn(std::chrono::milliseconds(5));
  }
  return true;
}

ServerFixture::Received ServerFixture::wait_reply(test_support::ProtocolClient& client,
                                                  std::uint64_t serial) {
  Received reply;
  wait_until([&] {
    reply = client.reply(serial);
    return reply != nullptr;
  });
  return reply;
}

ServerFixture::Received ServerFixture::request(test_support::ProtocolClient& client,
                                               const codec::Pdu& pdu) {
  return wait_reply(client, client.send(pdu));
}

}  // namespace mux_server_sessions::testing
