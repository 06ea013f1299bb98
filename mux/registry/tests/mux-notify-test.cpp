// Subscribers, delivery on and off the main thread, and the clipboard and
// download sinks of panes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "mux/registry/mux-sinks.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MuxNotifyTest = MuxFixture;

TEST_F(MuxNotifyTest, ASubscriberThatAnswersFalseIsDroppedAndTheOthersKeepReceiving) {
  int quitter = 0;
  int stayer = 0;
  // This subscriber comes before the one that stays, so a removal that upset the walk over the
  // subscribers would show as a missed count in `stayer`.
  mux_->subscribe([&](MuxNotification) {
    ++quitter;
    return false;
  });
  mux_->subscribe([&](MuxNotification) {
    ++stayer;
    return true;
  });
  mux_->notify(MuxNotification::Empty{});
  mux_->notify(MuxNotification::PaneOutput{1});
  // Empty raises `quitter` to 1 and drops it; PaneOutput then reaches the other one alone, which
  // ends at 2.
  EXPECT_EQ(quitter, 1);
  EXPECT_EQ(stayer, 2);
  EXPECT_EQ(recorder_->count("Empty"), 1);
}

TEST_F(MuxNotifyTest, NotifyFromAnyThreadDeliversOnTheMainThread) {
  std::vector<std::thread::id> threads;
  mux_->subscribe([&](MuxNotification) {
    // The vector needs no lock because delivery happens on the main thread, including for the
    // notification sent from the other thread below.
    threads.push_back(std::this_thread::get_id());
    return true;
  });
  Mux::notify_from_any_thread(MuxNotification::PaneOutput{1});
  EXPECT_EQ(threads.size(), 1u);  // delivered before returning

  std::thread([] { Mux::notify_from_any_thread(MuxNotification::PaneOutput{2}); }).join();
  // The sending thread has been joined, so the notification is already posted, yet it waits until
  // the main loop runs in drain().
  EXPECT_EQ(threads.size(), 1u);
  drain();
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[1], std::this_thread::get_id());
  EXPECT_THAT(recorder_->texts(), ElementsAre("PaneOutput(1)", "PaneOutput(2)"));
}

TEST_F(MuxNotifyTest, ANotificationPostedBeforeShutdownIsDropped) {
  std::thread([] { Mux::notify_from_any_thread(MuxNotification::PaneOutput{2}); }).join();
  // The delivery is still queued when the registry leaves the instance slot. mux_ keeps the object
  // and its recorder, so an empty record shows that the queued delivery was given up, not that the
  // recorder had gone.
  Mux::shutdown();
  drain();
  EXPECT_THAT(recorder_->texts(), IsEmpty());
}

TEST_F(MuxNotifyTest, TheClipboardSinkAnnouncesItsPane) {
  // The sink is given a pane id and no registry; it looks the registry up through the instance
  // slot at each call, which is why the shutdown below makes the same object fail.
  MuxClipboard clipboard(42);
  // Called on the main thread, so the notification has arrived when the call returns and no
  // drain() is needed.
  ASSERT_TRUE(clipboard.set_contents(term::ClipboardSelection::PrimarySelection, "hi").has_value());
  auto seen = recorder_->all();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], MuxNotification(MuxNotification::AssignClipboard{
                         42, term::ClipboardSelection::PrimarySelection, "hi"}));

  Mux::shutdown();
  // With no registry the caller gets an error, unlike the download sink, which has no result to
  // report one with.
  auto refused = clipboard.set_contents(term::ClipboardSelection::Clipboard, std::nullopt);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "MuxClipboard::set_contents: no Mux?");
}

// A program that sets the clipboard in a loop queued a notification, and
// its text, for each: only the last text of each selection is announced.
TEST_F(MuxNotifyTest, ClipboardTextsSetOffTheMainThreadLeaveOnlyTheLastOfEach) {
  MuxClipboard clipboard(7);
  std::thread([&] {
    for (int i = 0; i < 10'000; ++i) {
      // A failing ASSERT returns from this lambda, not from the test, so the body would still go
      // on to drain().
      ASSERT_TRUE(
          clipboard.set_contents(term::ClipboardSelection::Clipboard, "text " + std::to_string(i)));
    }
    // Each selection has its own waiting entry, so this does not displace the last Clipboard text.
    // Clearing a selection is announced like a text, with nullopt as its content.
    ASSERT_TRUE(clipboard.set_contents(term::ClipboardSelection::PrimarySelection, std::nullopt));
  }).join();
  drain();
  // Of the 10,000 texts, 0 to 9999, only "text 9999" is left when the loop runs. The selections
  // come in the order in which they were first set.
  EXPECT_THAT(recorder_->all(),
              ElementsAre(MuxNotification(MuxNotification::AssignClipboard{
                              7, term::ClipboardSelection::Clipboard, "text 9999"}),
                          MuxNotification(MuxNotification::AssignClipboard{
                              7, term::ClipboardSelection::PrimarySelection, std::nullopt})));

  // Once announced, the next text goes out again.
  std::thread([&] {
    // Delivery has to clear the waiting entry. If it stayed marked as waiting, this text would be
    // stored and no new delivery posted; here the count goes from 2 to 3.
    ASSERT_TRUE(clipboard.set_contents(term::ClipboardSelection::Clipboard, "later"));
  }).join();
  drain();
  EXPECT_EQ(recorder_->all().size(), 3u);
}

TEST_F(MuxNotifyTest, TheDownloadSinkAnnouncesItsPaneAndSharesTheBytes) {
  MuxDownloader downloads(42);
  downloads.save_to_downloads("a.txt", {1, 2, 3});
  auto seen = recorder_->all();
  ASSERT_EQ(seen.size(), 1u);
  // The debug text gives the pane and the number of bytes, so the name and the contents are
  // checked on the variant itself.
  EXPECT_EQ(seen[0].debug_string(), "SaveToDownloads(42, 3 bytes)");
  const auto* saved = seen[0].get<MuxNotification::SaveToDownloads>();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->pane_id, 42u);
  EXPECT_EQ(saved->name, "a.txt");
  // The bytes sit behind a pointer, so the copies of the notification that the recorder hands out
  // need not copy the download.
  EXPECT_EQ(*saved->data, (std::vector<std::uint8_t>{1, 2, 3}));

  Mux::shutdown();
  // Without a registry the call returns quietly and the download is not announced; the count stays
  // at the 1 from before.
  downloads.save_to_downloads(std::nullopt, {4});
  EXPECT_EQ(recorder_->all().size(), 1u);
}

TEST_F(MuxNotifyTest, AddingAPaneGivesItTheSinks) {
  struct SinkPane : FakePane {
    using FakePane::FakePane;
    // Keeps what add_pane hands over so that the test can use the sinks just as a pane would.
    void set_clipboard(std::shared_ptr<term::Clipboard> c) const override { clipboard = c; }
    void set_download_handler(std::shared_ptr<term::DownloadHandler> d) const override {
      downloads = d;
    }
    // The setters are const in the interface they override, so the fields they fill have to be
    // mutable.
    mutable std::shared_ptr<term::Clipboard> clipboard;
    mutable std::shared_ptr<term::DownloadHandler> downloads;
  };
  auto pane = std::make_shared<SinkPane>(alloc_pane_id());
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  ASSERT_NE(pane->clipboard, nullptr);
  ASSERT_NE(pane->downloads, nullptr);
  ASSERT_TRUE(pane->clipboard->set_contents(term::ClipboardSelection::Clipboard, "x").has_value());
  // The sink was made for this pane, so its id comes back in the text. The filter leaves out
  // PaneAdded, which adding the pane announces too.
  EXPECT_THAT(recorder_->texts({"AssignClipboard"}),
              ElementsAre(fmt::format("AssignClipboard({})", pane->pane_id())));
  // An empty download is still announced, as 0 bytes.
  pane->downloads->save_to_downloads("x", {});
  EXPECT_THAT(recorder_->texts({"SaveToDownloads"}),
              ElementsAre(fmt::format("SaveToDownloads({}, 0 bytes)", pane->pane_id())));
}

// A plain TEST without the fixture, since the text is made from the notification alone and needs
// no registry. Strings are quoted, ids are bare, and a variant without fields keeps its empty
// brackets.
TEST(MuxNotificationTest, DebugTextsNameTheVariantAndItsIds) {
  EXPECT_EQ(MuxNotification(MuxNotification::TabAddedToWindow{3, 4}).debug_string(),
            "TabAddedToWindow(3, 4)");
  EXPECT_EQ(MuxNotification(MuxNotification::WorkspaceRenamed{"a", "b"}).debug_string(),
            "WorkspaceRenamed(\"a\", \"b\")");
  EXPECT_EQ(MuxNotification(MuxNotification::Empty{}).debug_string(), "Empty()");
}

}  // namespace
}  // namespace mux::testing
