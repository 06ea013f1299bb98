// Notifications against a real notification daemon (python3-dbusmock) on a
// private session bus: what Notify carries, the action that opens the URL
// through a stand-in opener on PATH, and the end of each notification's
// thread.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop-notify/log-targets.h"
#include "desktop-notify/show-notification.h"
#include "test-support/capture-logger.h"
#include "test-support/eventually.h"
#include "test-support/mock-notification-daemon.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace desktop_notify {
namespace {

using namespace std::chrono_literals;
using test_support::eventually;
using test_support::MockNotificationDaemon;
using test_support::NotifyCall;

class NotifyDaemonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!MockNotificationDaemon::available()) return;
    daemon_ = new std::optional<MockNotificationDaemon>(MockNotificationDaemon::start());
  }
  static void TearDownTestSuite() {
    delete daemon_;
    daemon_ = nullptr;
  }

  void SetUp() override {
    if (daemon_ == nullptr || !*daemon_)
      GTEST_SKIP() << "dbus-daemon or python3-dbusmock is missing";
    ASSERT_TRUE(daemon().clear_calls());
    ASSERT_TRUE(daemon().set_capabilities({"actions", "body"}));
    ASSERT_TRUE(daemon().number_notifications());
    environment_.set("DBUS_SESSION_BUS_ADDRESS", daemon().address());
    // The stand-in opener notes each target it is given.
    opened_ = dir_.path() / "opened";
    const auto opener = dir_.path() / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    environment_.set("PATH",
                     dir_.path().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    test_support::CaptureLogger::instance().clear();
  }

  void TearDown() override {
    if (daemon_ == nullptr || !*daemon_) return;
    // Whatever still waits is closed.
    daemon().emit_notification_closed(41);
    daemon().emit_notification_closed(42);
    EXPECT_TRUE(eventually([] { return live_notification_threads() == 0; }))
        << "a notification thread outlived its test";
  }

  static MockNotificationDaemon& daemon() { return **daemon_; }

  std::vector<NotifyCall> notify_calls(std::size_t count) {
    std::vector<NotifyCall> calls;
    EXPECT_TRUE(eventually([&] {
      calls = daemon().notify_calls();
      return calls.size() >= count;
    })) << "the daemon never received "
        << count << " Notify calls";
    EXPECT_EQ(calls.size(), count);
    return calls;
  }

  std::string opened() const {
    std::ifstream in(opened_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::optional<MockNotificationDaemon>* daemon_;
  test_support::TempDir dir_;
  test_support::ScopedEnvironment environment_;
  std::filesystem::path opened_;
};

std::optional<MockNotificationDaemon>* NotifyDaemonTest::daemon_ = nullptr;

TEST_F(NotifyDaemonTest, AlertWithUrlIsSentExactlyAndItsActionOpensTheUrl) {
  show_notification({.title = "Bell in pane 3",
                     .message = "vim: build finished",
                     .url = "https://example.invalid/log#end",
                     .timeout = std::nullopt});
  const auto calls = notify_calls(1);
  ASSERT_EQ(calls.size(), 1u);
  const NotifyCall& call = calls.front();
  EXPECT_EQ(call.app_name, "tondrel-tty");
  EXPECT_EQ(call.replaces_id, 0u);
  EXPECT_EQ(call.icon, "org.tondrel.tty");
  EXPECT_EQ(call.summary, "Bell in pane 3");
  EXPECT_EQ(call.body, "vim: build finished");
  EXPECT_EQ(call.actions, (std::vector<std::string>{"show", "Show"}));
  EXPECT_EQ(call.byte_hints, (std::map<std::string, std::uint8_t>{{"urgency", 1}}));
  EXPECT_EQ(call.expiry, 0);

  // Whichever action the service reports for it opens the URL.
  ASSERT_TRUE(daemon().emit_action_invoked(42, "default"));
  ASSERT_TRUE(eventually([&] { return opened() == "https://example.invalid/log#end\n"; }))
      << "the opener was not run with the URL; it saw: " << opened();
  EXPECT_TRUE(eventually([] { return live_notification_threads() == 0; }))
      << "the thread did not end after the action";
}

TEST_F(NotifyDaemonTest, TwoNotificationsEachFollowOnlyTheirOwnSignals) {
  show_persistent_notification_with_url("first", "one", "https://one.invalid/");
  show_persistent_notification_with_url("second", "two", "https://two.invalid/");
  notify_calls(2);
  ASSERT_EQ(live_notification_threads(), 2u);

  ASSERT_TRUE(daemon().emit_action_invoked(42, "show"));
  ASSERT_TRUE(eventually([] { return live_notification_threads() == 1; }))
      << "the second never ended";
  ASSERT_TRUE(daemon().emit_notification_closed(41));
  ASSERT_TRUE(eventually([] { return live_notification_threads() == 0; }))
      << "the first never ended";
  // Signals arrive in order, so the opener ran for the action before the close.
  ASSERT_TRUE(eventually([&] { return !opened().empty(); })) << "nothing was opened";
  EXPECT_EQ(opened(), "https://two.invalid/\n");
}

TEST_F(NotifyDaemonTest, WithoutUrlTheActionListIsEmptyAndAnActionOpensNothing) {
  show_notification({.title = "Download completed",
                     .message = "Downloaded /tmp/x",
                     .url = {},
                     .timeout = 1500ms});
  const auto calls = notify_calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls.front().actions.empty());
  EXPECT_EQ(calls.front().expiry, 1500);

  ASSERT_TRUE(daemon().emit_action_invoked(42, "show"));
  ASSERT_TRUE(daemon().emit_notification_closed(42));
  ASSERT_TRUE(eventually([] { return live_notification_threads() == 0; }))
      << "NotificationClosed did not end it";
  EXPECT_EQ(opened(), "");
}

// Many small services (and the stand-in's default) have no actions: the
// notification is shown there all the same, without its action.
TEST_F(NotifyDaemonTest, UrlGoesWithoutItsActionToAServiceWithoutActions) {
  ASSERT_TRUE(daemon().set_capabilities({"body", "body-markup"}));
  show_notification({.title = "Font problem",
                     .message = "No fonts contain glyphs for these codepoints",
                     .url = "https://example.invalid/fonts",
                     .timeout = 15s});
  const auto calls = notify_calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().summary, "Font problem");
  EXPECT_TRUE(calls.front().actions.empty());
  EXPECT_EQ(calls.front().expiry, 15000);
  ASSERT_TRUE(daemon().emit_notification_closed(42));
  ASSERT_TRUE(eventually([] { return live_notification_threads() == 0; }))
      << "the thread never ended";
  EXPECT_TRUE(test_support::CaptureLogger::instance().records_for(kToastLogTarget).empty());
}

TEST_F(NotifyDaemonTest, BodyIsEscapedForAServiceThatReadsMarkup) {
  ASSERT_TRUE(daemon().set_capabilities({"actions", "body", "body-markup"}));
  show_persistent_notification("<title> & co", "<b>x</b>&");
  const auto calls = notify_calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front().summary, "<title> & co");
  EXPECT_EQ(calls.front().body, "&lt;b&gt;x&lt;/b&gt;&amp;");
}

TEST(NotifyWithoutBus, EachNotificationLogsOneErrorLine) {
  test_support::ScopedEnvironment environment;
  test_support::TempDir dir;
  environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir.path() / "no-bus").string());
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  show_persistent_notification("title", "message");
  ASSERT_TRUE(eventually([] { return live_notification_threads() == 0; }))
      << "the thread never ended";
  const auto records = logger.records_for(kToastLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().level, logging::Level::Error);
  EXPECT_EQ(records.front().target, kDbusLogTarget);
  EXPECT_TRUE(records.front().message.starts_with(
      "while showing notification: connecting to the session bus"))
      << records.front().message;
}

}  // namespace
}  // namespace desktop_notify
