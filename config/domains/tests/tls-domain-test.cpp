// TLS servers and clients, the SSH bootstrap destination and the user name.

#include "config/domains/tls-domain.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

TEST(TlsDomainServer, Conversions) {
  auto server = dynamic_value::from_dynamic<TlsDomainServer>(
      Value(Object{{"bind_address", "0.0.0.0:8080"}, {"pem_root_certs", Array{{"/a", "/b"}}}}));
  ASSERT_TRUE(server) << server.error().to_string();
  EXPECT_EQ(server->pem_root_certs, (std::vector<std::filesystem::path>{"/a", "/b"}));
  EXPECT_EQ(dynamic_value::from_dynamic<TlsDomainServer>(dynamic_value::to_dynamic(*server)),
            server);
  EXPECT_EQ(conversion_text<TlsDomainServer>(Value(Object{})),
            "Error processing TlsDomainServer::bind_address: missing field `bind_address`.\n{}");
}

TEST(TlsDomainClient, DefaultsAndWrittenForm) {
  auto client = dynamic_value::from_dynamic<TlsDomainClient>(
      Value(Object{{"name", "t"}, {"remote_address", "h:8080"}}));
  ASSERT_TRUE(client) << client.error().to_string();
  EXPECT_EQ(client->local_echo_threshold_ms, 100u);
  EXPECT_FALSE(client->ssh_parameters());
  const Value written = dynamic_value::to_dynamic(*client);
  EXPECT_EQ(written.as_object()->size(), 15u);
  EXPECT_EQ(*written.as_object()->get_by_str("local_echo_threshold_ms"), Value(std::uint64_t{100}));
  EXPECT_TRUE(dynamic_value::same_content(*written.as_object()->get_by_str("pem_root_certs"),
                                          Value(Array{})));
  EXPECT_EQ(dynamic_value::from_dynamic<TlsDomainClient>(written), client);

  auto cleared = dynamic_value::from_dynamic<TlsDomainClient>(
      Value(Object{{"name", "t"}, {"remote_address", "h"}, {"local_echo_threshold_ms", Value()}}));
  ASSERT_TRUE(cleared);
  EXPECT_FALSE(cleared->local_echo_threshold_ms);
  EXPECT_EQ(conversion_text<TlsDomainClient>(Value(Object{{"name", "t"}})).substr(0, 81),
            "Error processing TlsDomainClient::remote_address: missing field `remote_address`.");
}

TEST(SshParameters, Parse) {
  struct Case {
    std::string_view text;
    std::string_view result;  // to_string() with the user shown, or the error
  };
  const Case cases[] = {
      {"host:22", "None host:22"},
      {"u@h", "Some(u) h"},
      {"u@", "Some(u) "},
      {"@h", "Some() h"},
      {"a@b@c", "failed to parse ssh parameters from `a@b@c`"},
  };
  for (const Case& c : cases) {
    auto parsed = SshParameters::parse(c.text);
    std::string got = parsed ? (parsed->username ? "Some(" + *parsed->username + ")" : "None") +
                                   " " + parsed->host_and_port
                             : parsed.error().to_string();
    EXPECT_EQ(got, c.result) << c.text;
  }
  EXPECT_EQ(SshParameters::parse("u@h")->to_string(), "u@h");
  EXPECT_EQ(SshParameters::parse("h:2")->to_string(), "h:2");

  TlsDomainClient client;
  client.name = "t";
  client.bootstrap_via_ssh = "x@y@z";
  client.remote_address = "r";
  auto parameters = client.ssh_parameters();
  ASSERT_TRUE(parameters);
  EXPECT_FALSE(*parameters);
}

TEST(UsernameFromEnv, ReadsUser) {
  std::optional<std::string> saved;
  if (const char* user = ::getenv("USER")) saved = user;
  ::setenv("USER", "someone", 1);
  EXPECT_EQ(username_from_env(), "someone");
  ::setenv("USER", "bad\xff", 1);
  EXPECT_EQ(username_from_env().error().to_string(),
            "while resolving USER env var: environment variable was not valid unicode");
  ::unsetenv("USER");
  EXPECT_EQ(username_from_env().error().to_string(),
            "while resolving USER env var: environment variable not found");
  if (saved) ::setenv("USER", saved->c_str(), 1);
}

}  // namespace
}  // namespace config
