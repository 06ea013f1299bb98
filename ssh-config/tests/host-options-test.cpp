// The last step of resolving a host: tokens and environment references in
// the options that take them, and the defaults.

#include "ssh-config/host-options.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test-support/capture-logger.h"
#include "test-support/scoped-environment.h"

namespace ssh_config {
namespace {

using Options = std::map<std::string, std::string>;

HostOptionSources sources_with_home() {
  HostOptionSources sources;
  sources.home = "/home/me";
  sources.local_user = "me";
  sources.local_hostname = "box.lan";
  sources.uid = "1000";
  sources.environment = [](const std::string& name) -> std::optional<std::string> {
    if (name == "DIR") return "/run/ctl";
    if (name == "SSH_AUTH_SOCK") return "/run/agent";
    return std::nullopt;
  };
  return sources;
}

TEST(HostOptions, DefaultsFillWhatIsMissing) {
  Options options;
  resolve_host_options("box", options, sources_with_home());
  EXPECT_EQ(options, (Options{
                         {"hostname", "box"},
                         {"identityagent", "/run/agent"},
                         {"identityfile",
                          "/home/me/.ssh/id_dsa /home/me/.ssh/id_ecdsa /home/me/.ssh/id_ed25519 "
                          "/home/me/.ssh/id_rsa"},
                         {"port", "22"},
                         {"user", "me"},
                         {"userknownhostsfile", "/home/me/.ssh/known_hosts /home/me/.ssh/known_hosts2"},
                     }));

  // Without a home or an environment only those that need neither.
  options.clear();
  HostOptionSources bare;
  resolve_host_options("box", options, bare);
  EXPECT_EQ(options, (Options{{"hostname", "box"}, {"port", "22"}, {"user", ""}}));
}

TEST(HostOptions, TokensAndEnvironmentExpandWhereAllowed) {
  struct Case {
    std::string option, value, expected;
  };
  const Case cases[] = {
      {"hostname", "%h.example.org", "box.example.org"},
      {"controlpath", "${DIR}/%r@%h:%p", "/run/ctl/deploy@box.example.org:2222"},
      {"identityfile", "~/.ssh/%n_key ~/b", "/home/me/.ssh/box_key /home/me/b"},
      {"proxycommand", "ssh ~/x", "ssh ~/x"},
      {"proxycommand", "nc %h %p %%", "nc box.example.org 2222 %"},
      // Not an option that takes tokens or references.
      {"sendenv", "%h ${DIR}", "%h ${DIR}"},
      // Unknown tokens, unset variables and unclosed references.
      {"localcommand", "%z %", "%z %"},
      {"remoteforward", "${UNSET}x ${DIR", "${UNSET}x ${DIR"},
      // One-character names and references without braces stay too.
      {"identityfile", "${X}/k $DIR/k ${DIR}/k", "${X}/k $DIR/k /run/ctl/k"},
      {"controlpath", "%d %i %L %l %u %T %%h %", "/home/me 1000 box box.lan me %T %h %"},
      {"localcommand", "echo %T %u %i", "echo NONE me 1000"},
      {"proxycommand", "nc %h %p %u %d", "nc box.example.org 2222 %u %d"},
      {"hostname", "%d-%h", "%d-box"},
  };
  for (const Case& c : cases) {
    Options options{{"hostname", "%h.example.org"}, {"port", "2222"}, {"user", "deploy"}};
    options[c.option] = c.value;
    resolve_host_options("box", options, sources_with_home());
    EXPECT_EQ(options.at(c.option), c.expected) << c.option << " " << c.value;
  }
}

TEST(HostOptions, TheConnectionHashAndTheUnsupportedToken) {
  auto control_path = [](const std::string& port) {
    Options options{{"hostname", "h.example.org"}, {"port", port}, {"controlpath", "/s/%C"}};
    resolve_host_options("h", options, sources_with_home());
    return options.at("controlpath");
  };
  const std::string hash = control_path("22");
  ASSERT_EQ(hash.size(), 3u + 64u) << hash;
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef", 3), std::string::npos) << hash;
  EXPECT_EQ(control_path("22"), hash);
  EXPECT_NE(control_path("2222"), hash);

  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  Options options{{"localcommand", "echo %k %k"}};
  resolve_host_options("h", options, sources_with_home());
  EXPECT_EQ(options.at("localcommand"), "echo %k %k");
  const auto warnings = logger.records_for("corvane_ssh::config");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "Unsupported token %k when evaluating `echo %k %k`");
}

TEST(HostOptions, WithoutUserOrUsernameTheLocalUserIsTheAccount) {
  test_support::ScopedEnvironment env;
  env.set("USER", std::nullopt);
  env.set("USERNAME", std::nullopt);
  const passwd* account = ::getpwuid(::getuid());
  EXPECT_EQ(local_user_name(), account ? std::string(account->pw_name) : "unknown-user");
  env.set("USERNAME", "win");
  EXPECT_EQ(local_user_name(), "win");
  env.set("USER", "me");
  EXPECT_EQ(local_user_name(), "me");
}

TEST(HostOptions, ProxyCommandRefusesNamesWithShellSyntax) {
  struct Case {
    std::string host, user, command;
    bool refused;
  };
  const Case cases[] = {
      {"web-1.example.com", "deploy", "nc %h %p", false},
      {"[fe80::1]", "a+b=c,d@e", "nc %h %p %r", false},
      {"a$(touch /tmp/pwned)", "deploy", "nc %h %p", true},
      {"box", "x;reboot", "ssh -l %r jump", true},
      {"-oProxyCommand=x", "deploy", "nc %n %p", true},
      {"a b", "deploy", "nc %h", true},
      // Only the names that reach the command count.
      {"a$(x)", "deploy", "nc fixed 22", false},
  };
  for (const Case& c : cases) {
    Options options{{"user", c.user}, {"proxycommand", c.command}};
    resolve_host_options(c.host, options, sources_with_home());
    EXPECT_EQ(options.contains(std::string(kProxyCommandRefusedOption)), c.refused)
        << c.host << " " << c.user;
  }
}

TEST(HostOptions, ConfiguredValuesBeatDefaults) {
  Options options{{"port", "2200"}, {"user", "root"}, {"identityagent", "none"}};
  resolve_host_options("box", options, sources_with_home());
  EXPECT_EQ(options.at("port"), "2200");
  EXPECT_EQ(options.at("user"), "root");
  EXPECT_EQ(options.at("identityagent"), "none");
}

}  // namespace
}  // namespace ssh_config
