// The watch loop's debounce over scripted notifications, and one real
// editor-style save through ConfigWatch.

#include "config/watch/config-watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace config::watch {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Batch = std::vector<Notification>;

Notification event(EventKind kind, fs::path path) { return WatchEvent{kind, {std::move(path)}}; }
Notification failure() { return errors::fail("inotify event queue overflowed"); }

// Hands out batches of notifications that arrive together: receive() takes
// the first of the next batch, try_receive() what is left of the current
// one. Closed when every batch is out.
class ScriptedSource final : public NotificationSource {
 public:
  explicit ScriptedSource(std::vector<Batch> batches) : batches_(batches.begin(), batches.end()) {}

  std::optional<Notification> receive(std::optional<std::chrono::milliseconds>) override {
    while (waiting_.empty()) {
      if (batches_.empty()) return std::nullopt;
      waiting_.assign(batches_.front().begin(), batches_.front().end());
      batches_.pop_front();
    }
    return try_receive();
  }
  std::optional<Notification> try_receive() override {
    if (waiting_.empty()) return std::nullopt;
    Notification next = waiting_.front();
    waiting_.pop_front();
    return next;
  }

 private:
  std::deque<Batch> batches_;
  std::deque<Notification> waiting_;
};

std::vector<std::string> changed_path_records() {
  std::vector<std::string> texts;
  for (const auto& record : test_support::CaptureLogger::instance().records_for("config")) {
    if (record.message.starts_with("paths ")) texts.push_back(record.message);
  }
  return texts;
}

struct LoopCase {
  std::string name;
  std::vector<Batch> batches;
  int reloads;
  std::vector<std::string> changed;
};

class WatchLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(WatchLoopTest, OneReloadPerBurst) {
  test_support::CaptureLogger::instance().clear();
  ScriptedSource source(GetParam().batches);
  int reloads = 0;
  run_watch_loop(source, [&] { ++reloads; }, 0ms);
  EXPECT_EQ(reloads, GetParam().reloads);
  EXPECT_EQ(changed_path_records(), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, WatchLoopTest,
    ::testing::Values(
        LoopCase{"EditorSave",
                 {{event(EventKind::Create, "/c/.cfg.swp"), event(EventKind::Modify, "/c/.cfg.swp"),
                   event(EventKind::Remove, "/c/.cfg.swp"), event(EventKind::Create, "/c/cfg.lua"),
                   event(EventKind::Modify, "/c/cfg.lua")}},
                 1,
                 {"paths [\"/c/.cfg.swp\", \"/c/cfg.lua\"] changed, reload config"}},
        LoopCase{"TwoBursts",
                 {{event(EventKind::Modify, "/c/cfg.lua")}, {event(EventKind::Modify, "/m/mod.lua")}},
                 2,
                 {"paths [\"/c/cfg.lua\"] changed, reload config",
                  "paths [\"/m/mod.lua\"] changed, reload config"}},
        LoopCase{"AccessAndOtherAlone", {{event(EventKind::Access, "/c/cfg.lua")},
                                         {event(EventKind::Other, "/c/cfg.lua")}}, 0, {}},
        LoopCase{"AccessDoesNotCountInABurst",
                 {{event(EventKind::Access, "/c/x.lua")}, {event(EventKind::Modify, "/c/cfg.lua"),
                                                           event(EventKind::Access, "/c/y.lua")}},
                 1,
                 {"paths [\"/c/cfg.lua\"] changed, reload config"}},
        LoopCase{"ErrorReloadsAtOnce", {{failure()}}, 1, {}},
        // The drain stops at the error and drops it; what follows is a new burst.
        LoopCase{"ErrorInsideABurstEndsItsDrain",
                 {{event(EventKind::Modify, "/c/cfg.lua"), failure(),
                   event(EventKind::Modify, "/m/mod.lua")}},
                 2,
                 {"paths [\"/c/cfg.lua\"] changed, reload config",
                  "paths [\"/m/mod.lua\"] changed, reload config"}}),
    [](const auto& info) { return info.param.name; });

// Each change the watch sees is one system call, whose events all come
// together: however long the test thread waits between two of them, the
// reloads counted are the save's and the fence's, never a save split in two.
// (The temporary file is written before the watch is armed: written after, it
// is a burst of its own whenever the rename comes later than the settle time.)
// A log written beside the script in between reloads nothing.
TEST(ConfigWatchTest, EditorStyleSaveOfAWatchedDirectoryReloadsOnce) {
  test_support::CaptureLogger::instance().clear();
  test_support::TempDir dir;
  const fs::path script = dir.file("cfg.lua", "return {}\n");
  const fs::path saved = dir.file(".cfg.lua.tmp", "return { scrollback_lines = 9 }\n");
  const fs::path missing = dir.path() / "missing.lua";

  std::mutex mutex;
  std::condition_variable changed;
  int reloads = 0;
  auto watch = ConfigWatch::start(
      [&] {
        std::lock_guard lock(mutex);
        ++reloads;
        changed.notify_all();
      },
      100ms);
  ASSERT_TRUE(watch) << watch.error().to_string();
  (*watch)->watch_paths({{dir.path(), EntryFilter::WatchedEntries}, {script}, {missing}});

  const auto wait_for = [&](int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 60s, [&] { return reloads >= count; });
  };
  // The rename over the script: moved from, moved to, and the end of the
  // script's old file.
  fs::rename(saved, script);
  ASSERT_TRUE(wait_for(1)) << "the save did not reload";

  std::ofstream(dir.path() / "gui.log") << "ERROR config: Unable to load a font\n";
  // A late second reload of the save, or one of the log, would come before
  // the fence's: the creation of a watched path that did not exist.
  dir.file("missing.lua", "return 1\n");
  ASSERT_TRUE(wait_for(2)) << "the fence did not reload";
  watch->reset();
  EXPECT_EQ(reloads, 2);
  const auto records = changed_path_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "paths [\"" + script.string() + "\"] changed, reload config");
  EXPECT_EQ(records[1], "paths [\"" + missing.string() + "\"] changed, reload config");
}

}  // namespace
}  // namespace config::watch
