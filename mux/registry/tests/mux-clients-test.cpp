// Client records, identities, active workspaces, renaming and pane counts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "mux/tests/mux-fixture.h"
#include "test-support/scoped-environment.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MuxClientsTest : public MuxFixture {
 protected:
  // Every call makes a new id with its own number, so a second client() in a test stands for a
  // client the registry has not seen.
  SharedClientId client() { return std::make_shared<const ClientId>(ClientId::make_new()); }
};

TEST_F(MuxClientsTest, TwoIdsOfOneProcessDifferOnlyInTheirNumber) {
  ClientId a = ClientId::make_new();
  ClientId b = ClientId::make_new();
  // The numbers are consecutive because nothing makes an id between the two calls; an id made on
  // another thread in that gap would break the check.
  EXPECT_EQ(b.id, a.id + 1);
  // Copying the number leaves the other fields as make_new filled them, so equality afterwards
  // shows that the number was the only difference.
  b.id = a.id;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.hostname.empty());
}

// list-clients showed "somebody" for a client started without $USER.
TEST_F(MuxClientsTest, WithoutUserTheAccountNameIsTheUserName) {
  // The effective user id is used, so the expected name belongs to the account whose rights the
  // process has. The entry lives in the C library's own storage and is not freed here.
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  test_support::ScopedEnvironment environment;
  environment.set("USER", std::nullopt);
  EXPECT_EQ(ClientId::make_new().username, account->pw_name);
  // make_new reads the variable at each call and not once per process, so the change shows in the
  // next id, and a set USER wins over the account name.
  environment.set("USER", "alice");
  EXPECT_EQ(ClientId::make_new().username, "alice");
}

TEST_F(MuxClientsTest, TheActiveWorkspaceFallsBackToTheDefault) {
  EXPECT_EQ(mux_->active_workspace(), "default");
  // With no current identity the answer is the configured default, looked up at the time of the
  // call, so new options take effect at once.
  set_options({.default_workspace = "work"});
  EXPECT_EQ(mux_->active_workspace(), "work");

  auto me = client();
  mux_->register_client(me);
  // Registering files a record, and this call makes it the current one. The record has no
  // workspace of its own yet, so the answer stays "work" until one is set.
  mux_->replace_identity(me);
  EXPECT_EQ(mux_->active_workspace(), "work");
  mux_->set_active_workspace("mine");
  EXPECT_EQ(mux_->active_workspace(), "mine");
  // This id is fresh and unregistered, so there is no record to read and the default answers, even
  // though the current client is on "mine".
  EXPECT_EQ(mux_->active_workspace_for_client(client()), "work");
  // Null clears the identity and returns the one it replaced, which lets a caller put it back
  // later. The record of `me` is still filed with "mine", but active_workspace no longer looks at
  // it.
  auto previous = mux_->replace_identity(nullptr);
  EXPECT_EQ(previous, me);
  EXPECT_EQ(mux_->active_workspace(), "work");
}

TEST_F(MuxClientsTest, SettingTheWorkspaceOfAClientAnnouncesItOnlyForRegisteredClients) {
  auto stranger = client();
  // Without a record there is nowhere to keep the name, so the call leaves no trace and tells
  // nobody.
  mux_->set_active_workspace_for_client(stranger, "x");
  EXPECT_THAT(recorder_->texts(), IsEmpty());

  auto known = client();
  mux_->register_client(known);
  mux_->set_active_workspace_for_client(known, "x");
  // The name is already "x" and the call is announced all the same, which makes two. A subscriber
  // can't take the notification as proof that the name differs from before.
  mux_->set_active_workspace_for_client(known, "x");
  EXPECT_EQ(recorder_->count("ActiveWorkspaceChanged"), 2);
  EXPECT_EQ(mux_->iter_clients().size(), 1u);
  mux_->unregister_client(*known);
  EXPECT_THAT(mux_->iter_clients(), IsEmpty());
}

TEST_F(MuxClientsTest, RenamingAWorkspaceMovesWindowsAndClientsInOrder) {
  WindowId one = new_window(1, "a");
  WindowId two = new_window(1, "a");
  new_window(1, "c");
  auto watcher = client();
  mux_->register_client(watcher);
  mux_->set_active_workspace_for_client(watcher, "a");
  // Drops what building the windows and placing the client announced, so that the exact list below
  // holds the rename alone.
  recorder_->clear();

  mux_->rename_workspace("a", "a");
  EXPECT_THAT(recorder_->texts(), IsEmpty());

  mux_->rename_workspace("a", "b");
  // The rename itself comes first, then the moved windows in ascending id, then the clients that
  // were on the old name. The window in "c" is not mentioned.
  EXPECT_THAT(recorder_->texts(),
              ElementsAre("WorkspaceRenamed(\"a\", \"b\")",
                          fmt::format("WindowWorkspaceChanged({})", one),
                          fmt::format("WindowWorkspaceChanged({})", two),
                          fmt::format("ActiveWorkspaceChanged(client {})", watcher->id)));
  EXPECT_TRUE(mux_->is_workspace_empty("a"));
  EXPECT_FALSE(mux_->is_workspace_empty("b"));
  EXPECT_EQ(mux_->active_workspace_for_client(watcher), "b");
  // The list is drawn from the windows: "a" is gone because both its windows moved, and "b" stands
  // once although two windows carry it.
  EXPECT_THAT(mux_->iter_workspaces(), ElementsAre("b", "c"));
}

// A subscriber told that a client's workspace changed reads it back: the
// registry told it with the clients' lock held, and the read waited on that
// lock for ever. A rename says whether any window had the old name.
TEST_F(MuxClientsTest, ASubscriberToldOfAWorkspaceChangeReadsTheRegistry) {
  new_window(1, "a");
  auto watcher = client();
  mux_->register_client(watcher);
  std::vector<std::string> read;
  // The callback runs inside the call that announces, on the same thread, and calls back into the
  // registry. That works only if no lock the read needs is held during delivery. It returns true
  // to stay subscribed.
  mux_->subscribe([&](MuxNotification notification) {
    if (notification.get<MuxNotification::ActiveWorkspaceChanged>()) {
      read.push_back(mux_->active_workspace_for_client(watcher));
    } else if (const auto* renamed = notification.get<MuxNotification::WorkspaceRenamed>()) {
      read.push_back(renamed->old_workspace + (renamed->had_windows ? " had windows" : " had none"));
    }
    return true;
  });
  mux_->set_active_workspace_for_client(watcher, "a");
  // This rename adds two entries: "a had windows" from the rename, then "b" read back when the
  // client's change is told. The next rename matches no window and no client, so it adds "nowhere
  // had none" and nothing else.
  mux_->rename_workspace("a", "b");
  mux_->rename_workspace("nowhere", "else");
  EXPECT_THAT(read, ElementsAre("a", "a had windows", "b", "nowhere had none"));
}

// Past the 576 adjective-noun names, the names are numbered.
TEST_F(MuxClientsTest, AGeneratedWorkspaceNameIsNeverInUse) {
  std::vector<std::string> numbered;
  // 24 * 24 is 576 pairs, and the 3 extra rounds, 579 in all, must each fall through to a numbered
  // name.
  for (int i = 0; i < 24 * 24 + 3; ++i) {
    std::string name = mux_->generate_workspace_name();
    auto used = mux_->iter_workspaces();
    ASSERT_EQ(std::find(used.begin(), used.end(), name), used.end()) << name;
    EXPECT_NE(name.find('-'), std::string::npos) << name;
    if (name.starts_with("workspace-")) numbered.push_back(name);
    // A window puts the name in use. Without it the name would stay free and could be handed out
    // again, and the pairs would not run out.
    new_window(1, name);
  }
  EXPECT_THAT(numbered, ElementsAre("workspace-1", "workspace-2", "workspace-3"));
}

TEST_F(MuxClientsTest, FocusingTheSamePaneTwiceTellsItOnce) {
  WindowId window = new_window(2);
  auto tabs = (*mux_->get_window(window))->tabs();
  auto first = std::dynamic_pointer_cast<FakePane>(tabs[0]->get_active_pane());
  auto second = std::dynamic_pointer_cast<FakePane>(tabs[1]->get_active_pane());
  auto me = client();
  mux_->register_client(me);
  // Focus and input are recorded for the identity that is current, so the client has to be both
  // registered and installed here.
  mux_->replace_identity(me);

  mux_->record_focus_for_current_identity(first->pane_id());
  // The pane already has this client's focus, so it gets no second call and the list stays at one
  // `true`.
  mux_->record_focus_for_current_identity(first->pane_id());
  EXPECT_THAT(first->focus_calls(), ElementsAre(true));
  // Moving the focus tells both sides: the old pane gets `false` and the new one `true`.
  mux_->record_focus_for_current_identity(second->pane_id());
  EXPECT_THAT(first->focus_calls(), ElementsAre(true, false));
  EXPECT_THAT(second->focus_calls(), ElementsAre(true));

  // Only a pane was recorded; the domain, window and tab are found from it. A client that has
  // focused nothing, as in the last check, has no answer.
  auto focused = mux_->resolve_focused_pane(*me);
  ASSERT_TRUE(focused);
  EXPECT_EQ(*focused, (FocusedPane{domain_->domain_id(), window, tabs[1]->tab_id(),
                                   second->pane_id()}));
  EXPECT_FALSE(mux_->resolve_focused_pane(*client()));
}

TEST_F(MuxClientsTest, InputIsRecordedForTheCurrentIdentity) {
  auto me = client();
  mux_->register_client(me);
  auto before = mux_->iter_clients()[0].last_input;
  mux_->record_input_for_current_identity();  // no identity: nothing
  EXPECT_EQ(mux_->iter_clients()[0].last_input, before);
  mux_->replace_identity(me);
  // The comparison below is strict, so the pause puts the input clearly after the time read
  // before.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  mux_->record_input_for_current_identity();
  EXPECT_GT(mux_->iter_clients()[0].last_input, before);
}

// Two clients typing within one microsecond had the same input time, so
// "the client that typed last" (the ssh-agent link's target) was whichever
// the registry listed first.
TEST_F(MuxClientsTest, InputRecordedLaterIsAlwaysLater) {
  auto first = client();
  auto second = client();
  mux_->register_client(first);
  mux_->register_client(second);
  // Looks the client up by the value of its id, so the result does not depend on the order of the
  // list. An id that is not listed gives a default time.
  auto input_of = [&](const SharedClientId& id) {
    for (const ClientInfo& info : mux_->iter_clients()) {
      if (*info.client_id == *id) return info.last_input;
    }
    return ClientInfo::Time{};
  };
  // The two calls follow each other without a pause, close enough for a clock to read the same
  // twice. A strict order in all 1000 rounds therefore has to come from the registry and not from
  // the clock.
  for (int round = 0; round < 1000; ++round) {
    mux_->client_had_input(*first);
    mux_->client_had_input(*second);
    ASSERT_GT(input_of(second), input_of(first)) << "round " << round;
  }
}

TEST_F(MuxClientsTest, PaneCountsFollowTheWindowsOfEachWorkspace) {
  EXPECT_TRUE(mux_->is_workspace_empty("default"));
  // No workspace is named, so the window lands in "default", and that name counts as empty again
  // once its one window is killed.
  WindowId window = new_window(2);
  EXPECT_FALSE(mux_->is_workspace_empty("default"));
  mux_->kill_window(window);
  EXPECT_TRUE(mux_->is_workspace_empty("default"));
}

}  // namespace
}  // namespace mux::testing
