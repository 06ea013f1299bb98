// The inotify watcher on real files in a temporary directory.

#include "config/watch/file-watcher.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test-support/temp-dir.h"

namespace config::watch {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// Every notification up to and including the first event of `kind` about
// `path`; fails the test when none comes in time.
std::vector<Notification> until_event(FileWatcher& watcher, EventKind kind, const fs::path& path) {
  std::vector<Notification> seen;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    auto next = watcher.receive(1s);
    if (!next) continue;
    seen.push_back(*next);
    if (*next && (*next)->kind == kind && (*next)->paths == std::vector<fs::path>{path}) return seen;
  }
  ADD_FAILURE() << "no " << name_of(kind) << " event for " << path;
  return seen;
}

bool mentions(const std::vector<Notification>& seen, const fs::path& path) {
  for (const auto& n : seen) {
    if (n && std::find(n->paths.begin(), n->paths.end(), path) != n->paths.end()) return true;
  }
  return false;
}

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = FileWatcher::create();
    ASSERT_TRUE(created) << created.error().to_string();
    watcher_ = std::move(*created);
  }

  test_support::TempDir dir_;
  std::unique_ptr<FileWatcher> watcher_;
};

TEST_F(FileWatcherTest, DirectoryReportsCreateModifyRenameAndRemoveOfItsEntries) {
  ASSERT_TRUE(watcher_->watch(dir_.path()).has_value());
  const fs::path target = dir_.path() / "cfg.lua";
  const fs::path temporary = dir_.path() / ".cfg.lua.swp";

  dir_.file("cfg.lua", "return {}\n");
  until_event(*watcher_, EventKind::Create, target);
  until_event(*watcher_, EventKind::Modify, target);

  dir_.file(".cfg.lua.swp", "return { a = 1 }\n");
  fs::rename(temporary, target);
  until_event(*watcher_, EventKind::Remove, temporary);
  until_event(*watcher_, EventKind::Create, target);

  fs::remove(target);
  until_event(*watcher_, EventKind::Remove, target);
}

TEST_F(FileWatcherTest, WatchedFileReportsItsOwnChangesAndRewatchingFollowsAReplacement) {
  const fs::path file = dir_.file("mod.lua", "return 1\n");
  ASSERT_TRUE(watcher_->watch(file).has_value());

  std::ofstream(file, std::ios::app) << "-- more\n";
  until_event(*watcher_, EventKind::Modify, file);

  // An editor's save replaces the file: the old one goes away.
  dir_.file("mod.lua.new", "return 2\n");
  fs::rename(dir_.path() / "mod.lua.new", file);
  until_event(*watcher_, EventKind::Remove, file);

  ASSERT_TRUE(watcher_->watch(file).has_value());
  std::ofstream(file, std::ios::app) << "-- again\n";
  until_event(*watcher_, EventKind::Modify, file);
}

TEST_F(FileWatcherTest, WatchIsNotRecursiveAndReadingChangesNothing) {
  const fs::path nested = fs::path(dir_.dir("sub")) / "deep.lua";
  const fs::path read_me = dir_.file("read.lua", "return 1\n");
  ASSERT_TRUE(watcher_->watch(dir_.path()).has_value());
  ASSERT_TRUE(watcher_->watch(read_me).has_value());

  dir_.file("sub/deep.lua", "return 1\n");
  std::string content;
  std::ifstream(read_me) >> content;
  // Whatever the two steps above caused would arrive before the fence.
  const fs::path fence = dir_.path() / "fence";
  dir_.file("fence", "");
  const auto seen = until_event(*watcher_, EventKind::Create, fence);
  EXPECT_FALSE(mentions(seen, nested));
  EXPECT_FALSE(mentions(seen, read_me));
}

// The configuration's directory is watched for its watched files only: a
// script replaced by rename and a module created after it was asked for
// are seen, a log and other files written there are not.
TEST_F(FileWatcherTest, DirectoryOfWatchedEntriesReportsOnlyThose) {
  const fs::path script = dir_.file("cfg.lua", "return {}\n");
  const fs::path module = dir_.path() / "mod.lua";
  const fs::path log = dir_.path() / "gui.log";
  const fs::path notes = dir_.path() / "notes.txt";
  const fs::path temporary = dir_.path() / ".cfg.lua.tmp";
  ASSERT_TRUE(watcher_->watch(dir_.path(), EntryFilter::WatchedEntries).has_value());
  ASSERT_TRUE(watcher_->watch(script).has_value());
  ASSERT_FALSE(watcher_->watch(module).has_value());

  std::ofstream(log) << "a line of the log\n";
  dir_.file("notes.txt", "");
  dir_.file(".cfg.lua.tmp", "return { a = 1 }\n");
  fs::rename(temporary, script);
  auto seen = until_event(*watcher_, EventKind::Create, script);
  dir_.file("mod.lua", "return 1\n");
  const auto more = until_event(*watcher_, EventKind::Create, module);
  seen.insert(seen.end(), more.begin(), more.end());
  for (const fs::path& other : {log, notes, temporary}) EXPECT_FALSE(mentions(seen, other)) << other;

  // Watched for all its entries as well, it reports them all.
  ASSERT_TRUE(watcher_->watch(dir_.path()).has_value());
  std::ofstream(log, std::ios::app) << "another line\n";
  until_event(*watcher_, EventKind::Modify, log);
}

TEST_F(FileWatcherTest, MissingPathCannotBeWatched) {
  const auto watched = watcher_->watch(dir_.path() / "absent.lua");
  ASSERT_FALSE(watched);
  EXPECT_NE(watched.error().to_string().find("absent.lua"), std::string::npos);
}

TEST_F(FileWatcherTest, CloseWakesAWaitingReceiveForGood) {
  ASSERT_TRUE(watcher_->watch(dir_.path()).has_value());
  std::optional<Notification> got = WatchEvent{};
  std::thread waiter([&] { got = watcher_->receive(); });
  watcher_->close();
  waiter.join();
  EXPECT_FALSE(got);
  EXPECT_FALSE(watcher_->receive());
}

}  // namespace
}  // namespace config::watch
