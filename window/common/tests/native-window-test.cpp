// The window handle against a fake connection: operations become tasks that
// run later, in order, on the window's record; missing and destroyed windows
// answer waiting callers with an error.

#include "window/common/native-window.h"
#include "window/common/spawn-queue.h"

#include <deque>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"

namespace window {
namespace {

// Records the operations it receives.
struct FakeOps : WindowOps {
  // One log for all operations, in the order they ran. Test callbacks add their own "handled"
  // entry to it, which shows where an operation fell relative to the handling of an event.
  std::vector<std::string> calls;
  std::vector<WindowEvent> events;
  // The promise of the latest clipboard request, kept so that a test can choose when the answer
  // arrives.
  std::optional<executor::Promise<std::string>> paste;

  void invalidate() override { calls.push_back("invalidate"); }
  void set_cursor(std::optional<MouseCursor> c) override {
    calls.push_back(c ? "set_cursor " + std::string(mouse_cursor_name(*c)) : "set_cursor none");
  }
  void set_inner_size(std::size_t w, std::size_t h) override {
    calls.push_back("set_inner_size " + std::to_string(w) + "x" + std::to_string(h));
  }
  void request_drag_move() override { calls.push_back("request_drag_move"); }
  void toggle_fullscreen() override { calls.push_back("toggle_fullscreen"); }
  void set_window_position(ScreenPoint) override { calls.push_back("set_window_position"); }
  void set_resize_increments(SizeIncrements) override { calls.push_back("set_resize_increments"); }
  void set_text_cursor_position(bitmaps::PixelRect) override {
    calls.push_back("set_text_cursor_position");
  }
  void set_drag_start_position(ScreenPoint) override { calls.push_back("set_drag_start_position"); }
  void hide() override { calls.push_back("hide"); }
  void show() override { calls.push_back("show"); }
  void close() override { calls.push_back("close"); }
  void focus() override { calls.push_back("focus"); }
  void restore() override { calls.push_back("restore"); }
  void maximize() override { calls.push_back("maximize"); }
  void set_icon(bitmaps::Image image) override {
    calls.push_back("set_icon " + std::to_string(image.width()));
  }
  void set_title(std::string title) override { calls.push_back("set_title " + title); }
  void config_did_change(WindowConfigHandle config) override {
    calls.push_back("config_did_change " + std::to_string(config.generation));
  }
  errors::Result<void> set_clipboard(Clipboard which, std::string) override {
    // The number tells the selections apart in the log: 0 for the clipboard, 1 for any other.
    calls.push_back(which == Clipboard::Clipboard ? "set_clipboard 0" : "set_clipboard 1");
    return {};
  }
  void request_clipboard(Clipboard, executor::Promise<std::string> text) override {
    calls.push_back("request_clipboard");
    // Only stores the promise. The caller's future stays unanswered until the test completes it.
    paste = std::move(text);
  }
  errors::Result<std::shared_ptr<egl::GlContext>> enable_opengl() override {
    calls.push_back("enable_opengl");
    return errors::fail("no GL here");
  }
  void dispatch(WindowEvent event) override {
    // Events go to their own list, not to calls, and are stored before the callback runs. A
    // callback that wants to appear in calls has to add an entry itself.
    events.push_back(std::move(event));
    if (on_dispatch) on_dispatch();
  }
  // What the window's callback does with an event.
  std::function<void()> on_dispatch;
};

struct FakeRecord : WindowRecord {
  FakeOps ops;
  // Set while the record is still in the connection's map, this gives a window that is found but
  // can no longer be operated on. That is a different path from an id the map doesn't hold.
  bool destroyed = false;
  std::string id_text;
  errors::Result<void> with_ops(
      const std::function<errors::Result<void>(WindowOps&)>& body) override {
    // The body isn't called, so a destroyed window sees no operation and the error goes back to
    // whoever asked for it.
    if (destroyed) return errors::failf("window {} has been destroyed", id_text);
    return body(ops);
  }
};

struct FakeConnection : Connection {
  Kind connection_kind = Kind::X11;
  std::map<std::uint64_t, std::shared_ptr<FakeRecord>> windows;
  Kind kind() const override { return connection_kind; }
  errors::Result<void> run_message_loop() override { return {}; }
  void terminate_message_loop() override {}
  Appearance get_appearance() override { return Appearance::Light; }
  std::string window_manager_name() override { return "fake"; }
  errors::Result<Screens> screens() override { return errors::fail("no screens"); }
  void beep() override {}
  double default_dpi() const override { return 96.0; }
  void notify_appearance_changed(Appearance) override {}
  RawDisplayHandle raw_display_handle() override { return XcbDisplayHandle{nullptr, 3}; }
  errors::Result<RawWindowHandle> raw_window_handle(std::uint64_t id) override {
    // Unlike window_by_id, which answers an unknown id with null, this one reports an error of its
    // own, which the raw handle test expects to get back word for word.
    if (!windows.contains(id)) return errors::fail("window handle invalid!?");
    // The handle is the id plus one, so a test can tell that the value came from the connection
    // and was not just the id handed back: id 20 gives 21.
    return XcbWindowHandle{static_cast<std::uint32_t>(id + 1), 0x21};
  }
  std::shared_ptr<WindowRecord> window_by_id(std::uint64_t id) override {
    auto it = windows.find(id);
    if (it == windows.end()) return nullptr;
    return it->second;
  }
};

class NativeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both priorities go into the same queue, so tasks run strictly in the order they were
    // scheduled. Nothing runs until a test takes it out.
    executor::set_schedulers([this](executor::Runnable r) { queue_.push_back(std::move(r)); },
                             [this](executor::Runnable r) { queue_.push_back(std::move(r)); });
    connection_ = std::make_shared<FakeConnection>();
    // The connection is set per thread, which makes the thread running the test the GUI thread.
    Connection::set_for_this_thread(connection_);
  }
  void TearDown() override {
    Connection::set_for_this_thread(nullptr);
    queue_.clear();
    // The schedulers from SetUp hold a pointer to this fixture, so they are replaced before it is
    // destroyed. The new ones drop whatever they are given.
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
  }
  // The GUI thread's event loop turns.
  void run_queued() {
    while (!queue_.empty()) {
      // The task is moved out and removed before it runs, because running it may add more to the
      // queue. Those run in this same loop, which ends only when no task has left another behind.
      executor::Runnable r = std::move(queue_.front());
      queue_.pop_front();
      r.run();
    }
  }
  std::shared_ptr<FakeRecord> add_window(std::uint64_t id) {
    auto record = std::make_shared<FakeRecord>();
    // The text is used only in the error of a destroyed record. It is always the X11 form of the
    // id, also when a test addresses the window through a Wayland handle.
    record->id_text = NativeWindow::x11(static_cast<std::uint32_t>(id)).id_debug_text();
    connection_->windows[id] = record;
    return record;
  }

  std::deque<executor::Runnable> queue_;
  std::shared_ptr<FakeConnection> connection_;
};

template <class T>
std::optional<errors::Result<T>> ready(executor::PromiseFuture<T>& future) {
  // An empty optional means no answer yet, while an answer that is an error comes back as a filled
  // optional holding a failed result. Tests therefore check the outer value first and the inner
  // one second.
  if (!future.await_ready()) return std::nullopt;
  return future.await_resume();
}

TEST_F(NativeWindowTest, OperationsRunLaterInOrder) {
  auto record = add_window(42);
  const NativeWindow window = NativeWindow::x11(42);
  window.set_title("hello");
  window.invalidate();
  window.set_inner_size(80, 24);
  window.set_cursor(std::nullopt);
  window.set_icon(bitmaps::Image(16, 16));
  window.set_clipboard(Clipboard::PrimarySelection, "text");
  window.config_did_change(WindowConfigHandle{std::make_shared<const WindowConfig>(), 7});
  window.close();
  EXPECT_TRUE(record->ops.calls.empty());  // nothing inside the calls
  run_queued();
  // Each entry carries the argument that arrived, so this checks both the order and the values:
  // PrimarySelection is logged as 1, the image by its width of 16, the config by its generation,
  // 7.
  EXPECT_EQ(record->ops.calls,
            (std::vector<std::string>{"set_title hello", "invalidate", "set_inner_size 80x24",
                                      "set_cursor none", "set_icon 16", "set_clipboard 1",
                                      "config_did_change 7", "close"}));
}

// A notification whose handling asks for a repaint (output of a pane the
// window shows) is painted in the same task; other operations, and repaints
// of other windows, still wait for their turn.
TEST_F(NativeWindowTest, ARepaintAskedForByAnOperationRunsRightAfterIt) {
  auto mine = add_window(5);
  auto other = add_window(6);
  // Asks for three things while the event is being handled: a repaint of this window, another
  // operation on it, and a repaint of a different window. Only the first may run within the same
  // task.
  mine->ops.on_dispatch = [&] {
    mine->ops.calls.push_back("handled");
    NativeWindow::x11(5).invalidate();
    NativeWindow::x11(5).set_title("later");
    NativeWindow::x11(6).invalidate();
  };
  auto delivered = NativeWindow::x11(5).notify(1);
  ASSERT_EQ(queue_.size(), 1u);
  // Takes out a single task by hand, since run_queued would also run what that task leaves in the
  // queue, and the two could not be told apart.
  executor::Runnable task = std::move(queue_.front());
  queue_.pop_front();
  task.run();
  EXPECT_EQ(mine->ops.calls, (std::vector<std::string>{"handled", "invalidate"}));
  EXPECT_TRUE(other->ops.calls.empty());
  // The title for window 5 and the repaint of window 6.
  EXPECT_EQ(queue_.size(), 2u);
  auto d = ready(delivered);
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->has_value());

  // Outside an operation a repaint is a task of its own, as before.
  mine->ops.on_dispatch = nullptr;
  NativeWindow::x11(5).invalidate();
  EXPECT_EQ(mine->ops.calls.size(), 2u);
  run_queued();
  // The title was queued during the first task, so it comes before the repaint asked for
  // afterwards.
  EXPECT_EQ(mine->ops.calls,
            (std::vector<std::string>{"handled", "invalidate", "set_title later", "invalidate"}));
  EXPECT_EQ(other->ops.calls, (std::vector<std::string>{"invalidate"}));
}

// Output applied by a GUI-thread task and announced to the window is painted
// in that task's turn of the loop; an operation queued before it keeps its place.
TEST_F(NativeWindowTest, ANotificationFromAGuiTaskIsPaintedInItsTurn) {
  auto made = SpawnQueue::create();
  ASSERT_TRUE(made.has_value());
  SpawnQueue& loop = **made;
  // Replaces the fixture's plain queue with a real spawn queue, because the behaviour depends on a
  // turn of that loop. The flag marks normal priority, as against low.
  executor::set_schedulers([&](executor::Runnable r) { loop.enqueue(std::move(r), true); },
                           [&](executor::Runnable r) { loop.enqueue(std::move(r), false); });
  auto mine = add_window(5);
  mine->ops.on_dispatch = [&] {
    mine->ops.calls.push_back("handled");
    NativeWindow::x11(5).invalidate();
  };
  struct Output {
    static executor::Task<void> apply(bool title_first) {
      if (title_first) NativeWindow::x11(5).set_title("first");
      (void)NativeWindow::x11(5).notify(1);
      co_return;
    }
  };
  executor::spawn(Output::apply(false)).detach();
  // False means that nothing is left to run: the task, the notification it sent and the repaint
  // that followed all fitted into one turn.
  EXPECT_FALSE(loop.run());
  EXPECT_EQ(mine->ops.calls, (std::vector<std::string>{"handled", "invalidate"}));

  mine->ops.calls.clear();
  executor::spawn(Output::apply(true)).detach();
  // Here the title is queued before the notification. The notification can't overtake it, so the
  // turn ends with work left and neither has run yet.
  EXPECT_TRUE(loop.run());
  EXPECT_TRUE(mine->ops.calls.empty());
  while (loop.run()) {
  }
  EXPECT_EQ(mine->ops.calls,
            (std::vector<std::string>{"set_title first", "handled", "invalidate"}));

  // From outside a task of the loop the notification waits for a turn of its own.
  mine->ops.calls.clear();
  (void)NativeWindow::x11(5).notify(1);
  EXPECT_TRUE(mine->ops.calls.empty());
  // One turn is enough for the notification and its repaint, which shows that the repaint took no
  // task of its own.
  EXPECT_FALSE(loop.run());
  EXPECT_EQ(mine->ops.calls, (std::vector<std::string>{"handled", "invalidate"}));
}

TEST_F(NativeWindowTest, MissingWindowDoesNothingAndAnswersWaitersWithAnError) {
  // A handle is only an id and can be made for a window that no record exists for. The lookup
  // happens when the queued task runs.
  const NativeWindow window = NativeWindow::x11(7);
  // This call returns nothing to wait on, so it only has to pass without harm; the two below must
  // answer their futures.
  window.invalidate();
  auto delivered = window.notify(std::string("payload"));
  auto paste = window.get_clipboard(Clipboard::Clipboard);
  run_queued();
  auto d = ready(delivered);
  ASSERT_TRUE(d.has_value());
  ASSERT_FALSE(d->has_value());
  EXPECT_EQ(d->error().to_string(), "window Window { res_id: 7 } is gone");
  auto p = ready(paste);
  ASSERT_TRUE(p.has_value());
  ASSERT_FALSE(p->has_value());
  EXPECT_EQ(p->error().to_string(), "window Window { res_id: 7 } is gone");
}

TEST_F(NativeWindowTest, DestroyedRecordCompletesWithTheError) {
  auto record = add_window(9);
  record->destroyed = true;
  auto delivered = NativeWindow::x11(9).notify(1);
  run_queued();
  auto d = ready(delivered);
  ASSERT_TRUE(d.has_value());
  ASSERT_FALSE(d->has_value());
  EXPECT_EQ(d->error().to_string(), "window Window { res_id: 9 } has been destroyed");
  // The event never reached the window's operations.
  EXPECT_TRUE(record->ops.events.empty());
}

TEST_F(NativeWindowTest, NotifyDeliversThePayloadToTheCallback) {
  auto record = add_window(3);
  // The connection has to report the kind that matches the Wayland handle used next.
  connection_->connection_kind = Connection::Kind::Wayland;
  auto delivered = NativeWindow::wayland(3).notify(std::string("hello"));
  run_queued();
  auto d = ready(delivered);
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->has_value());
  ASSERT_EQ(record->ops.events.size(), 1u);
  const auto& n = std::get<event::Notification>(record->ops.events[0]);
  // The payload is type-erased, and the cast succeeds only for the exact type that was sent, here
  // std::string and not a character pointer.
  EXPECT_EQ(std::any_cast<std::string>(*n.payload), "hello");
}

TEST_F(NativeWindowTest, PasteCompletesWhenTheSelectionAnswers) {
  auto record = add_window(5);
  auto paste = NativeWindow::x11(5).get_clipboard(Clipboard::Clipboard);
  run_queued();
  EXPECT_FALSE(ready(paste).has_value());  // parked until the owner answers
  ASSERT_TRUE(record->ops.paste.has_value());
  // Stands in for the selection's owner: completing the stored promise is what makes the future
  // ready, with no further task to run.
  record->ops.paste->result(std::string("copied"));
  auto p = ready(paste);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(*p, "copied");
}

TEST_F(NativeWindowTest, OnlyTheGuiThreadSeesTheConnection) {
  EXPECT_EQ(Connection::get(), connection_);
  // Starts out non-null, so the null seen below must have been written by the other thread.
  std::shared_ptr<Connection> seen = connection_;
  std::thread([&] { seen = Connection::get(); }).join();
  EXPECT_EQ(seen, nullptr);
}

TEST_F(NativeWindowTest, OpenGlSetUpRunsOnTheGuiThreadAndAMissingWindowIsInvalid) {
  auto record = add_window(11);
  auto made = NativeWindow::x11(11).enable_opengl();
  auto missing = NativeWindow::x11(12).enable_opengl();
  EXPECT_TRUE(record->ops.calls.empty());
  run_queued();
  // A single entry: the request for window 12, which has no record, reached no operations.
  EXPECT_EQ(record->ops.calls, (std::vector<std::string>{"enable_opengl"}));
  auto m = ready(made);
  ASSERT_TRUE(m.has_value());
  ASSERT_FALSE(m->has_value());
  EXPECT_EQ(m->error().to_string(), "no GL here");  // the back end's error, unchanged
  auto i = ready(missing);
  ASSERT_TRUE(i.has_value());
  ASSERT_FALSE(i->has_value());
  // This wording differs from the "is gone" error that notify and get_clipboard give for a missing
  // window.
  EXPECT_EQ(i->error().to_string(), "invalid window");
}

TEST_F(NativeWindowTest, RawHandlesAreAnsweredAtOnceOnTheGuiThreadOnly) {
  add_window(20);
  // No queued task is run anywhere in this test, so the handles must be ready when the call
  // returns.
  auto display = NativeWindow::x11(20).display_handle();
  ASSERT_TRUE(display.has_value());
  EXPECT_EQ(std::get<XcbDisplayHandle>(*display).screen, 3);
  auto window = NativeWindow::x11(20).window_handle();
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(std::get<XcbWindowHandle>(*window).window, 21u);
  auto gone = NativeWindow::x11(30).window_handle();
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().to_string(), "window handle invalid!?");

  // Left empty, these would not equal the expected texts, so the comparisons also prove that the
  // thread got its answers. The join makes them readable here.
  std::optional<std::string> display_error, window_error;
  std::thread([&] {
    display_error = NativeWindow::x11(20).display_handle().error().to_string();
    window_error = NativeWindow::x11(20).window_handle().error().to_string();
  }).join();
  EXPECT_EQ(display_error, "display_handle only callable on main thread");
  EXPECT_EQ(window_error, "window_handle only callable on main thread");
}

}  // namespace
}  // namespace window
