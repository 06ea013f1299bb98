/*
 * Tests the process-wide recorder slot, the handles looked up through it and the per-thread
 * shorthands, using capturing recorders to see what arrived. The slot is shared by all the tests,
 * so each one sets the recorder it needs and leaves none of its own installed at the end. Several
 * tests reuse a name across recorder changes, because that is where a kept handle could send a
 * sample to the wrong place.
 */
#include "metrics/recorder.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "metrics/capturing-recorder.h"

namespace metrics {
namespace {

TEST(RecorderTest, WithoutARecorderHandlesAreEmptyAndDropEverything) {
  replace_recorder(nullptr);
  EXPECT_TRUE(histogram("gui.paint.impl").empty());
  EXPECT_TRUE(counter("rpc.count").empty());
  EXPECT_TRUE(gauge("g").empty());
  histogram("gui.paint.impl").record(1.0);  // must not crash
  record_histogram("x", 2.0);
  increment_counter("y");
}

TEST(RecorderTest, SamplesReachTheInstalledRecorderByKey) {
  auto recorder = std::make_shared<CapturingRecorder>();
  ScopedRecorder scope(recorder);
  const MetricKey ping("pdu.size", {{"pdu", "Ping"}});
  histogram(ping).record(3.0);
  record_histogram("shape.harfbuzz", 0.5);
  counter("rpc.count").increment(2);
  counter("rpc.count").increment();
  gauge("g").set(7.0);

  EXPECT_EQ(recorder->histogram_samples(ping), std::vector<double>{3.0});
  // Labels are part of the key, so the bare name does not gather the samples of its labelled
  // variants.
  EXPECT_TRUE(recorder->histogram_samples("pdu.size").empty());
  EXPECT_EQ(recorder->histogram_samples("shape.harfbuzz"), std::vector<double>{0.5});
  EXPECT_EQ(recorder->counter_value("rpc.count"), 3u);
  EXPECT_EQ(recorder->gauge_values("g"), std::vector<double>{7.0});
  // Overwrites the total instead of adding to it: 2 + 1 gave 3, and this brings it down to 1.
  counter("rpc.count").absolute(1);
  EXPECT_EQ(recorder->counter_value("rpc.count"), 1u);
}

TEST(RecorderTest, InstallingASecondRecorderFails) {
  // install_recorder refuses an occupied slot, so the slot is emptied first.
  replace_recorder(nullptr);
  auto first = std::make_shared<CapturingRecorder>();
  ASSERT_TRUE(install_recorder(first).has_value());
  auto second = install_recorder(std::make_shared<CapturingRecorder>());
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().to_string(), "a metrics recorder is already installed");
  // The failed install must leave the first recorder in place.
  EXPECT_EQ(current_recorder(), first);
  replace_recorder(nullptr);
}

TEST(RecorderTest, ScopedRecorderRestoresThePreviousOne) {
  auto outer = std::make_shared<CapturingRecorder>();
  ScopedRecorder outer_scope(outer);
  {
    auto inner = std::make_shared<CapturingRecorder>();
    ScopedRecorder inner_scope(inner);
    record_histogram("a", 1.0);
    EXPECT_EQ(inner->histogram_samples("a").size(), 1u);
  }
  // This thread last used "a" with the inner recorder, so the handle kept for it must be dropped
  // when the outer one returns.
  record_histogram("a", 2.0);
  EXPECT_EQ(outer->histogram_samples("a"), std::vector<double>{2.0});
}

// The shorthands keep their handles between calls: each sample must still
// reach the recorder installed when it is recorded, and none while there is none.
TEST(RecorderTest, TheShorthandsFollowEveryChangeOfTheRecorder) {
  auto first = std::make_shared<CapturingRecorder>();
  auto second = std::make_shared<CapturingRecorder>();
  replace_recorder(first);
  record_histogram("s", 1.0);
  increment_counter("c");
  replace_recorder(nullptr);
  // Falls between two recorders, so 2.0 must appear in neither of them.
  record_histogram("s", 2.0);
  increment_counter("c");
  replace_recorder(second);
  record_histogram("s", 3.0);
  increment_counter("c", 2);
  record_histogram("t", 4.0);
  replace_recorder(nullptr);

  EXPECT_EQ(first->histogram_samples("s"), std::vector<double>{1.0});
  EXPECT_EQ(first->counter_value("c"), 1u);
  EXPECT_EQ(second->histogram_samples("s"), std::vector<double>{3.0});
  EXPECT_EQ(second->histogram_samples("t"), std::vector<double>{4.0});
  EXPECT_EQ(second->counter_value("c"), 2u);
}

// Names are found again by where their characters lie: a buffer that holds
// another name at the same place must still reach that name's metric.
TEST(RecorderTest, TheShorthandsTellNamesApartThatShareTheirStorage) {
  auto recorder = std::make_shared<CapturingRecorder>();
  ScopedRecorder scope(recorder);
  std::string name = "aa";
  // In the second round all three names already have handles, so this also covers finding them
  // again by name after the shared address has last served another one.
  for (int round = 0; round < 2; ++round) {
    name[1] = 'a';
    record_histogram(name, 1.0);
    increment_counter(name);
    name[1] = 'b';
    record_histogram(name, 2.0);
    increment_counter(name, 5);
    // Starts at the same address as the two-letter names and differs from them only in length and
    // content.
    record_histogram(std::string_view(name).substr(0, 1), 3.0);
  }
  EXPECT_EQ(recorder->histogram_samples("aa"), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(recorder->histogram_samples("ab"), (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(recorder->histogram_samples("a"), (std::vector<double>{3.0, 3.0}));
  EXPECT_EQ(recorder->counter_value("aa"), 2u);
  // Two rounds of 5 each; a handle mixed up with that of "aa" would shift both totals.
  EXPECT_EQ(recorder->counter_value("ab"), 10u);
}

TEST(RecorderTest, RecordingFromManyThreadsLosesNothing) {
  auto recorder = std::make_shared<CapturingRecorder>();
  ScopedRecorder scope(recorder);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The lambda captures nothing: the threads reach the recorder through the process-wide slot,
    // one call by a fresh look-up and the other by handles kept per thread.
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) {
        counter("n").increment();
        record_histogram("h", 1.0);
      }
    });
  }
  // Joining before the checks makes the totals final, 4 threads times 1000 rounds, and keeps the
  // scope alive while the threads record.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(recorder->counter_value("n"), 4000u);
  EXPECT_EQ(recorder->histogram_samples("h").size(), 4000u);
}

}  // namespace
}  // namespace metrics
