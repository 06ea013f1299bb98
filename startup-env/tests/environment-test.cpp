#include "startup-env/environment.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace startup_env {
namespace {

TEST(Environment, SetGetUnset) {
  const char* name = "STARTUP_ENV_TEST_VARIABLE";
  env_unset(name);
  EXPECT_EQ(env_get(name), std::nullopt);

  EXPECT_TRUE(env_set(name, "one"));
  EXPECT_EQ(env_get(name), "one");
  EXPECT_TRUE(env_set(name, ""));
  EXPECT_EQ(env_get(name), "");  // set but empty is not unset

  EXPECT_TRUE(env_unset(name));
  EXPECT_EQ(env_get(name), std::nullopt);
  EXPECT_FALSE(env_unset(name));
}

// A log record's time of day is read under the environment's lock; a thread
// that holds the read guard (a driver loading) writes records too.
TEST(Environment, LocalTimeUnderTheReadGuardOfTheSameThread) {
  auto year = std::make_shared<std::promise<int>>();
  auto converted = year->get_future();
  // Detached: were it to wait on itself, the test still ends, failed.
  std::thread([year] {
    const EnvReadGuard guard;
    year->set_value(env_localtime(86400).tm_year);
  }).detach();
  ASSERT_EQ(converted.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the thread waits on its own read guard";
  EXPECT_EQ(converted.get(), 70);
  EXPECT_EQ(env_localtime(86400).tm_year, 70);  // and without one
}

TEST(Environment, WriteOfTheCurrentValueIsSkipped) {
  const char* name = "STARTUP_ENV_TEST_SAME";
  EXPECT_TRUE(env_set(name, "value"));
  EXPECT_FALSE(env_set(name, "value"));
  EXPECT_TRUE(env_set(name, "other"));
  env_unset(name);
}

TEST(Environment, RejectsNamesAndValuesTheSystemCannotHold) {
  EXPECT_FALSE(env_set("", "x"));
  EXPECT_FALSE(env_set("A=B", "x"));
  EXPECT_FALSE(env_set(std::string_view("NUL\0NAME", 8), "x"));
  EXPECT_FALSE(env_set("STARTUP_ENV_TEST_NUL", std::string_view("a\0b", 3)));
  EXPECT_EQ(env_get("STARTUP_ENV_TEST_NUL"), std::nullopt);
  EXPECT_EQ(env_get("A=B"), std::nullopt);
  EXPECT_FALSE(env_unset(""));
}

TEST(Environment, SnapshotHoldsNamesAndValuesWithEqualsSigns) {
  env_set("STARTUP_ENV_TEST_SNAP", "a=b=c");
  auto snapshot = env_snapshot();
  auto found = std::ranges::find_if(
      snapshot, [](const auto& entry) { return entry.first == "STARTUP_ENV_TEST_SNAP"; });
  ASSERT_NE(found, snapshot.end());
  EXPECT_EQ(found->second, "a=b=c");
  env_unset("STARTUP_ENV_TEST_SNAP");
}

bool in_snapshot(std::string_view name) {
  const auto snapshot = env_snapshot();
  return std::ranges::any_of(snapshot, [name](const auto& entry) { return entry.first == name; });
}

TEST(Environment, VariableSetForTheProcessOnlyIsReadButLeftOutOfSnapshots) {
  const char* name = "STARTUP_ENV_TEST_PROCESS_ONLY";
  EXPECT_TRUE(env_set_for_process(name, "2"));
  EXPECT_EQ(env_get(name), "2");
  EXPECT_FALSE(in_snapshot(name));
  // A plain write of the same value makes it everyone's.
  EXPECT_FALSE(env_set(name, "2"));
  EXPECT_TRUE(in_snapshot(name));
  EXPECT_FALSE(env_set_for_process(name, "2"));
  EXPECT_FALSE(in_snapshot(name));
  // Once unset and set again, it is shared.
  EXPECT_TRUE(env_unset(name));
  EXPECT_TRUE(env_set(name, "3"));
  EXPECT_TRUE(in_snapshot(name));
  env_unset(name);
}

// Concurrent writers and readers go through the lock; under the sanitizers
// an unguarded setenv against getenv shows up as a crash or a report.
TEST(Environment, ConcurrentReadsAndWrites) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::string name = "STARTUP_ENV_TEST_THREAD_" + std::to_string(t);
      for (int i = 0; i < 500; ++i) {
        env_set(name, std::to_string(i));
        EXPECT_TRUE(env_get(name).has_value());
        if (i % 50 == 0) env_snapshot();
        if (i % 7 == 0) env_unset(name);
      }
      env_unset(name);
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace startup_env
