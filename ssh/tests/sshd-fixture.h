#pragma once

// One sshd per test with a private HOME and no agent in the environment,
// so that nothing of the machine's own keys or agent takes part.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ssh/tests/session-driver.h"
#include "test-support/scoped-environment.h"
#include "test-support/sshd-server.h"
#include "test-support/temp-dir.h"

namespace ssh::testing {

class SshdTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    sshd_ = test_support::SshdServer::start();
    ASSERT_TRUE(sshd_) << "sshd (openssh-server) did not start";
    environment_.set("HOME", home_.path().string());
    environment_.set("SSH_AUTH_SOCK", std::nullopt);
    environment_.set("USER", sshd_->client_options("").at("user"));
    known_hosts_ = home_.path().string() + "/known_hosts";
  }

  // Options for this back end against the server, with `key` as identity.
  std::map<std::string, std::string> options(const std::string& key = {}) const {
    auto out = sshd_->client_options(known_hosts_);
    out["corvane_ssh_backend"] = GetParam();
    if (!key.empty()) out["identityfile"] = key;
    return out;
  }

  // Connects with an authorized key and a trusted host.
  Connection connect_with_key() {
    const std::string key = sshd_->make_client_key("k" + std::to_string(keys_++));
    return connect_session(options(key), Answers{});
  }

  test_support::TempDir home_;
  test_support::ScopedEnvironment environment_;
  std::unique_ptr<test_support::SshdServer> sshd_;
  std::string known_hosts_;
  int keys_ = 0;
};

}  // namespace ssh::testing
