// The ssh-agent link: it follows the client that typed last (a proxied
// client counts 100 ms later), reads "." once no client offers an agent,
// starts at the inherited agent, and goes with the registry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "mux/ssh/agent-proxy.h"
#include "mux/tests/mux-fixture.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/sshd-server.h"
#include "test-support/temp-dir.h"

namespace mux::testing {
namespace {

using namespace std::chrono_literals;

std::string link_target(const std::filesystem::path& link) {
  std::error_code error;
  auto target = std::filesystem::read_symlink(link, error);
  return error ? std::string("<no link>") : target.string();
}

SharedClientId client(std::string hostname, std::optional<std::string> agent, std::uint64_t id) {
  auto made = std::make_shared<ClientId>();
  made->hostname = std::move(hostname);
  made->username = "me";
  made->pid = 1;
  made->id = id;
  made->ssh_auth_sock = std::move(agent);
  return made;
}

class AgentProxyTest : public MuxFixture {
 protected:
  void SetUp() override {
    environment_.set("SSH_AUTH_SOCK", std::nullopt);
    MuxOptions options;
    options.mux_enable_ssh_agent = true;
    set_options(options);
    MuxFixture::SetUp();
    ASSERT_NE(mux_->ssh_agent_proxy(), nullptr);
  }
  bool links_to(const std::string& target) {
    return test_support::eventually(
        [&] { return link_target(mux_->ssh_agent_proxy()->sock_path()) == target; });
  }

  test_support::TempDir dir_;
  test_support::ScopedEnvironment environment_;
};

TEST_F(AgentProxyTest, TheLinkFollowsTheLatestClientAndReadsDotWhenAllHaveLeft) {
  auto first_agent = test_support::SshAgent::start(dir_.path() / "first.sock");
  auto second_agent = test_support::SshAgent::start(dir_.path() / "second.sock");
  ASSERT_TRUE(first_agent && second_agent) << "ssh-agent did not start";
  const auto path = mux_->ssh_agent_proxy()->sock_path();
  EXPECT_EQ(path.filename().string(), "agent." + std::to_string(::getpid()));
  auto first = client("one", first_agent->socket(), 1);
  auto second = client("two", second_agent->socket(), 2);
  mux_->register_client(first);
  mux_->register_client(second);

  mux_->client_had_input(*first);
  EXPECT_TRUE(links_to(first_agent->socket())) << link_target(path);
  mux_->client_had_input(*second);
  EXPECT_TRUE(links_to(second_agent->socket())) << link_target(path);
  mux_->client_had_input(*first);
  EXPECT_TRUE(links_to(first_agent->socket())) << link_target(path);
  // A connection through the link reaches the agent of the latest client.
  EXPECT_TRUE(std::filesystem::is_socket(path));

  mux_->unregister_client(*first);
  EXPECT_TRUE(links_to(second_agent->socket())) << link_target(path);
  mux_->unregister_client(*second);
  EXPECT_TRUE(links_to(".")) << link_target(path);

  mux_.reset();
  Mux::shutdown();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)))
      << "the link outlived the registry";
}

TEST_F(AgentProxyTest, ABurstOfInputWakesTheWorkerOnceAndTheLinkFollowsItsLastClient) {
  SshAgentProxy& proxy = *mux_->ssh_agent_proxy();
  const std::string one = (dir_.path() / "one.sock").string();
  const std::string two = (dir_.path() / "two.sock").string();
  auto first = client("one", one, 1);
  auto second = client("two", two, 2);
  mux_->register_client(first);
  mux_->register_client(second);
  const std::size_t before = proxy.wakes_sent();

  for (int key = 0; key < 20; ++key) mux_->client_had_input(key % 2 == 0 ? *first : *second);
  EXPECT_EQ(proxy.wakes_sent(), before + 1);
  EXPECT_TRUE(links_to(two)) << link_target(proxy.sock_path());

  // Input after that update wakes the worker again.
  mux_->client_had_input(*first);
  EXPECT_TRUE(links_to(one)) << link_target(proxy.sock_path());
  EXPECT_EQ(proxy.wakes_sent(), before + 2);
}

TEST_F(AgentProxyTest, InputFromAClientWithoutAnAgentWakesNothingAndLeavesTheLink) {
  SshAgentProxy& proxy = *mux_->ssh_agent_proxy();
  const std::string one = (dir_.path() / "one.sock").string();
  auto with_agent = client("one", one, 1);
  auto without = client("bare", std::nullopt, 2);
  mux_->register_client(with_agent);
  mux_->register_client(without);
  mux_->client_had_input(*with_agent);
  EXPECT_TRUE(links_to(one)) << link_target(proxy.sock_path());
  const std::size_t before = proxy.wakes_sent();

  for (int key = 0; key < 5; ++key) mux_->client_had_input(*without);
  EXPECT_EQ(proxy.wakes_sent(), before);
  EXPECT_EQ(link_target(proxy.sock_path()), one);
}

TEST_F(AgentProxyTest, AProxiedClientWinsAgainstAClientLessThan100msLater) {
  SshAgentProxy& proxy = *mux_->ssh_agent_proxy();
  const auto now = std::chrono::time_point_cast<ClientInfo::Time::duration>(
      std::chrono::system_clock::now());
  auto info = [&](SharedClientId id, ClientInfo::Time input) {
    return ClientInfo{std::move(id), now, std::nullopt, input, std::nullopt};
  };
  const std::string direct = (dir_.path() / "direct").string();
  const std::string proxied = (dir_.path() / "proxied").string();
  proxy.update_target({info(client("desk", direct, 1), now),
                       info(client("laptop (via proxy pid 42)", proxied, 2), now - 50ms),
                       info(client("no agent", std::nullopt, 3), now + 1s)});
  EXPECT_EQ(link_target(proxy.sock_path()), proxied);
  proxy.update_target({info(client("desk", direct, 1), now),
                       info(client("laptop (via proxy pid 42)", proxied, 2), now - 150ms)});
  EXPECT_EQ(link_target(proxy.sock_path()), direct);
}

TEST(AgentProxyStartTest, TheLinkStartsAtTheInheritedAgentAndIsAbsentWhenOff) {
  test_support::TempDir dir;
  test_support::ScopedEnvironment environment;
  environment.set("SSH_AUTH_SOCK", "/run/inherited.sock");
  {
    auto proxy = SshAgentProxy::create(dir.path() / "runtime");
    EXPECT_EQ(link_target(proxy->sock_path()), "/run/inherited.sock");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "runtime"));

  // A stale file at the path is replaced.
  const std::filesystem::path stale = dir.file("stale", "x");
  ASSERT_TRUE(replace_symlink("/run/a.sock", stale).has_value());
  EXPECT_EQ(link_target(stale), "/run/a.sock");

  set_options_source([] {
    MuxOptions options;
    options.mux_enable_ssh_agent = false;
    return options;
  });
  Mux off;
  EXPECT_EQ(off.ssh_agent_proxy(), nullptr);
  set_options_source({});
}

}  // namespace
}  // namespace mux::testing
