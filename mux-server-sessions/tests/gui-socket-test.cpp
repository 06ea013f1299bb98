// The GUI's socket: its listener publishes the per-display link, serves a
// client, and at its end removes its socket and only its own link; the
// link's name; and the decision whether a start offers its request to a
// running GUI.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "mux-server-sessions/gui-socket/gui-sock-symlink.h"
#include "mux-server-sessions/gui-socket/gui-socket-listener.h"
#include "mux-server-sessions/gui-socket/publish-decision.h"
#include "mux-server-sessions/tests/server-fixture.h"
#include "startup-env/environment.h"
#include "test-support/scoped-environment.h"

namespace mux_server_sessions::testing {
namespace {

// Checks the GUI socket from the pure naming function up to a live listener, then the choice made
// at startup. The fixture clears the display variables, so links made through it start with
// `x11-:0-`, and the tests build the expected paths by hand from that. Listener tests start a real
// listener in the fixture's runtime directory, wait for its link, then stop it and look at what is
// left on disk. The decision test needs no listener, only a link in that directory.
TEST(GuiSockSymlinkName, JoinsTheDisplayAndTheClassWithoutLeavingTheDirectory) {
  struct Case {
    const char* name;
    std::string window_class;
    bool enable_wayland;
    std::optional<std::string> wayland_display;
    std::optional<std::string> display;
    std::string expected;
  };
  // Only the slash is replaced, by an underscore; dots stay. So `../..` becomes `.._..`, and
  // behind the `x11-` prefix the result is one file name that cannot climb out of the directory. A
  // Wayland display wins over an X11 one unless Wayland is disabled.
  const Case cases[] = {
      {"x11 display", "term", true, std::nullopt, ":1", "x11-:1-term"},
      {"no display at all", "term", true, std::nullopt, std::nullopt, "x11-:0-term"},
      {"wayland", "term", true, "wayland-0", ":1", "wayland-wayland-0-term"},
      {"wayland switched off", "term", false, "wayland-0", ":1", "x11-:1-term"},
      {"a slash in the class", "a/b", true, std::nullopt, std::nullopt, "x11-:0-a_b"},
      {"a slash in the display", "term", true, std::nullopt, "../..", "x11-.._..-term"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gui_sock_symlink_name(c.window_class, c.enable_wayland, c.wayland_display, c.display),
              c.expected);
  }
}

class GuiSocketTest : public ServerFixture {
 protected:
  // Values inherited from the desktop running the tests would change the link names: the listeners
  // are started with Wayland enabled, so a set `WAYLAND_DISPLAY` would give a `wayland-` prefix.
  // The socket variable is cleared so that a later check on it sees what the code under test put
  // there.
  void SetUp() override {
    ServerFixture::SetUp();
    environment_.set("DISPLAY", std::nullopt);
    environment_.set("WAYLAND_DISPLAY", std::nullopt);
    environment_.set("TONDREL_TTY_UNIX_SOCKET", std::nullopt);
  }
  test_support::ScopedEnvironment environment_;
};

TEST_F(GuiSocketTest, TheListenerPublishesServesAndRemovesOnlyWhatIsItsOwn) {
  // Besides returning the path, which carries the process id, this call exports it in
  // `TONDREL_TTY_UNIX_SOCKET`, as the check two lines down shows.
  const auto socket = prepare_gui_socket_path(runtime_.path());
  EXPECT_EQ(socket, runtime_.path() / fmt::format("gui-sock-{}", ::getpid()));
  EXPECT_EQ(startup_env::env_get("TONDREL_TTY_UNIX_SOCKET"), socket.string());

  auto listener = GuiSocketListener::start(socket, {true, "org.example.term", runtime_.path()});
  ASSERT_TRUE(listener.has_value()) << listener.error().to_string();
  const auto link = runtime_.path() / "x11-:0-org.example.term";
  // Polled, since the test does not count on the link being there as soon as `start` returns.
  ASSERT_TRUE(wait_until([&] { return std::filesystem::is_symlink(link); }))
      << "no link published";
  EXPECT_EQ(std::filesystem::read_symlink(link), socket);
  auto read = read_gui_sock_symlink("org.example.term", runtime_.path());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, socket);

  auto client = test_support::ProtocolClient::connect(socket);
  ASSERT_TRUE(client.has_value()) << client.error().to_string();
  EXPECT_NE(request(**client, codec::Ping{}), nullptr);
  client->reset();

  (*listener)->stop();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
  // `symlink_status` looks at the link itself. Plain `exists(link)` follows it, so with the socket
  // already removed a leftover dangling link would pass as gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST_F(GuiSocketTest, ALinkAnotherGuiTookOverStays) {
  const auto socket = gui_socket_path(runtime_.path());
  auto listener = GuiSocketListener::start(socket, {true, "a/b", runtime_.path()});
  ASSERT_TRUE(listener.has_value()) << listener.error().to_string();
  const auto link = runtime_.path() / "x11-:0-a_b";
  // The listener's own link must be in place first; otherwise it could be published after the
  // other GUI's and replace it, and the test would depend on timing.
  ASSERT_TRUE(wait_until([&] { return std::filesystem::is_symlink(link); }));
  // A later GUI publishes over it.
  auto other = publish_gui_sock_symlink(runtime_.path() / "gui-sock-1", "a/b", runtime_.path());
  ASSERT_TRUE(other.has_value()) << other.error().to_string();
  (*listener)->stop();
  // `gui-sock-1` is never created, so the link dangles and only a check that does not follow it
  // can find it.
  ASSERT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), runtime_.path() / "gui-sock-1");
}

TEST_F(GuiSocketTest, PublishingLeavesAFileThatIsNoLinkInPlace) {
  const auto link = runtime_.path() / "x11-:0-term";
  // An ordinary file occupies the exact name the link would get; publishing has to fail with an
  // error naming both link and target.
  std::ofstream(link) << "mine";
  auto published = publish_gui_sock_symlink(runtime_.path() / "gui-sock-9", "term", runtime_.path());
  ASSERT_FALSE(published.has_value());
  EXPECT_THAT(published.error().to_string(),
              ::testing::StartsWith(fmt::format("pointing {} -> {}", link.string(),
                                                (runtime_.path() / "gui-sock-9").string())));
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST_F(GuiSocketTest, TheDecisionToOfferAndToPublish) {
  const auto link = runtime_.path() / "x11-:0-term";
  // Starting point for the table: with these inputs alone, the outcome depends only on whether a
  // link exists.
  PublishInputs base{"local", std::nullopt, false, false, false, "term", runtime_.path()};
  struct Case {
    const char* name;
    PublishInputs inputs;
    bool with_link;
    Publish::Kind expected;
  };
  // Applies a change to a copy of `base`, so that no case sees another's changes.
  auto with = [&](auto change) {
    PublishInputs inputs = base;
    change(inputs);
    return inputs;
  };
  // The cases that expect `NoConnectNoPublish` all have a link present, so the result comes from
  // the changed input and not from a missing link.
  const Case cases[] = {
      {"no link", base, false, Publish::Kind::NoConnectButPublish},
      {"a link", base, true, Publish::Kind::TryPathOrPublish},
      {"another default domain", with([](auto& i) { i.default_domain_name = "ssh"; }), true,
       Publish::Kind::NoConnectNoPublish},
      {"the configured default domain", with([](auto& i) {
         // `ssh` alone rules out connecting, as the case above shows; naming it as the configured
         // default too makes it count like `local` in `base`.
         i.default_domain_name = "ssh";
         i.configured_default_domain = "ssh";
       }),
       true, Publish::Kind::TryPathOrPublish},
      {"a position", with([](auto& i) { i.has_position = true; }), true,
       Publish::Kind::NoConnectNoPublish},
      {"always a new process", with([](auto& i) { i.always_new_process = true; }), true,
       Publish::Kind::NoConnectNoPublish},
      {"an overridden configuration", with([](auto& i) { i.config_overridden = true; }), true,
       Publish::Kind::NoConnectNoPublish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the previous one's link; `create_symlink` would throw on an
    // existing name.
    std::filesystem::remove(link);
    // The target does not exist: the decision rests on the link, and whether anyone listens there
    // shows only when the request is offered.
    if (c.with_link) std::filesystem::create_symlink(runtime_.path() / "gui-sock-5", link);
    const Publish mode = decide_publish(c.inputs);
    EXPECT_EQ(mode.kind, c.expected);
    if (mode.kind == Publish::Kind::TryPathOrPublish) {
      EXPECT_EQ(mode.path, runtime_.path() / "gui-sock-5");
    }
  }

  // The second half maps the result of an offer to what the start does next. A spawn reply means
  // the request was handed off. A failed offer on a found path, such as a link left by a dead GUI,
  // means starting here and publishing.
  const Publish found{Publish::Kind::TryPathOrPublish, runtime_.path() / "gui-sock-5"};
  const StartOutcome handed = offer_outcome(found, codec::SpawnResponse{1, 2, 3, {}});
  EXPECT_TRUE(handed.handed_off);
  const StartOutcome refused = offer_outcome(found, errors::fail("nobody listens"));
  EXPECT_FALSE(refused.handed_off);
  EXPECT_TRUE(refused.should_publish);
  // With a default `Publish` and the error about a different executable, the new process does not
  // publish, so it leaves the link to the running GUI.
  const StartOutcome different = offer_outcome(Publish{}, errors::fail(
      "Running GUI is a different executable from us, will start a new one"));
  EXPECT_FALSE(different.should_publish);
}

}  // namespace
}  // namespace mux_server_sessions::testing
