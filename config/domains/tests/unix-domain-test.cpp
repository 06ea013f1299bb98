// Unix domains: conversions, the resolved socket path, server command and
// target.

#include "config/domains/unix-domain.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"
#include "startup-env/directories.h"

namespace config {
namespace {

UnixDomain named(std::string name) {
  UnixDomain domain;
  domain.name = std::move(name);
  return domain;
}

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

TEST(UnixDomain, OnlyANameAndItsResolvedValues) {
  auto domain = dynamic_value::from_dynamic<UnixDomain>(Value(Object{{"name", "u"}}));
  ASSERT_TRUE(domain) << domain.error().to_string();
  EXPECT_FALSE(domain->socket_path);
  EXPECT_EQ(socket_path(*domain), startup_env::runtime_dir() / "sock");
  EXPECT_EQ(target(*domain), UnixTarget{UnixTarget::Socket{startup_env::runtime_dir() / "sock"}});

  const Value written = dynamic_value::to_dynamic(*domain);
  EXPECT_EQ(*written.as_object()->get_by_str("local_echo_threshold_ms"), Value());
  EXPECT_EQ(*written.as_object()->get_by_str("read_timeout"), Value(60.0));
  EXPECT_EQ(*written.as_object()->get_by_str("write_timeout"), Value(60.0));
  EXPECT_EQ(written.as_object()->size(), 11u);
  EXPECT_EQ(dynamic_value::from_dynamic<UnixDomain>(written), domain);
}

TEST(UnixDomain, ServeCommand) {
  UnixDomain domain = named("u");
  // Beside the running program.
  auto command = serve_command(domain);
  ASSERT_TRUE(command) << command.error().to_string();
  auto executable = running_executable_path();
  ASSERT_TRUE(executable);
  EXPECT_EQ(*command,
            (std::vector<std::string>{
                (executable->parent_path() / "tondrel-tty-mux-server").string(), "--daemonize"}));
  EXPECT_EQ(executable->filename(), "config_tests");
  EXPECT_EQ(serve_command_for(domain, "/opt/t/bin/tondrel-tty"),
            (std::vector<std::string>{"/opt/t/bin/tondrel-tty-mux-server", "--daemonize"}));

  domain.serve_command = std::vector<std::string>{"srv", "--a", "--b"};
  EXPECT_EQ(serve_command(domain), *domain.serve_command);
}

TEST(UnixDomain, ConfiguredSocketAndProxy) {
  UnixDomain domain = named("u");
  domain.socket_path = "/tmp/s";
  EXPECT_EQ(socket_path(domain), "/tmp/s");
  EXPECT_EQ(target(domain), UnixTarget{UnixTarget::Socket{"/tmp/s"}});
  domain.proxy_command = std::vector<std::string>{"nc", "-U", "/x"};
  EXPECT_EQ(target(domain), (UnixTarget{UnixTarget::Proxy{{"nc", "-U", "/x"}}}));
}

TEST(UnixDomain, Conversions) {
  const std::pair<Value, std::string_view> cases[] = {
      {Value(Object{{"name", "u"}, {"read_timeout", 0.25}, {"local_echo_threshold_ms", Value()}}),
       "read_timeout: 250ms"},
      {Value(Object{{"name", "u"}, {"serve_command", Array{{"a"}}}}),
       "serve_command: Some([\"a\"])"},
      {Value(Object{{"name", "local"}}),
       "Error processing UnixDomain::name: \"local\" is a built-in domain and cannot be "
       "redefined"},
      {Value(Object{{"name", "u"}, {"read_timeout", -1}}),
       "Error processing UnixDomain::read_timeout"},
      {Value(Object{{"name", "u"}, {"socket_path", 1}}),
       "Error processing UnixDomain::socket_path: Cannot convert `I64` to `PathBuf`"},
  };
  for (const auto& [value, text] : cases) {
    std::string got = conversion_text<UnixDomain>(value);
    EXPECT_NE(got.find(text), std::string::npos) << value.debug_string() << "\n" << got;
  }
}

TEST(UnixDomain, DefaultList) {
  std::vector<UnixDomain> domains = default_unix_domains();
  ASSERT_EQ(domains.size(), 1u);
  EXPECT_EQ(domains[0], named("unix"));
  EXPECT_EQ(domains[0].read_timeout, std::chrono::seconds(60));
}

}  // namespace
}  // namespace config
