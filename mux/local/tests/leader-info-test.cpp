// The foreground-process cache: reuse within 300 ms, one background refresh
// after that, fresh reads on request, and a group's member named when its
// leader has ended.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "mux/local/leader-info.h"
#include "test-support/eventually.h"

namespace mux {
namespace {

using namespace std::chrono_literals;

// Drives LeaderCache with a probe whose clock moves only through advance and whose answers are
// numbered. The nth read of the leader yields process group 100 + n, so a record tells which read
// produced it: 101 from the first, 102 from the second. Setting hold_reads keeps a read in
// progress, which lets a test look at the cache while a refresh is under way. The members are
// atomic or guarded by the mutex because the reads may come from another thread. The test of an
// ended leader uses a probe of its own.
struct FakeProbe {
  std::atomic<int> reads{0};
  std::atomic<bool> hold_reads{false};
  // Held as a tick count, because a plain integer can be atomic and be advanced with +=.
  std::atomic<LeaderCache::Clock::rep> now{0};
  std::mutex threads_mutex;
  std::set<std::thread::id> reading_threads;

  // The functions keep a bare pointer to this object, so it must outlive the reads, those in the
  // background included.
  LeaderCache::Probe probe() {
    return {[this](int) {
              {
                // The lock ends with this block, before the wait below, so a held read does not
                // keep the mutex.
                std::lock_guard lock(threads_mutex);
                reading_threads.insert(std::this_thread::get_id());
              }
              // Counted before the wait, so a test can see that a read has begun while it is still
              // held.
              const int n = ++reads;
              while (hold_reads.load()) std::this_thread::yield();
              return static_cast<pid_t>(100 + n);
            },
            [](pid_t pid) { return std::optional<std::string>("/bin/prog" + std::to_string(pid)); },
            [](pid_t) { return std::optional<std::string>("/home"); },
            [this] {
              return LeaderCache::Clock::time_point(LeaderCache::Clock::duration(now.load()));
            }};
  }
  void advance(std::chrono::milliseconds by) {
    now += std::chrono::duration_cast<LeaderCache::Clock::duration>(by).count();
  }
};

std::shared_ptr<LeaderCache> cache_with_descriptor(FakeProbe& fake) {
  // Any open descriptor will do, since the fake probe ignores its number; what counts is that the
  // cache has one, as background refreshes depend on it.
  auto fd = pty::FileDescriptor::dup(0);
  return std::make_shared<LeaderCache>(fd ? std::optional(std::move(*fd)) : std::nullopt,
                                       fake.probe());
}

TEST(LeaderCache, ACachedAnswerIsReusedFor300Milliseconds) {
  FakeProbe fake;
  auto cache = cache_with_descriptor(fake);
  const LeaderInfo first = LeaderCache::lookup(cache, CachePolicy::AllowCached);
  EXPECT_EQ(fake.reads, 1);
  EXPECT_EQ(first.process_group, 101);
  EXPECT_EQ(first.executable, "/bin/prog101");
  // Exactly 300 ms still counts as fresh; the tests of stale records therefore advance by 301 ms.
  fake.advance(300ms);
  EXPECT_EQ(LeaderCache::lookup(cache, CachePolicy::AllowCached).process_group, 101);
  EXPECT_EQ(fake.reads, 1);
  // FetchNow always reads.
  EXPECT_EQ(LeaderCache::lookup(cache, CachePolicy::FetchNow).process_group, 102);
  EXPECT_EQ(fake.reads, 2);
}

TEST(LeaderCache, AStaleAnswerIsReturnedWhileOneRefreshRuns) {
  FakeProbe fake;
  auto cache = cache_with_descriptor(fake);
  (void)LeaderCache::lookup(cache, CachePolicy::AllowCached);
  fake.advance(301ms);
  fake.hold_reads = true;
  // The expired record, 101, comes back at once although the refresh it starts cannot finish yet.
  EXPECT_EQ(LeaderCache::lookup(cache, CachePolicy::AllowCached).process_group, 101);
  // The refresh thread waits inside its read: wait for it to get there. A
  // lookup meanwhile answers the stale record without waiting for the read.
  const bool refresh_started = test_support::eventually([&] { return fake.reads.load() >= 2; });
  // Asked from another thread, so that a lookup that blocks shows up as a timeout here instead of
  // hanging the test.
  auto during_refresh = std::async(std::launch::async, [&] {
    return LeaderCache::lookup(cache, CachePolicy::AllowCached).process_group;
  });
  const bool answered = during_refresh.wait_for(test_support::kEventualDeadline) ==
                        std::future_status::ready;
  // Released before the assertions: one that fails returns from the test, and the future from
  // std::async would then wait in its destructor for a lookup that may be stuck behind the held
  // read.
  fake.hold_reads = false;
  ASSERT_TRUE(refresh_started) << "no background refresh read the leader";
  ASSERT_TRUE(answered) << "a lookup waited for the refresh's read";
  EXPECT_EQ(during_refresh.get(), 101);
  // Later calls see the refreshed record; none starts a second refresh
  // while it is fresh.
  LeaderInfo seen;
  EXPECT_TRUE(test_support::eventually([&] {
    seen = LeaderCache::lookup(cache, CachePolicy::AllowCached);
    return seen.process_group != 101;
  })) << "the refreshed record never replaced the stale one";
  EXPECT_EQ(seen.process_group, 102);
  EXPECT_FALSE(seen.refreshing);
  // The fake clock has stood still since the refresh, so the repeated lookups above found a fresh
  // record and added no read.
  EXPECT_EQ(fake.reads, 2);
}

TEST(LeaderCache, TheStaleRecordsOfManyPanesAreReadOnOneThread) {
  constexpr int kPanes = 20;
  FakeProbe fake;
  std::vector<std::shared_ptr<LeaderCache>> caches;
  for (int i = 0; i < kPanes; ++i) {
    caches.push_back(cache_with_descriptor(fake));
    (void)LeaderCache::lookup(caches.back(), CachePolicy::AllowCached);
  }
  // Forgets the thread of the first lookups, so that the set holds just the threads of the
  // refreshes.
  fake.reading_threads.clear();
  fake.advance(301ms);
  // The first refresh is held in its read until every pane has asked.
  fake.hold_reads = true;
  for (const auto& cache : caches) (void)LeaderCache::lookup(cache, CachePolicy::AllowCached);
  // The first lookups made 20 reads, so a 21st means that a refresh has begun.
  const bool first_read = test_support::eventually([&] { return fake.reads.load() > kPanes; });
  fake.hold_reads = false;
  ASSERT_TRUE(first_read) << "no background refresh read a leader";
  // One first read and one refresh for each of the 20 panes make 40.
  EXPECT_TRUE(test_support::eventually([&] { return fake.reads.load() == 2 * kPanes; }))
      << "only " << fake.reads.load() - kPanes << " of " << kPanes << " stale records were read";
  // A read is counted before its record is stored, so the count alone does not show that the
  // refreshes are over.
  for (const auto& cache : caches) {
    EXPECT_TRUE(test_support::eventually(
        [&] { return !LeaderCache::lookup(cache, CachePolicy::AllowCached).refreshing; }))
        << "a refreshed record was never stored";
  }
  std::lock_guard lock(fake.threads_mutex);
  EXPECT_EQ(fake.reading_threads.size(), 1u);
}

TEST(LeaderCache, AGroupWhoseLeaderEndedIsNamedAfterAMember) {
  struct Case {
    const char* what;
    std::optional<pid_t> member;
    std::optional<std::string> executable;
    std::optional<std::string> directory;
  };
  // In the first case process 7 supplies both paths while the group stays 101; in the second the
  // group is still reported, with neither path.
  const Case cases[] = {
      {"the newest live member stands in", 7, "/usr/bin/less", "/work/7"},
      {"no member left: nothing is named", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The leader, 101, has gone: its files cannot be read.
    LeaderCache::Probe probe{
        [](int) { return pid_t{101}; },
        [](pid_t pid) -> std::optional<std::string> {
          if (pid == 7) return "/usr/bin/less";
          return std::nullopt;
        },
        [](pid_t pid) -> std::optional<std::string> {
          if (pid == 101) return std::nullopt;
          return "/work/" + std::to_string(pid);
        },
        [] { return LeaderCache::Clock::now(); },
        [&](pid_t group) {
          EXPECT_EQ(group, 101);
          return c.member;
        }};
    // No descriptor is needed here, because FetchNow reads in the calling thread's own lookup.
    auto cache = std::make_shared<LeaderCache>(std::nullopt, std::move(probe));
    const LeaderInfo info = LeaderCache::lookup(cache, CachePolicy::FetchNow);
    EXPECT_EQ(info.process_group, 101);
    EXPECT_EQ(info.executable, c.executable);
    EXPECT_EQ(info.working_directory, c.directory);
  }
}

TEST(LeaderCache, WithoutADescriptorNoBackgroundRefreshStarts) {
  FakeProbe fake;
  auto cache = std::make_shared<LeaderCache>(std::nullopt, fake.probe());
  (void)LeaderCache::lookup(cache, CachePolicy::AllowCached);
  // Far beyond the 300 ms, yet the old record stands and the count of reads stays at 1.
  fake.advance(1s);
  const LeaderInfo info = LeaderCache::lookup(cache, CachePolicy::AllowCached);
  EXPECT_EQ(info.descriptor, -1);
  EXPECT_FALSE(info.refreshing);
  EXPECT_EQ(fake.reads, 1);
}

}  // namespace
}  // namespace mux
