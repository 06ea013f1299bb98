// Connecting over the unix transport without a server: the attempts and
// their error texts, and proxy commands.

#include <gtest/gtest.h>

#include "mux-client/client/client.h"
#include "mux-client/client/unix-connect.h"
#include "test-support/temp-dir.h"

namespace mux_client {
namespace {

// Exercises unix-domain connection failures through Client::make_new, with socket paths in a
// temporary directory where nothing listens, and proxy targets directly through
// connect_unix_target. Small shell commands stand in for servers and proxies, so their effects,
// exit status or echo can be checked.
TEST(UnixTransport, WithoutAutomaticStartOneAttemptNamesTheTarget) {
  test_support::TempDir dir;
  config::UnixDomain domain;
  domain.name = "test";
  domain.socket_path = dir.path() / "nobody-listens";
  const auto started = std::chrono::steady_clock::now();
  auto client = Client::make_new(std::nullopt, domain, true, mux::ConnectionUI::new_headless(),
                                 true);
  ASSERT_FALSE(client.has_value());
  // One attempt sleeps nothing; ten would take over two seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // Compared as a prefix, since the reason that follows comes from the failed attempt.
  const std::string expected =
      "failed to connect to Socket(\"" + domain.socket_path->string() + "\"): ";
  EXPECT_TRUE(client.error().to_string().starts_with(expected)) << client.error().to_string();
}

TEST(UnixTransport, NoServeAutomaticallyForbidsTheStart) {
  test_support::TempDir dir;
  config::UnixDomain domain;
  domain.socket_path = dir.path() / "sock";
  domain.no_serve_automatically = true;
  // The command would leave a file named "ran", whose absence at the end proves that it was not
  // started.
  domain.serve_command = std::vector<std::string>{"/bin/sh", "-c", "touch " + (dir.path() / "ran").string()};
  // The last argument is false here and true in the test above, so the domain's own setting has to
  // prevent the start.
  auto client = Client::make_new(std::nullopt, domain, true, mux::ConnectionUI::new_headless(),
                                 false);
  ASSERT_FALSE(client.has_value());
  EXPECT_TRUE(client.error().to_string().starts_with("failed to connect to ")) << client.error().to_string();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ran"));
}

TEST(UnixTransport, AProxyThatExitsAtOnceIsAnAttemptError) {
  config::UnixTarget target{config::UnixTarget::Proxy{{"/bin/sh", "-c", "exit 3"}}};
  auto connected = connect_unix_target(target, 2);
  ASSERT_FALSE(connected.has_value());
  EXPECT_NE(connected.error().to_string().find("exited already with status"), std::string::npos)
      << connected.error().to_string();
}

TEST(UnixTransport, AProxyThatRunsCarriesTheStream) {
  // cat echoes what the client writes: the pair's far end is its stdio.
  config::UnixTarget target{config::UnixTarget::Proxy{{"cat"}}};
  auto connected = connect_unix_target(target, 1);
  ASSERT_TRUE(connected.has_value()) << connected.error().to_string();
  // The four bytes reach cat's standard input and come back from its standard output, which covers
  // both directions of the pair.
  ASSERT_EQ(::write(connected->raw(), "ping", 4), 4);
  char buffer[4];
  ASSERT_EQ(::read(connected->raw(), buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
}

TEST(UnixTransport, TargetRendering) {
  // The quotes keep a path with a space, and the bounds between proxy arguments, readable in error
  // texts.
  EXPECT_EQ(target_debug({config::UnixTarget::Socket{"/run/a b/sock"}}), "Socket(\"/run/a b/sock\")");
  EXPECT_EQ(target_debug({config::UnixTarget::Proxy{{"socat", "-"}}}), "Proxy([\"socat\", \"-\"])");
}

}  // namespace
}  // namespace mux_client
