// The watcher on kernels without pid descriptors, where it looks for the
// child's exit by pid; the pid-descriptor road is the one every other test
// of this area takes.

#include "lua-api/spawn-funcs/child-watcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lua-api/spawn-funcs/tests/spawn-lua.h"

namespace lua_api::spawn_funcs {
namespace {

// Takes the pid descriptor away from a freshly started child, so that both the awaited run and the
// background reaper have to notice its exit from the pid alone. Each test copies the pid before it
// moves the child away, then uses that copy to look for the process in /proc.
errors::Result<StartedChild> start_without_pidfd(const std::vector<std::string>& argv,
                                                 ChildOutput output) {
  if (auto watcher = ensure_child_watcher(); !watcher) return std::unexpected(watcher.error());
  auto child = start_child(argv, ChildInput::Null, output);
  if (child) child->pidfd.reset();
  return child;
}

// An exited child that nobody has waited for keeps its /proc entry, so a missing entry means
// reaped, not merely exited.
bool gone(pid_t pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }

TEST(ChildWatcherTest, WithoutAPidDescriptorARunIsStillWaitedFor) {
  auto child = start_without_pidfd({"sh", "-c", "echo out; echo err >&2; exit 4"},
                                   ChildOutput::Pipes);
  ASSERT_TRUE(child) << child.error().to_string();
  const pid_t pid = child->pid;
  auto run = watch_child_run(std::move(*child));
  run->done->wait();
  ASSERT_TRUE(run->result) << run->result.error().to_string();
  EXPECT_FALSE(run->result->success);
  EXPECT_EQ(run->result->stdout_bytes, "out\n");
  EXPECT_EQ(run->result->stderr_bytes, "err\n");
  // Checked once, without polling: the reaping has to come before done is signalled.
  EXPECT_TRUE(gone(pid)) << "completed before the child was reaped";
}

TEST(ChildWatcherTest, WithoutAPidDescriptorABackgroundChildIsReaped) {
  auto child = start_without_pidfd({"sleep", "0.1"}, ChildOutput::Inherit);
  ASSERT_TRUE(child) << child.error().to_string();
  const pid_t pid = child->pid;
  reap_in_background(std::move(*child));
  EXPECT_TRUE(testing::eventually([&] { return gone(pid); }));
}

}  // namespace
}  // namespace lua_api::spawn_funcs
