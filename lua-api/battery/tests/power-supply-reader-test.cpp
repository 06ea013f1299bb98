// Reading batteries from power-supply trees: every field in both unit
// families, the five states, the time limits, absent attributes, supplies
// that are not batteries, several batteries, and the failures that abort a
// reading.

#include "lua-api/battery/power-supply-reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "lua-api/battery/tests/fake-power-supplies.h"

namespace lua_api::battery {
namespace {

// One tree with a single battery and the record it must give. The name doubles as the test's name
// once its other characters are replaced.
struct BatteryCase {
  const char* name;
  Attributes attributes;
  BatteryInfo expected;
};

// Has to stay above kCases: objects in one source file are initialized in order, and with_identity
// reads this map while the cases are being built.
const Attributes kIdentity = {
    {"type", "Battery"}, {"manufacturer", "ACME"}, {"model_name", "PowerCell 9"}, {"serial_number", "SN-1"}};

Attributes with_identity(Attributes attributes) {
  // insert leaves existing keys alone, so an identity attribute given by a case would win over the
  // one here.
  attributes.insert(kIdentity.begin(), kIdentity.end());
  return attributes;
}

// The expected record for a battery with the shared identity; times left out are expected to be
// absent.
BatteryInfo acme(float charge, BatteryState state, std::optional<float> to_full = std::nullopt,
                 std::optional<float> to_empty = std::nullopt) {
  return BatteryInfo{charge, "ACME", "PowerCell 9", state, "SN-1", to_full, to_empty};
}

// The limits are tested from both sides. Charging from 40000000 to 50000000 at 1000000 takes 10 h,
// or 36000 seconds, and is shown; from 39000000 it takes 11 h and is not. Discharging 48000000 at
// 200000 takes 240 h, or 864000 seconds, and is shown; 49000000 takes 245 h and is not. Cases
// without usable amounts show the fall back to the percentage, or to the defaults when that is
// absent too.
const BatteryCase kCases[] = {
    {"charging in energy units: half full, 2.5 h to go",
     with_identity({{"status", "Charging"}, {"energy_now", "25000000"}, {"energy_full", "50000000"},
                    {"power_now", "10000000"}}),
     acme(0.5f, BatteryState::Charging, 9000.0f)},
    {"discharging in charge units, the current signed negative",
     with_identity({{"status", "Discharging"}, {"charge_now", "3000000"}, {"charge_full", "4000000"},
                    {"current_now", "-1500000"}}),
     acme(0.75f, BatteryState::Discharging, std::nullopt, 7200.0f)},
    {"full shows neither time",
     with_identity({{"status", "Full"}, {"energy_now", "50000000"}, {"energy_full", "50000000"},
                    {"power_now", "0"}}),
     acme(1.0f, BatteryState::Full)},
    {"empty",
     with_identity({{"status", "Empty"}, {"energy_now", "0"}, {"energy_full", "50000000"}}),
     acme(0.0f, BatteryState::Empty)},
    {"a status word outside the five is Unknown",
     with_identity({{"status", "Not charging"}, {"energy_now", "40000000"}, {"energy_full", "50000000"},
                    {"power_now", "1000000"}}),
     acme(0.8f, BatteryState::Unknown)},
    {"more energy than when full stays at 1.0 and needs no time",
     with_identity({{"status", "Charging"}, {"energy_now", "52000000"}, {"energy_full", "50000000"},
                    {"power_now", "1000000"}}),
     acme(1.0f, BatteryState::Charging, 0.0f)},
    {"charging for exactly 10 h still shows the time",
     with_identity({{"status", "Charging"}, {"energy_now", "40000000"}, {"energy_full", "50000000"},
                    {"power_now", "1000000"}}),
     acme(0.8f, BatteryState::Charging, 36000.0f)},
    {"charging for more than 10 h shows none",
     with_identity({{"status", "Charging"}, {"energy_now", "39000000"}, {"energy_full", "50000000"},
                    {"power_now", "1000000"}}),
     acme(0.78f, BatteryState::Charging)},
    {"discharging for exactly 10 days still shows the time",
     with_identity({{"status", "Discharging"}, {"energy_now", "48000000"}, {"energy_full", "50000000"},
                    {"power_now", "200000"}}),
     acme(0.96f, BatteryState::Discharging, std::nullopt, 864000.0f)},
    {"discharging for more than 10 days shows none",
     with_identity({{"status", "Discharging"}, {"energy_now", "49000000"}, {"energy_full", "50000000"},
                    {"power_now", "200000"}}),
     acme(0.98f, BatteryState::Discharging)},
    {"discharging at no rate shows no time",
     with_identity({{"status", "Discharging"}, {"energy_now", "25000000"}, {"energy_full", "50000000"},
                    {"power_now", "0"}}),
     acme(0.5f, BatteryState::Discharging)},
    {"a rate that is missing shows no time",
     with_identity({{"status", "Charging"}, {"energy_now", "25000000"}, {"energy_full", "50000000"}}),
     acme(0.5f, BatteryState::Charging)},
    {"no identity, no status, no amounts: the percentage alone",
     {{"type", "Battery"}, {"capacity", "42"}},
     BatteryInfo{0.42f, "unknown", "unknown", BatteryState::Unknown, "unknown", std::nullopt, std::nullopt}},
    {"a blank manufacturer is unknown, a full capacity of zero falls back to the percentage",
     {{"type", "Battery"}, {"manufacturer", "  "}, {"status", "Discharging"}, {"energy_now", "100"},
      {"energy_full", "0"}, {"capacity", "150"}},
     BatteryInfo{1.0f, "unknown", "unknown", BatteryState::Discharging, "unknown", std::nullopt, std::nullopt}},
    {"nothing but the type",
     {{"type", "Battery"}},
     BatteryInfo{}},
};

class PowerSupplyReaderCase : public ::testing::TestWithParam<BatteryCase> {};

TEST_P(PowerSupplyReaderCase, ReadsEveryField) {
  const BatteryCase& c = GetParam();
  FakePowerSupplies supplies;
  supplies.add("BAT0", c.attributes);

  auto batteries = read_batteries(supplies.root());
  ASSERT_TRUE(batteries) << batteries.error().to_string();
  // Stops the case here if the list is empty, since front() on an empty vector is undefined.
  ASSERT_EQ(batteries->size(), 1u);
  const BatteryInfo& got = batteries->front();
  // The charge is a ratio narrowed to float, so it is compared with a tolerance. The expected
  // times are whole seconds that a float holds exactly, so plain equality will do for them.
  EXPECT_FLOAT_EQ(got.state_of_charge, c.expected.state_of_charge);
  EXPECT_EQ(got.vendor, c.expected.vendor);
  EXPECT_EQ(got.model, c.expected.model);
  // Compared as words so that a failure prints a readable state.
  EXPECT_EQ(state_word(got.state), state_word(c.expected.state));
  EXPECT_EQ(got.serial, c.expected.serial);
  EXPECT_EQ(got.time_to_full, c.expected.time_to_full);
  EXPECT_EQ(got.time_to_empty, c.expected.time_to_empty);
}

INSTANTIATE_TEST_SUITE_P(Batteries, PowerSupplyReaderCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique. The index in front keeps two names apart even if they become
                           // equal after the replacement: "empty", the fourth case, becomes
                           // "3_empty".
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return std::to_string(info.index) + "_" + name;
                         });

TEST(PowerSupplyReader, ARootThatDoesNotExistIsAMachineWithoutBatteries) {
  FakePowerSupplies supplies;
  // The tree's root exists but this directory inside it was never made.
  auto batteries = read_batteries(supplies.root() / "power_supply");
  ASSERT_TRUE(batteries) << batteries.error().to_string();
  EXPECT_TRUE(batteries->empty());
}

TEST(PowerSupplyReader, SkipsSuppliesThatAreNotBatteriesAndListsBatteriesByName) {
  FakePowerSupplies supplies;
  // Added before BAT0, so the expected order can't come from the order of creation.
  supplies.add("BAT1", {{"type", "Battery"}, {"model_name", "second"}, {"capacity", "20"}});
  supplies.add("AC", {{"type", "Mains"}, {"online", "1"}});
  // The capacity would fail as a number if it were read, so success shows that a supply of another
  // type is left after its type.
  supplies.add("ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"capacity", "xx"}});
  supplies.add("BAT0", {{"type", "Battery"}, {"model_name", "first"}, {"capacity", "90"}});
  supplies.add("hidpp_battery_0", {{"scope", "Device"}});  // no type: not a battery
  // A plain file among the supplies: opening "type" beneath it fails with ENOTDIR, which counts as
  // absent.
  supplies.dir().file("uevent", "stray\n");

  auto batteries = read_batteries(supplies.root());
  ASSERT_TRUE(batteries) << batteries.error().to_string();
  ASSERT_EQ(batteries->size(), 2u);
  EXPECT_EQ((*batteries)[0].model, "first");
  EXPECT_FLOAT_EQ((*batteries)[0].state_of_charge, 0.9f);
  EXPECT_EQ((*batteries)[1].model, "second");
  EXPECT_FLOAT_EQ((*batteries)[1].state_of_charge, 0.2f);
}

TEST(PowerSupplyReader, OnlyMainsIsAnEmptyList) {
  // Unlike the missing root, this one exists and has a supply in it, but the list is just as
  // empty.
  FakePowerSupplies supplies;
  supplies.add("AC", {{"type", "Mains"}, {"online", "1"}});
  auto batteries = read_batteries(supplies.root());
  ASSERT_TRUE(batteries) << batteries.error().to_string();
  EXPECT_TRUE(batteries->empty());
}

TEST(PowerSupplyReader, IdentityThatIsNotUtf8ReachesScriptsAsUtf8) {
  FakePowerSupplies supplies;
  // The literal is split because a hex escape takes in every hex digit that follows, and the C of
  // "Cell" is one. The byte 0xFF never occurs in UTF-8 and comes out as U+FFFD, the three bytes EF
  // BF BD.
  supplies.add("BAT0", {{"type", "Battery"}, {"manufacturer", "Bad\xff" "Cell"}});
  auto batteries = read_batteries(supplies.root());
  ASSERT_TRUE(batteries) << batteries.error().to_string();
  EXPECT_EQ(batteries->front().vendor, "Bad\xEF\xBF\xBD" "Cell");
}

// One bad battery fails the reading as a whole, naming the battery and the file.
TEST(PowerSupplyReader, FailuresAbortTheReading) {
  // Each case starts from a good BAT0 and lets `spoil` add a bad BAT1. BAT0 is read first, so the
  // failure also shows that batteries already read are not returned.
  struct Case {
    const char* name;
    Attributes good_battery;
    std::function<void(const FakePowerSupplies&)> spoil;
    std::string expected;  // with {root} for the tree's root
  };
  const Attributes ok = {{"type", "Battery"}, {"capacity", "50"}};
  const Case cases[] = {
      {"an amount that is not a number",
       ok,
       [](const FakePowerSupplies& s) { s.add("BAT1", {{"type", "Battery"}, {"energy_now", "lots"}}); },
       "reading battery BAT1: {root}/BAT1/energy_now: expected a whole number, found \"lots\""},
      {"an amount with trailing text",
       ok,
       [](const FakePowerSupplies& s) { s.add("BAT1", {{"type", "Battery"}, {"capacity", "50%"}}); },
       "reading battery BAT1: {root}/BAT1/capacity: expected a whole number, found \"50%\""},
      {"an attribute that cannot be read",
       ok,
       [](const FakePowerSupplies& s) {
         s.add("BAT1", {{"type", "Battery"}});
         // A directory stands where the attribute file should be. Opening it for reading succeeds
         // and the read fails with EISDIR, so the message says "cannot read", not "cannot open",
         // and the error does not count as absence.
         s.dir().dir("BAT1/manufacturer");
       },
       "reading battery BAT1: cannot read {root}/BAT1/manufacturer: Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, so one case's bad battery can't fail the next.
    FakePowerSupplies supplies;
    supplies.add("BAT0", c.good_battery);
    c.spoil(supplies);
    auto batteries = read_batteries(supplies.root());
    ASSERT_FALSE(batteries);
    std::string expected = c.expected;
    // The temporary root is known only at run time. 6 is the length of "{root}", and every
    // expected text must contain it: otherwise find returns npos and replace throws.
    expected.replace(expected.find("{root}"), 6, supplies.root().string());
    EXPECT_EQ(batteries.error().to_string(), expected);
  }
}

TEST(PowerSupplyReader, ARootThatIsNotADirectoryFails) {
  FakePowerSupplies supplies;
  // Here ENOTDIR is an error, although the same code on an attribute means absent: only a root
  // that does not exist counts as a machine without batteries.
  const std::string file = supplies.dir().file("power_supply", "");
  auto batteries = read_batteries(file);
  ASSERT_FALSE(batteries);
  EXPECT_EQ(batteries.error().to_string(),
            "cannot list " + file + ": Not a directory (os error 20)");
}

// The machine's own supplies read without failing; on a machine without a
// battery (CI) that is an empty list.
TEST(PowerSupplyReader, TheMachineHasAsManyBatteriesAsBatterySupplies) {
  std::size_t expected = 0;
  std::error_code error;
  // Counts the batteries a second way, without the reader's own code. If the root can't be opened,
  // the iterator equals the end, the loop does not run and the count stays 0.
  for (const auto& entry : std::filesystem::directory_iterator(kPowerSupplyRoot, error)) {
    std::string type;
    // Extraction stops at white space, so the trailing newline is left out of the comparison.
    std::ifstream(entry.path() / "type") >> type;
    if (type == "Battery") ++expected;
  }
  auto batteries = read_batteries();
  ASSERT_TRUE(batteries) << batteries.error().to_string();
  EXPECT_EQ(batteries->size(), expected);
}

}  // namespace
}  // namespace lua_api::battery
