// The choice of back end at start-up: Wayland when allowed and a compositor
// answers with what this client needs; otherwise the failed attempt is
// logged, X11 follows and its error is the result.

#include <thread>

#include <gtest/gtest.h>

#include "startup-env/environment.h"
#include "test-support/capture-logger.h"
#include "test-support/weston-server.h"
#include "test-support/xvfb-server.h"
#include "window/common/connection.h"
#include "window/common/window-config.h"

namespace window {
namespace {

// $DISPLAY and the Wayland variables for one test, restored afterwards.
class DisplayEnvironment {
 public:
  // Clears all three variables first, so that a compositor or display of the session running the
  // tests cannot take part. Then sets only DISPLAY; a test that wants a compositor sets
  // WAYLAND_DISPLAY itself afterwards.
  explicit DisplayEnvironment(const std::string& display) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
      saved_.emplace_back(name, startup_env::env_get(name));
      startup_env::env_unset(name);
    }
    startup_env::env_set("DISPLAY", display);
  }
  ~DisplayEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        startup_env::env_set(name, *value);
      } else {
        startup_env::env_unset(name);
      }
    }
  }

 private:
  // An absent value records that the variable was unset, so the destructor removes it again rather
  // than setting it to an empty text.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The debug records of failed Wayland attempts.
std::vector<std::string> wayland_failures() {
  std::vector<std::string> out;
  for (const auto& r :
       test_support::CaptureLogger::instance().records_for("window::os::x_and_wayland")) {
    // Records of other levels and texts, such as the one for a successful Wayland connection, are
    // passed over.
    if (r.level == logging::Level::Debug && r.message.starts_with("Failed to init wayland: ")) {
      out.push_back(r.message);
    }
  }
  return out;
}
bool logged_wayland_failure() { return !wayland_failures().empty(); }

class OpenConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::CaptureLogger::instance().clear(); }
  // The configuration outlives a single test, so the defaults are put back for the next one.
  void TearDown() override { set_current_window_config(WindowConfig()); }
};

TEST_F(OpenConnectionTest, WithoutACompositorTheWaylandAttemptIsLoggedAndX11Follows) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value());
  // Locals go in reverse order: each connection first, then the variables, then the X server it
  // was using.
  DisplayEnvironment env(x->display());
  for (bool enable_wayland : {true, false}) {
    test_support::CaptureLogger::instance().clear();
    WindowConfig config;
    config.enable_wayland = enable_wayland;
    set_current_window_config(config);
    auto connection = Connection::create_new();
    ASSERT_TRUE(connection.has_value()) << connection.error().to_string();
    EXPECT_EQ((*connection)->kind(), Connection::Kind::X11);
    // With true the attempt runs and fails, as no Wayland variable is set; with false it is never
    // made, so nothing may be logged.
    EXPECT_EQ(logged_wayland_failure(), enable_wayland);
  }
}

TEST_F(OpenConnectionTest, NeitherBackEndGivesTheX11Error) {
  // No X server is expected on display 65000. The test sets no configuration, so the last
  // expectation also relies on Wayland being enabled by default.
  DisplayEnvironment env(":65000");
  auto connection = Connection::create_new();
  ASSERT_FALSE(connection.has_value());
  EXPECT_EQ(connection.error().to_string(),
            "XOpenDisplay failed to open a display. Check the $DISPLAY env var");
  EXPECT_TRUE(logged_wayland_failure());
}

TEST_F(OpenConnectionTest, ACompositorIsUsedWhenAllowedAndFallsBackWhenItLacksAGlobal) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  if (!test_support::WestonServer::available()) GTEST_SKIP() << "weston is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value());
  auto weston = test_support::WestonServer::start();
  ASSERT_TRUE(weston.has_value()) << "weston did not open its socket";
  DisplayEnvironment env(x->display());
  // Must follow the construction of env, which unsets this variable; env also puts the old value
  // back.
  startup_env::env_set("WAYLAND_DISPLAY", weston->socket_path());
  // One row per outcome: Wayland allowed and complete, Wayland switched off although a compositor
  // runs, and Wayland allowed but lacking a demanded global, where X11 takes over and the reason
  // is logged.
  struct Case {
    bool enable_wayland;
    bool enable_zwlr_output_manager;
    Connection::Kind kind;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {true, false, Connection::Kind::Wayland, {}},
      {false, false, Connection::Kind::X11, {}},
      // This compositor has no wlroots output manager.
      {true, true, Connection::Kind::X11,
       {"Failed to init wayland: the compositor offers no zwlr_output_manager_v1"}},
  };
  for (const Case& c : cases) {
    test_support::CaptureLogger::instance().clear();
    WindowConfig config;
    config.enable_wayland = c.enable_wayland;
    config.enable_zwlr_output_manager = c.enable_zwlr_output_manager;
    set_current_window_config(config);
    auto connection = Connection::create_new();
    ASSERT_TRUE(connection.has_value()) << connection.error().to_string();
    EXPECT_EQ((*connection)->kind(), c.kind);
    EXPECT_EQ(wayland_failures(), c.logged);
  }
}

TEST_F(OpenConnectionTest, TheSlotBelongsToTheGuiThread) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  EXPECT_EQ(Connection::current_default_dpi(), 96.0);  // nothing stored yet
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value());
  DisplayEnvironment env(x->display());
  auto connection = Connection::create_new();
  ASSERT_TRUE(connection.has_value());
  Connection::set_for_this_thread(*connection);
  EXPECT_EQ(Connection::get(), *connection);
  EXPECT_EQ(Connection::current_default_dpi(), 96.0);
  // Starts non-null, so a null afterwards can only come from the other thread's own empty slot.
  // The join lets the new value be read without a race.
  std::shared_ptr<Connection> seen = *connection;
  std::thread([&] { seen = Connection::get(); }).join();
  EXPECT_EQ(seen, nullptr);
  // Releasing empties the slot, though the test still holds its own reference.
  Connection::release_current();
  EXPECT_EQ(Connection::get(), nullptr);
}

}  // namespace
}  // namespace window
