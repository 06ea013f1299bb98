// Registering the configured domains with the registry and choosing the
// default domain, with a stand-in for the multiplexer client's maker.

#include <gtest/gtest.h>

#include "mux-server-sessions/domains/update-domains.h"
#include "mux-server-sessions/tests/server-fixture.h"
#include "mux/domain/client-domain-maker.h"
#include "mux/ssh/remote-ssh-domain.h"

namespace mux_server_sessions::testing {
namespace {

class StandInClientDomain : public mux::Domain {
 public:
  explicit StandInClientDomain(std::string name) : name_(std::move(name)) {}
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return name_; }

 private:
  mux::DomainId id_ = mux::alloc_domain_id();
  std::string name_;
};

class UpdateDomainsTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    mux::set_client_domain_maker(
        [](mux::ClientDomainConfig config) {
          return std::make_shared<StandInClientDomain>(config.name());
        },
        [](const mux::Domain& domain) {
          return dynamic_cast<const StandInClientDomain*>(&domain) != nullptr;
        });
    config::UnixDomain unix_domain;
    unix_domain.name = "remote-unix";
    config_.unix_domains = {unix_domain};
    config::SshDomain plain;
    plain.name = "ssh-plain";
    plain.multiplexing = config::SshMultiplexing::None;
    config::SshDomain multiplexed = plain;
    multiplexed.name = "ssh-mux";
    multiplexed.multiplexing = config::SshMultiplexing::Corvane;
    config_.ssh_domains = std::vector<config::SshDomain>{plain, multiplexed};
    config::ExecDomain exec;
    exec.name = "exec-a";
    config_.exec_domains = {exec};
    config::SerialDomain serial;
    serial.name = "serial-a";
    serial.port = "/dev/null";
    config_.serial_ports = {serial};
  }
  void TearDown() override {
    mux::set_client_domain_maker({}, {});
    ServerFixture::TearDown();
  }
  config::Config config_;
};

TEST_F(UpdateDomainsTest, ConfiguredDomainsAreAddedOnceAndTheGuiTakesItsDefault) {
  config_.default_domain = "exec-a";
  ASSERT_TRUE(update_domains_from_config(config_, false).has_value());
  ASSERT_NE(mux_->get_domain_by_name("remote-unix"), nullptr);
  EXPECT_TRUE(mux::is_client_domain(*mux_->get_domain_by_name("remote-unix")));
  // An SSH domain is one kind or the other, by its multiplexing.
  const auto plain = mux_->get_domain_by_name("ssh-plain");
  const auto multiplexed = mux_->get_domain_by_name("ssh-mux");
  ASSERT_TRUE(plain && multiplexed);
  EXPECT_NE(dynamic_cast<const mux::RemoteSshDomain*>(plain.get()), nullptr);
  EXPECT_FALSE(mux::is_client_domain(*plain));
  EXPECT_TRUE(mux::is_client_domain(*multiplexed));
  ASSERT_NE(mux_->get_domain_by_name("serial-a"), nullptr);
  EXPECT_EQ(mux_->default_domain()->domain_name(), "exec-a");
  const std::size_t count = mux_->iter_domains().size();
  const auto first_unix = mux_->get_domain_by_name("remote-unix");

  // Again with the same configuration: nothing new, nothing replaced.
  ASSERT_TRUE(update_domains_from_config(config_, false).has_value());
  EXPECT_EQ(mux_->iter_domains().size(), count);
  EXPECT_EQ(mux_->get_domain_by_name("remote-unix"), first_unix);

  // A name that matches no domain leaves the default as it is.
  config_.default_domain = "nowhere";
  ASSERT_TRUE(update_domains_from_config(config_, false).has_value());
  EXPECT_EQ(mux_->default_domain()->domain_name(), "exec-a");
}

TEST_F(UpdateDomainsTest, TheServerRefusesAClientDomainAsItsDefault) {
  config_.default_mux_server_domain = "remote-unix";
  config_.default_domain = "exec-a";
  auto updated = update_domains_from_config(config_, true);
  ASSERT_FALSE(updated.has_value());
  EXPECT_EQ(updated.error().to_string(),
            "default_mux_server_domain cannot be set to a client domain!");
  // Everything was registered all the same, and the default stays.
  EXPECT_NE(mux_->get_domain_by_name("exec-a"), nullptr);
  EXPECT_EQ(mux_->default_domain()->domain_name(), "local");

  config_.default_mux_server_domain = "exec-a";
  ASSERT_TRUE(update_domains_from_config(config_, true).has_value());
  EXPECT_EQ(mux_->default_domain()->domain_name(), "exec-a");
}

// A unix domain on a socket this process listens on names the process
// itself: a client domain there would attach it to itself. One elsewhere,
// and one reached through a proxy program, stay client domains.
TEST_F(UpdateDomainsTest, AUnixDomainOnTheProcesssOwnSocketNamesTheProcess) {
  config::UnixDomain own;
  own.name = "own";
  own.socket_path = start_listener();
  config::UnixDomain proxied = own;
  proxied.name = "proxied";
  proxied.proxy_command = std::vector<std::string>{"true"};
  config_.unix_domains.push_back(own);
  config_.unix_domains.push_back(proxied);
  for (const bool is_server : {true, false}) {
    ASSERT_TRUE(update_domains_from_config(config_, is_server).has_value());
    EXPECT_EQ(mux_->get_domain_by_name("own"), mux_->default_domain()) << is_server;
    EXPECT_TRUE(mux::is_client_domain(*mux_->get_domain_by_name("remote-unix"))) << is_server;
    EXPECT_TRUE(mux::is_client_domain(*mux_->get_domain_by_name("proxied"))) << is_server;
  }
  // Spawning there spawns where the default goes, and the name is offered.
  EXPECT_EQ(
      *mux_->resolve_spawn_tab_domain(std::nullopt, config::SpawnTabDomain::domain_name("own")),
      mux_->default_domain());
  auto unknown =
      mux_->resolve_spawn_tab_domain(std::nullopt, config::SpawnTabDomain::domain_name("x"));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_NE(unknown.error().to_string().find(" own, "), std::string::npos)
      << unknown.error().to_string();
}

}  // namespace
}  // namespace mux_server_sessions::testing
