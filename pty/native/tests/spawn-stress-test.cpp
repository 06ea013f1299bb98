// Spawning while other threads allocate: until it executes its program the
// child runs in the memory of a multi-threaded process, so if it touched the
// allocator (or any lock) it could hang. Every one of many spawns must start, and the last one
// must see no descriptor beyond its standard streams.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pty/native/native-pty-system.h"
#include "pty/native/tests/pty-test-helpers.h"

namespace pty {
namespace {

TEST(SpawnStressTest, SpawnsWhileThreadsAllocate) {
  std::atomic<bool> stop{false};
  std::vector<std::jthread> allocators;
  for (int i = 0; i < 8; ++i) {
    allocators.emplace_back([&stop] {
      while (!stop.load(std::memory_order_relaxed)) {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int n = 1; n < 64; ++n) blocks.push_back(std::make_unique<char[]>(n * 97));
      }
    });
  }

  auto system = local_pty_system();
  int started = 0;
  constexpr int kSpawns = 1000;
  for (int i = 0; i < kSpawns; ++i) {
    auto pair = system->openpty({24, 80, 0, 0});
    ASSERT_TRUE(pair.has_value()) << pair.error().to_string();
    auto child = pair->slave->spawn_command(testing::clean_command({"/bin/true"}));
    ASSERT_TRUE(child.has_value()) << child.error().to_string();
    auto status = (*child)->wait();
    ASSERT_TRUE(status.has_value());
    if (status->success()) ++started;
  }
  EXPECT_EQ(started, kSpawns);

  auto pair = system->openpty({24, 80, 0, 0});
  ASSERT_TRUE(pair.has_value());
  auto child = pair->slave->spawn_command(testing::clean_command({"ls", "-1", "/proc/self/fd"}));
  ASSERT_TRUE(child.has_value());
  pair->slave.reset();
  testing::OutputCollector output(*pair->master);
  EXPECT_TRUE(output.wait_for_end());
  EXPECT_EQ(output.text(), "0\n1\n2\n3\n");
  stop = true;
}

}  // namespace
}  // namespace pty
