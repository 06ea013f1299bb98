// SSH domains: the record's conversions, and the list derived from the
// user's ssh_config.

#include "config/domains/ssh-domain.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"
#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

Value minimal(Object extra = {}) {
  Object object{{"name", "h"}, {"remote_address", "h:22"}};
  for (auto& [key, value] : extra) object.insert(key, value);
  return Value(std::move(object));
}

TEST(SshDomain, DefaultsOfAConfiguredRecord) {
  auto domain = dynamic_value::from_dynamic<SshDomain>(minimal());
  ASSERT_TRUE(domain) << domain.error().to_string();
  EXPECT_EQ(domain->timeout, std::chrono::seconds(60));
  EXPECT_EQ(domain->local_echo_threshold_ms, 100u);
  EXPECT_EQ(domain->multiplexing, SshMultiplexing::Corvane);
  EXPECT_EQ(domain->assume_shell, Shell::Unknown);
  EXPECT_FALSE(domain->ssh_backend);
  EXPECT_TRUE(domain->ssh_option.empty());
  EXPECT_EQ(dynamic_value::debug_text(*domain),
            "SshDomain { name: \"h\", remote_address: \"h:22\", no_agent_auth: false, "
            "username: None, connect_automatically: false, timeout: 60s, "
            "local_echo_threshold_ms: Some(100), overlay_lag_indicator: false, "
            "remote_corvane_path: None, override_proxy_command: None, ssh_backend: None, "
            "multiplexing: Corvane, ssh_option: {}, default_prog: None, assume_shell: Unknown }");
}

TEST(SshDomain, FieldConversions) {
  struct Case {
    Object extra;
    std::string_view field_text;  // debug text of the converted field, or the error
    std::string (*field)(const SshDomain&);
  };
  auto timeout = +[](const SshDomain& d) { return dynamic_value::debug_text(d.timeout); };
  auto threshold =
      +[](const SshDomain& d) { return dynamic_value::debug_text(d.local_echo_threshold_ms); };
  auto backend = +[](const SshDomain& d) { return dynamic_value::debug_text(d.ssh_backend); };
  auto multiplexing = +[](const SshDomain& d) { return dynamic_value::debug_text(d.multiplexing); };
  auto options = +[](const SshDomain& d) { return dynamic_value::debug_text(d.ssh_option); };
  auto prog = +[](const SshDomain& d) { return dynamic_value::debug_text(d.default_prog); };
  const Case cases[] = {
      {{{"timeout", 2.5}}, "2.5s", timeout},
      {{{"timeout", std::uint64_t{3}}}, "3s", timeout},
      {{{"local_echo_threshold_ms", Value()}}, "None", threshold},
      {{{"local_echo_threshold_ms", std::uint64_t{5}}}, "Some(5)", threshold},
      {{{"ssh_backend", "LibSsh"}}, "Some(LibSsh)", backend},
      {{{"ssh_backend", Value()}}, "None", backend},
      {{{"multiplexing", "None"}}, "None", multiplexing},
      {{{"ssh_option", Object{{"ForwardAgent", "yes"}}}}, "{\"ForwardAgent\": \"yes\"}", options},
      {{{"ssh_option", Object{}}}, "{}", options},
      {{{"default_prog", Array{{"zsh", "-l"}}}}, "Some([\"zsh\", \"-l\"])", prog},
  };
  for (const Case& c : cases) {
    auto domain = dynamic_value::from_dynamic<SshDomain>(minimal(c.extra));
    ASSERT_TRUE(domain) << Value(c.extra).debug_string() << ": " << domain.error().to_string();
    EXPECT_EQ(c.field(*domain), c.field_text) << Value(c.extra).debug_string();
  }
}

TEST(SshDomain, Rejections) {
  const std::pair<Value, std::string_view> cases[] = {
      {Value("h"), "Cannot convert `String` to `SshDomain`"},
      {Value(Object{{"name", "local"}, {"remote_address", "h"}}),
       "Error processing SshDomain::name: \"local\" is a built-in domain and cannot be redefined"},
      {Value(Object{{"name", ""}, {"remote_address", "h"}}),
       "Error processing SshDomain::name: the empty string is an invalid domain name"},
      {Value(Object{{"name", "h"}}),
       "Error processing SshDomain::remote_address: missing field `remote_address`.\n"
       "{\n    \"name\": \"h\",\n}"},
      {minimal({{"multiplexing", "corvane"}}),
       "Error processing SshDomain::multiplexing: `corvane` is not a valid SshMultiplexing "
       "variant. Did you mean `Corvane`?"},
      {minimal({{"assume_shell", Object{{"Posix", true}}}}),
       "Error processing SshDomain::assume_shell: `Posix` is not a valid Shell variant. "
       "Did you mean `Posix`?"},
      {minimal({{"ssh_backend", Object{{"Ssh2", 1}, {"LibSsh", 2}}}}),
       "Error processing SshDomain::ssh_backend: Expected a valid `SshBackend` variant name as "
       "single key in object, but there are 2 keys"},
      {minimal({{"ssh_option", Object{{"Port", std::int64_t{22}}}}}),
       "Error processing SshDomain::ssh_option: Cannot convert `I64` to `String`"},
  };
  for (const auto& [value, text] : cases) {
    std::string got = conversion_text<SshDomain>(value);
    // The object context follows the message where it fits; compare the start.
    EXPECT_EQ(got.substr(0, text.size()), text) << value.debug_string();
  }
  // Names that only resemble the local domain are accepted.
  for (const char* name : {"LOCAL", "local2"}) {
    EXPECT_TRUE(dynamic_value::from_dynamic<SshDomain>(
        Value(Object{{"name", name}, {"remote_address", "h"}})))
        << name;
  }
}

TEST(SshDomain, WrittenFormReadsBack) {
  SshDomain domain;
  domain.name = "h";
  domain.remote_address = "h";
  domain.timeout = std::chrono::milliseconds(2500);
  domain.ssh_backend = SshBackend::LibSsh;
  domain.ssh_option = {{"User", "me"}};
  domain.default_prog = std::vector<std::string>{"bash"};
  Value written = dynamic_value::to_dynamic(domain);
  const Object& object = *written.as_object();
  EXPECT_EQ(object.size(), 15u);
  EXPECT_EQ(*object.get_by_str("timeout"), Value(2.5));
  EXPECT_EQ(*object.get_by_str("ssh_backend"), Value("LibSsh"));
  EXPECT_EQ(*object.get_by_str("username"), Value());
  EXPECT_EQ(*object.get_by_str("local_echo_threshold_ms"), Value(std::uint64_t{100}));
  EXPECT_EQ(dynamic_value::from_dynamic<SshDomain>(written), domain);

  domain.ssh_backend.reset();
  EXPECT_EQ(*dynamic_value::to_dynamic(domain).as_object()->get_by_str("ssh_backend"), Value());
}

// A real ~/.ssh/config: several Host lines, wildcards, negations and a host
// named twice.
constexpr std::string_view kUserConfig = R"(Host a b *.corp !c
  User alice
Host d
  HostName 192.0.2.4
Host b a
  Port 2022
Host web-?? e
  Port 2200
)";

class HomeOverride {
 public:
  explicit HomeOverride(const std::filesystem::path& home) {
    if (const char* old = ::getenv("HOME")) old_ = old;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeOverride() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(DefaultSshDomains, FromTheUsersConfigThenTheSystems) {
  test_support::TempDir home;
  std::filesystem::create_directories(home.path() / ".ssh");
  const std::filesystem::path user_file = home.path() / ".ssh" / "config";
  std::ofstream(user_file) << kUserConfig;

  std::vector<SshDomain> domains;
  {
    HomeOverride override_home(home.path());
    domains = default_ssh_domains();
  }

  // The system file may add hosts of its own after the user's.
  ssh_config::SshConfig system;
  system.add_config_file("/etc/ssh/ssh_config");
  std::vector<std::string> hosts = {"a", "b", "d", "e"};
  for (const std::string& host : system.enumerate_hosts()) {
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(host);
  }

  ASSERT_EQ(domains.size(), 2 * hosts.size());
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    SshDomain plain;
    plain.name = "SSH:" + hosts[i];
    plain.remote_address = hosts[i];
    plain.multiplexing = SshMultiplexing::None;
    plain.timeout = std::chrono::seconds(0);
    EXPECT_EQ(domains[i], plain) << i;
    SshDomain mux = plain;
    mux.name = "SSHMUX:" + hosts[i];
    mux.multiplexing = SshMultiplexing::Corvane;
    EXPECT_EQ(domains[hosts.size() + i], mux) << i;
  }

  // The OpenSSH client reads the same file as naming these hosts.
  ASSERT_TRUE(test_support::command_output("command -v ssh").has_value())
      << "the OpenSSH client (openssh-client) is needed";
  for (const SshDomain& domain : domains) {
    auto resolved = test_support::command_output(
        "ssh -G -F " + test_support::shell_quote(user_file.string()) + " " +
        test_support::shell_quote(domain.remote_address) + " 2>/dev/null");
    ASSERT_TRUE(resolved) << domain.remote_address;
    EXPECT_EQ(resolved->substr(0, resolved->find('\n')), "host " + domain.remote_address);
  }
}

TEST(DefaultSshDomains, DerivedRecordWrittenForm) {
  ssh_config::SshConfig ssh_config;
  ssh_config.add_config_text("Host a b\n", "config");
  std::vector<SshDomain> domains = ssh_domains_for_hosts(ssh_config);
  std::vector<std::string> names;
  for (const SshDomain& d : domains) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SSH:a", "SSH:b", "SSHMUX:a", "SSHMUX:b"}));
  Value written = dynamic_value::to_dynamic(domains.front());
  EXPECT_EQ(*written.as_object()->get_by_str("timeout"), Value(0.0));
  EXPECT_EQ(*written.as_object()->get_by_str("local_echo_threshold_ms"), Value(std::uint64_t{100}));
  EXPECT_TRUE(ssh_domains_for_hosts(ssh_config::SshConfig()).empty());
}

}  // namespace
}  // namespace config
