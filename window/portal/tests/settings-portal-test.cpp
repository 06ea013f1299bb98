// The settings portal proxy against a stand-in portal (python3-dbusmock) on a
// bus of its own (dbus-run-session).

#include "window/portal/settings-portal.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "test-support/background-process.h"
#include "window/portal/tests/fake-portal.h"

namespace window::portal {
namespace {

using Clock = std::chrono::steady_clock;

// The stand-in needs a moment to take its name.
errors::Result<SettingValue> read_when_ready(SettingsPortal& portal) {
  // Retries whatever the failure is, since a connection to the bus works before the portal has its
  // name; after 15 s the last error is returned for the caller to print.
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (true) {
    auto value = portal.read(kAppearanceNamespace, kColorSchemeKey);
    if (value || Clock::now() > deadline) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

class SettingsPortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fake_portal_available()) {
      GTEST_SKIP() << "dbus-run-session or python3-dbusmock is missing";
    }
  }
};

TEST_F(SettingsPortalTest, ReadsDarkAndFollowsAChangeToLight) {
  auto fake = start_fake_portal(1);
  ASSERT_TRUE(fake.has_value()) << "the session bus did not start";
  auto portal = SettingsPortal::connect_address(fake->address);
  ASSERT_TRUE(portal.has_value()) << portal.error().to_string();

  // Has to come first: the `read_appearance` below is made once, with no retry in the test.
  auto value = read_when_ready(*portal);
  ASSERT_TRUE(value.has_value()) << value.error().to_string();
  EXPECT_EQ(*value, SettingValue(std::uint32_t{1}));  // passed through untouched
  auto appearance = portal->read_appearance();
  ASSERT_TRUE(appearance.has_value());
  EXPECT_EQ(*appearance, Appearance::Dark);

  std::optional<Appearance> changed;
  ASSERT_TRUE(portal->watch_appearance([&](Appearance a) { changed = a; }).has_value());
  // Let the match rule reach the bus before the change is made.
  ASSERT_TRUE(portal->process(0).has_value());

  // A second connection plays the part of another program, so the change reaches `portal` as a
  // signal and not as a reply to its own call.
  sd_bus* other = nullptr;
  ASSERT_GE(sd_bus_new(&other), 0);
  ASSERT_GE(sd_bus_set_address(other, fake->address.c_str()), 0);
  ASSERT_GE(sd_bus_set_bus_client(other, 1), 0);
  ASSERT_GE(sd_bus_start(other), 0);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // Scheme 2 maps to Light, so the step from 1 to 2 is a visible change from Dark.
  ASSERT_GE(sd_bus_call_method(other, "org.freedesktop.portal.Desktop",
                               "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                               "SetColorScheme", &error, nullptr, "u", 2u),
            0)
      << (error.message ? error.message : "");
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(other);

  const auto deadline = Clock::now() + std::chrono::seconds(10);
  // One `process` call may return before the signal has come, so it is repeated until the callback
  // has set `changed` or ten seconds are over.
  while (!changed && Clock::now() < deadline) {
    ASSERT_TRUE(portal->process(100000).has_value());
  }
  ASSERT_TRUE(changed.has_value()) << "no SettingChanged arrived";
  EXPECT_EQ(*changed, Appearance::Light);
  EXPECT_EQ(portal->read_appearance(), Appearance::Light);
}

TEST_F(SettingsPortalTest, FailedReadCarriesTheContext) {
  auto fake = start_fake_portal(2);
  ASSERT_TRUE(fake.has_value());
  auto portal = SettingsPortal::connect_address(fake->address);
  ASSERT_TRUE(portal.has_value());
  // Waiting for a good read first makes sure that the failure below is about the key and not about
  // a missing portal.
  ASSERT_TRUE(read_when_ready(*portal).has_value());

  auto missing = portal->read(kAppearanceNamespace, "no-such-key");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().contexts(),
            std::vector<std::string>{"Reading xdg-portal org.freedesktop.appearance no-such-key"});
  // The root message is the D-Bus error name, a colon and the portal's text.
  EXPECT_EQ(missing.error().root_message(),
            "org.freedesktop.portal.Error.NotFound: Requested setting not found");
}

// 1 is the one value here that gives Dark; a string falls back to Light even when it says dark.
// Nothing fails in this mapping, while `read_color_scheme` reports a text value as an error.
TEST(Appearance, FromColorScheme) {
  EXPECT_EQ(appearance_from_color_scheme(std::uint32_t{1}), Appearance::Dark);
  EXPECT_EQ(appearance_from_color_scheme(std::uint32_t{0}), Appearance::Light);
  EXPECT_EQ(appearance_from_color_scheme(std::uint32_t{2}), Appearance::Light);
  EXPECT_EQ(appearance_from_color_scheme(std::string("dark")), Appearance::Light);
}

}  // namespace
}  // namespace window::portal
