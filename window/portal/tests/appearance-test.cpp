// The process's appearance from the settings portal: the cache's rules on a
// fake reader and clock, then reads and the change watcher against the
// stand-in portal on a bus of its own.

#include <condition_variable>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "window/portal/appearance-cache.h"
#include "window/portal/appearance-watcher.h"
#include "window/portal/tests/fake-portal.h"

namespace window::portal {
namespace {

using Clock = std::chrono::steady_clock;
using ReadResult = errors::Result<errors::Result<Appearance>>;

// "Dark", "Light", "none" or "error: ..." for a comparison.
std::string text(const errors::Result<std::optional<Appearance>>& r) {
  // The outer failure is tested first because `*r` may be taken only with a value; the empty
  // optional is tested next for the same reason.
  if (!r) return "error: " + r.error().to_string();
  if (!*r) return "none";
  return std::string(appearance_name(**r));
}

// The reader and the clock are plain members that the cache reaches through lambdas, so a test can
// change `answer` or move `now` after the cache is made.
class AppearanceCacheTest : public ::testing::Test {
 protected:
  AppearanceCache make() {
    // Both lambdas hold `this`: the cache must not outlive the fixture, which a local in the test
    // body meets.
    return AppearanceCache(
        [this]() -> ReadResult {
          ++reads;
          return answer;
        },
        [this] { return now; });
  }

  int reads = 0;
  // Two layers of failure: the outer one means the read itself failed, the inner one that a value
  // came back which is no appearance.
  ReadResult answer = errors::Result<Appearance>(Appearance::Dark);
  Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
};

TEST_F(AppearanceCacheTest, AReadIsTrustedForOneSecondOrWhileAWatcherRuns) {
  AppearanceCache cache = make();
  EXPECT_EQ(text(cache.get_appearance()), "Dark");
  // 0.9 s after the first read is still within the second, so the count stays at 1.
  now += std::chrono::milliseconds(900);
  EXPECT_EQ(text(cache.get_appearance()), "Dark");
  EXPECT_EQ(reads, 1);
  // Now 2.9 s after the read: the stored Dark is too old and the new answer is fetched.
  now += std::chrono::seconds(2);
  answer = errors::Result<Appearance>(Appearance::Light);
  EXPECT_EQ(text(cache.get_appearance()), "Light");
  EXPECT_EQ(reads, 2);
  cache.set_subscribed(true);
  // A minute later the value is still served without a read, because the subscribed flag lifts the
  // time limit.
  now += std::chrono::seconds(60);
  EXPECT_EQ(text(cache.get_appearance()), "Light");
  EXPECT_EQ(reads, 2);
}

TEST_F(AppearanceCacheTest, AFailedReadMakesThePortalUnavailableForGood) {
  AppearanceCache cache = make();
  // The failure lands in the outer layer here, as if the portal could not be asked.
  answer = errors::fail("org.freedesktop.DBus.Error.ServiceUnknown: no portal");
  auto first = cache.get_appearance();
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error().contexts().front(), "get_appearance.read_setting");
  now += std::chrono::seconds(10);
  // Ten seconds is past the trust period, yet no second read follows: the first caller gets the
  // error, later ones an empty result.
  EXPECT_EQ(text(cache.get_appearance()), "none");
  EXPECT_EQ(reads, 1);
  // Only a watcher brings it back.
  EXPECT_TRUE(cache.store_if_changed(Appearance::Dark));
  EXPECT_FALSE(cache.store_if_changed(Appearance::Dark));
  // `answer` still holds the failure, so Dark can only come from the stored value.
  EXPECT_EQ(text(cache.get_appearance()), "Dark");
}

TEST_F(AppearanceCacheTest, AValueThatIsNoAppearanceIsAnErrorAndTheNextCallReadsAgain) {
  AppearanceCache cache = make();
  // Wrapped in the inner type, the failure says that the read worked and its value did not.
  answer = errors::Result<Appearance>(errors::fail("Unable to resolve appearance"));
  auto first = cache.get_appearance();
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error().contexts().front(), "value_to_appearance");
  answer = errors::Result<Appearance>(Appearance::Dark);
  // The clock has not moved since the failed call, so this second read shows that the error was
  // not kept for the usual second.
  EXPECT_EQ(text(cache.get_appearance()), "Dark");
  EXPECT_EQ(reads, 2);
}

class PortalAppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fake_portal_available()) {
      GTEST_SKIP() << "dbus-run-session or python3-dbusmock is missing";
    }
  }
  // Reports with ADD_FAILURE because the ASSERT macros need a function returning void; the caller
  // must check the optional. The result owns the bus process, so keep it in scope while reading.
  std::optional<FakePortal> start(const std::string& parameters) {
    auto fake = start_fake_portal(parameters);
    if (!fake) {
      ADD_FAILURE() << "the session bus did not start";
      return std::nullopt;
    }
    // The address is printed before Python starts, so having it does not mean that the portal's
    // name is taken.
    if (!wait_until_fake_portal_answers(fake->address)) {
      ADD_FAILURE() << "the stand-in portal did not take its name";
      return std::nullopt;
    }
    return fake;
  }
  static ReadResult read_from(const std::string& address) {
    auto portal = SettingsPortal::connect_address(address);
    if (!portal) return std::unexpected(std::move(portal.error()));
    return portal->read_color_scheme();
  }
};

TEST_F(PortalAppearanceTest, ColorSchemeValues) {
  struct Case {
    const char* parameters;
    Appearance appearance;
  };
  for (const Case& c : {Case{R"({"color-scheme": 1})", Appearance::Dark},
                        Case{R"({"color-scheme": 0})", Appearance::Light},
                        Case{R"({"color-scheme": 2})", Appearance::Light}}) {
    auto fake = start(c.parameters);
    ASSERT_TRUE(fake.has_value());
    auto read = read_from(fake->address);
    ASSERT_TRUE(read.has_value()) << read.error().to_string();
    ASSERT_TRUE(read->has_value()) << read->error().to_string();
    EXPECT_EQ(**read, c.appearance) << c.parameters;
  }
}

TEST_F(PortalAppearanceTest, ATextValueIsNoAppearance) {
  auto fake = start(R"({"color-scheme": 1, "text-value": true})");
  ASSERT_TRUE(fake.has_value());
  auto read = read_from(fake->address);
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  // The read succeeded, so the type mismatch sits in the inner result: D-Bus calls an unsigned
  // 32-bit integer `u` and a string `s`.
  ASSERT_FALSE(read->has_value());
  EXPECT_EQ(read->error().to_string(),
            "Unable to resolve appearance using xdg-desktop-portal: expected a u, found s");
}

TEST_F(PortalAppearanceTest, AReadOfMoreThanOneSecondTimesOut) {
  auto fake = start(R"({"color-scheme": 1, "read-delay": 3})");
  ASSERT_TRUE(fake.has_value());
  // The stand-in would answer after 3 s: the error shows the timer won.
  auto read = read_from(fake->address);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().contexts(),
            std::vector<std::string>{"Reading xdg-portal org.freedesktop.appearance color-scheme"});
  EXPECT_TRUE(
      read.error().root_message().starts_with("Timed out reading from xdg-portal; this "
                                              "indicates a problem with your graphical "
                                              "environment."))
      << read.error().to_string();
}

TEST_F(PortalAppearanceTest, ABusWithoutThePortal) {
  // dbus-run-session ends its bus when the command exits; the sleep keeps it up for the test.
  auto bus = test_support::BackgroundProcess::start(
      {"dbus-run-session", "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 600"});
  ASSERT_TRUE(bus.has_value());
  const std::string address = bus->first_line();
  int reads = 0;
  AppearanceCache cache([&]() -> ReadResult {
    ++reads;
    return read_from(address);
  });
  auto first = cache.get_appearance();
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error().contexts().front(), "get_appearance.read_setting");
  EXPECT_EQ(text(cache.get_appearance()), "none");
  EXPECT_EQ(reads, 1);
}

// What a watcher hands on, waited for on a condition.
struct Changes {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Appearance> seen;

  bool on_change(Appearance a) {
    std::lock_guard lock(mutex);
    seen.push_back(a);
    changed.notify_all();
    return true;
  }
  // The predicate is checked under the lock before sleeping, so changes that came earlier count;
  // false after 20 s without enough of them.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() >= count; });
  }
  std::vector<Appearance> all() {
    std::lock_guard lock(mutex);
    return seen;
  }
};

TEST_F(PortalAppearanceTest, TheWatcherFollowsColorSchemeChangesOnly) {
  auto fake = start(R"({"color-scheme": 1})");
  ASSERT_TRUE(fake.has_value());
  // Atomic because the reader may run on the watcher's thread while the test looks at the count.
  std::atomic<int> reads = 0;
  const std::string address = fake->address;
  AppearanceCache cache([&]() -> ReadResult {
    ++reads;
    return read_from(address);
  });
  Changes changes;
  {
    AppearanceWatcher watcher(
        cache, [&](Appearance a) { return changes.on_change(a); }, address);
    // The first read differs from nothing known.
    ASSERT_TRUE(changes.wait_for(1));
    EXPECT_EQ(changes.all(), std::vector<Appearance>{Appearance::Dark});
    // Another key of the namespace changes nothing; color-scheme is handed on
    // even when it repeats what is stored.
    ASSERT_TRUE(call_fake_portal(address, "EmitSetting", "ssu", "org.freedesktop.appearance",
                                 "contrast", 1u));
    ASSERT_TRUE(call_fake_portal(address, "EmitSetting", "ssu", "org.freedesktop.appearance",
                                 "color-scheme", 1u));
    ASSERT_TRUE(call_fake_portal(address, "SetColorScheme", "u", 0u));
    // Three are the first read, the repeated 1 and the change to 0. Had contrast been handed on,
    // an extra entry would break the order below.
    ASSERT_TRUE(changes.wait_for(3));
    EXPECT_EQ(changes.all(),
              (std::vector<Appearance>{Appearance::Dark, Appearance::Dark, Appearance::Light}));
    // While it runs the cache asks nobody.
    EXPECT_EQ(text(cache.get_appearance()), "Light");
    EXPECT_EQ(reads.load(), 1);
  }
}

TEST_F(PortalAppearanceTest, AWatcherWhoseFirstReadFailsEnds) {
  auto bus = test_support::BackgroundProcess::start(
      {"dbus-run-session", "--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 600"});
  ASSERT_TRUE(bus.has_value());
  const std::string address = bus->first_line();
  std::mutex mutex;
  std::condition_variable done;
  int reads = 0;
  AppearanceCache cache([&]() -> ReadResult {
    auto r = read_from(address);
    std::lock_guard lock(mutex);
    ++reads;
    done.notify_all();
    return r;
  });
  Changes changes;
  {
    AppearanceWatcher watcher(
        cache, [&](Appearance a) { return changes.on_change(a); }, address);
    // `lock` is declared after the watcher and so released before the watcher is destroyed; the
    // reader takes the same mutex.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return reads == 1; }));
  }
  // Not subscribed: the next question reads itself.
  EXPECT_FALSE(cache.get_appearance().has_value());
  // The failed call above made this second read; a portal marked unavailable would have given an
  // empty result without one.
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(changes.all().empty());
}

}  // namespace
}  // namespace window::portal
