// The front end against a host that records what it is asked: GUI windows
// made for multiplexer windows, once each; a failed window kills its
// multiplexer window; surplus windows closed on a workspace switch; the
// clipboard; and the end of the program on an empty Mux.

#include "gui/frontend/gui-front-end.h"

#include "gui/frontend/app-event.h"

#include <gtest/gtest.h>

#include <map>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "mux/registry/activity.h"
#include "mux/registry/mux.h"
#include "test-support/child-process.h"

namespace gui::frontend {
namespace {

// The smallest domain the Mux can be built on. The id is drawn once, when the object is made, so
// domain_id gives the same answer for its whole life.
class NamedDomain : public mux::Domain {
 public:
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return "local"; }

 private:
  mux::DomainId id_ = mux::alloc_domain_id();
};

// The test holds this log through one shared pointer and the host through another, so it can be
// read at any point, whoever owns the host.
struct Calls {
  std::vector<mux::WindowId> made;
  std::vector<std::pair<std::uint64_t, mux::WindowId>> shown;
  std::vector<std::uint64_t> closed;
  std::vector<std::pair<std::uint64_t, std::string>> clipboard;
  int terminated = 0;
};

class RecordingHost final : public WindowHost {
 public:
  RecordingHost(std::shared_ptr<Calls> calls, std::set<mux::WindowId> failing)
      : calls_(std::move(calls)), failing_(std::move(failing)) {}

  // The GUI handle is derived from the multiplexer id, so multiplexer window 3 becomes handle 1003
  // and a test can work out either one from the other. Registration goes through the global
  // front_end(), which must therefore be installed before this body runs.
  executor::Task<errors::Result<void>> new_window(mux::WindowId mux_window) override {
    // Recorded before the failure check, so `made` counts attempts, including those that fail.
    calls_->made.push_back(mux_window);
    // Leaves before record_known_window, so a failed window is never known to the front end.
    if (failing_.contains(mux_window)) co_return errors::fail("no window for you");
    front_end()->record_known_window(window::NativeWindow::x11(1000 + mux_window), mux_window);
    co_return errors::Result<void>{};
  }
  void show_mux_window(const window::NativeWindow& w, mux::WindowId mux_window) override {
    calls_->shown.emplace_back(w.id(), mux_window);
  }
  void close_window(const window::NativeWindow& w) override { calls_->closed.push_back(w.id()); }
  void set_clipboard(const window::NativeWindow& w, window::Clipboard, std::string text) override {
    calls_->clipboard.emplace_back(w.id(), std::move(text));
  }
  void terminate_message_loop() override { ++calls_->terminated; }
  void show_persistent_notification(const std::string&, const std::string&) override {}

 private:
  std::shared_ptr<Calls> calls_;
  std::set<mux::WindowId> failing_;
};

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loop = executor::EventLoop::create();
    ASSERT_TRUE(loop);
    loop_ = std::move(*loop);
    // The loop takes over scheduling before the Mux and the front end exist, so what they schedule
    // waits on this loop until a test drains it.
    loop_->install_as_schedulers();
    mux_ = std::make_shared<mux::Mux>(std::make_shared<NamedDomain>());
    mux::Mux::set_mux(mux_);
    auto identity = std::make_shared<const mux::ClientId>(mux::ClientId::make_new());
    mux_->register_client(identity);
    (void)mux_->replace_identity(identity);
  }
  // The order matters. The Activity goes while the Mux is still installed, then the front end,
  // then the Mux. Schedulers that drop their work replace the loop's before the loop is destroyed,
  // so a runnable scheduled late is not handed to a loop that is gone.
  void TearDown() override {
    keep_windows_.reset();
    shutdown_front_end();
    front_end_.reset();
    mux::Mux::shutdown();
    mux_.reset();
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  void start(std::set<mux::WindowId> failing = {}) {
    auto made = GuiFrontEnd::try_new_with_host(std::make_shared<RecordingHost>(calls_, std::move(failing)));
    // A fatal assertion in a helper leaves only the helper: on failure the test body goes on with
    // a null front_end_.
    ASSERT_TRUE(made);
    front_end_ = *made;
  }
  // Runs until nothing is ready, including work that was scheduled by the work it runs. Tests look
  // at results only after this, because notifications are handled on the loop.
  void drain() {
    while (loop_->run_one()) {
    }
  }
  // Windows without tabs are pruned once no Activity lives; the tests that
  // look at windows keep one for their length.
  mux::WindowId new_window(std::optional<std::string> workspace = std::nullopt) {
    // Made with the first window and not in SetUp, so a test that makes no window holds no
    // Activity of the fixture's. The empty Mux test depends on that.
    if (!keep_windows_) keep_windows_.emplace();
    auto builder = mux_->new_empty_window(std::move(workspace));
    return builder.window_id;
  }

  std::unique_ptr<executor::EventLoop> loop_;
  std::shared_ptr<mux::Mux> mux_;
  std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
  std::shared_ptr<GuiFrontEnd> front_end_;
  std::optional<mux::Activity> keep_windows_;
};

TEST_F(FrontEndTest, EveryNewMuxWindowGetsOneGuiWindow) {
  start();
  const auto first = new_window();
  const auto second = new_window();
  drain();
  // Two WindowCreated reconciles and one per recorded window: still one each.
  EXPECT_EQ(calls_->made, (std::vector<mux::WindowId>{first, second}));
  // The handles are 1000 plus the multiplexer id, so a list in handle order is also in the order
  // the windows were made.
  const auto windows = front_end_->gui_windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].second, first);
  EXPECT_EQ(windows[1].second, second);
}

TEST_F(FrontEndTest, AFailedWindowKillsItsMuxWindow) {
  // Made before the front end because its id has to be in the failing set given to the host. The
  // front end was not there to see it appear, so the test asks for the reconcile itself.
  const auto doomed = new_window();
  start({doomed});
  (void)front_end_->reconcile_workspace();
  drain();
  // A single entry shows that the failed window is not tried again, although the drain runs
  // everything that follows from the failure.
  EXPECT_EQ(calls_->made, std::vector<mux::WindowId>{doomed});
  EXPECT_FALSE(mux_->get_window(doomed).has_value());
  EXPECT_TRUE(front_end_->gui_windows().empty());
}

TEST_F(FrontEndTest, SwitchingToASmallerWorkspaceRepointsAndClosesTheSurplus) {
  start();
  new_window("a");
  new_window("a");
  const auto b = new_window("b");
  // Puts the front end's own client in "a", so only the two windows there get GUI windows and the
  // one in "b" stays without.
  mux_->set_active_workspace_for_client(front_end_->client_id(), "a");
  drain();
  ASSERT_EQ(front_end_->gui_windows().size(), 2u);
  {
    // The switch lasts as long as this object. The block ends it before the drain, after which the
    // flag must be down again.
    WorkspaceSwitch pending("b");
    EXPECT_TRUE(front_end_->switching_workspaces());
  }
  drain();
  EXPECT_FALSE(front_end_->switching_workspaces());
  // In handle order: the first GUI window shows b, the second is closed.
  const auto windows = front_end_->gui_windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].second, b);
  ASSERT_EQ(calls_->shown.size(), 1u);
  EXPECT_EQ(calls_->shown[0].second, b);
  ASSERT_EQ(calls_->closed.size(), 1u);
  // The closed handle must not be the repointed one, or the window now showing b would be the one
  // that went away.
  EXPECT_NE(calls_->closed[0], calls_->shown[0].first);
}

TEST_F(FrontEndTest, ClipboardGoesToTheFirstWindowOrNowhere) {
  start();
  // No GUI window exists yet, so "x" has nowhere to go. It is dropped and not kept: the single
  // entry checked at the end shows it is not delivered once a window appears.
  mux_->notify(mux::MuxNotification::AssignClipboard{7, term::ClipboardSelection::Clipboard, "x"});
  drain();
  EXPECT_TRUE(calls_->clipboard.empty());
  const auto window = new_window();
  drain();
  mux_->notify(mux::MuxNotification::AssignClipboard{7, term::ClipboardSelection::Clipboard, std::nullopt});
  drain();
  ASSERT_EQ(calls_->clipboard.size(), 1u);
  // A missing selection reaches the host as empty text, on the handle of the only window.
  EXPECT_EQ(calls_->clipboard[0], (std::pair<std::uint64_t, std::string>{1000 + window, ""}));
}

TEST_F(FrontEndTest, EmptyMuxEndsTheLoopUnlessWorkIsPending) {
  start();
  {
    // A living Activity counts as pending work, so the Empty notification is handled during the
    // drain without ending the loop.
    mux::Activity pending;
    mux_->notify(mux::MuxNotification::Empty{});
    drain();
    EXPECT_EQ(calls_->terminated, 0);
  }
  // Releasing the last Activity may itself find the Mux empty.
  mux_->notify(mux::MuxNotification::Empty{});
  drain();
  EXPECT_GE(calls_->terminated, 1);
}

TEST_F(FrontEndTest, QuitApplicationEndsTheLoopAndOtherActionsAreLogged) {
  start();
  // There is no drain between these calls and the checks: the event is acted on before
  // handle_app_event returns.
  handle_app_event(AppEvent{AppEvent::PerformKeyAssignment{config::KeyAssignment::Kind::ReloadConfiguration}});
  EXPECT_EQ(calls_->terminated, 0);
  handle_app_event(AppEvent{AppEvent::PerformKeyAssignment{config::KeyAssignment::Kind::QuitApplication}});
  EXPECT_EQ(calls_->terminated, 1);
}

// A plain path stays bare. A quote inside a quoted path closes the single quotes, adds a
// double-quoted ' and opens them again, which is the '"'"' in the second case.
TEST(CommandScriptLine, QuotesThePathAsOneShellWord) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/tmp/run.sh", "/tmp/run.sh ; exit\n"},
      {"/tmp/my script's.sh", "'/tmp/my script'\"'\"'s.sh' ; exit\n"},
  };
  for (const auto& [path, line] : cases) {
    auto made = command_script_line(path);
    ASSERT_TRUE(made) << path;
    EXPECT_EQ(*made, line);
    // A shell reads the word back as the path.
    auto echoed = test_support::run_child({"sh", "-c", "printf %s " + made->substr(0, made->find(" ; exit"))});
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->out, path);
  }
  // The explicit length of 8 keeps the NUL and the b after it; without it the string would end at
  // "/tmp/a" and be accepted. A path holding a NUL is refused.
  EXPECT_FALSE(command_script_line(std::string("/tmp/a\0b", 8)));
}

}  // namespace
}  // namespace gui::frontend
