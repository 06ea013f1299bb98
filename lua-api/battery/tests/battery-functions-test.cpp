// corvane.battery_info from Lua: the tables it builds (keys, Lua types,
// absent times), a fresh reading per call, errors raised as Lua errors,
// and the machine's own supplies.

#include "lua-api/battery/battery-functions.h"

#include <gtest/gtest.h>

#include "lua-api/battery/tests/fake-power-supplies.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace lua_api::battery {
namespace {

// Gives each case a Lua state of its own, so modules and globals set by one are not seen by the
// next.
class BatteryFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = lua_support::LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
  }

  // Registers the module over the given tree, checks that the stack is left empty, and binds a
  // global so that the chunks can name the module directly.
  void set_up_module(const std::filesystem::path& root) {
    auto registered = register_module_reading(L, root);
    ASSERT_TRUE(registered) << registered.error().to_string();
    ASSERT_EQ(lua_gettop(L), 0);
    ASSERT_TRUE(test_support::run_lua_chunk(L, "corvane = require('corvane')"));
  }

  // Runs a chunk for one result and returns it as text. Numbers pass lua_isstring as well, so a
  // returned length of 1 comes back as "1"; a failed chunk or another type gives a marker that
  // matches no expected text. The result is copied before the guard drops it from the stack.
  std::string evaluate(const std::string& code) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, code, 1);
    EXPECT_TRUE(ran) << code << ": " << ran.error();
    if (!ran || !lua_isstring(L, -1)) return "<no string>";
    return lua_tostring(L, -1);
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(BatteryFunctionsTest, ListsEachBatteryAsATable) {
  FakePowerSupplies supplies;
  supplies.add("AC", {{"type", "Mains"}, {"online", "1"}});
  supplies.add("BAT0", {{"type", "Battery"}, {"manufacturer", "ACME"}, {"model_name", "PowerCell 9"},
                        {"serial_number", "SN-1"}, {"status", "Charging"}, {"energy_now", "25000000"},
                        {"energy_full", "50000000"}, {"power_now", "10000000"}});
  supplies.add("BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "1000000"},
                        {"charge_full", "4000000"}, {"current_now", "2000000"}});
  set_up_module(supplies.root());

  // pairs has no fixed order, so the keys are sorted before they are joined. time_to_empty is
  // missing because the battery is charging, and the mains supply is not counted.
  EXPECT_EQ(evaluate(R"(
    local b = corvane.battery_info()
    local keys = {}
    for k in pairs(b[1]) do keys[#keys + 1] = k end
    table.sort(keys)
    return #b .. " " .. table.concat(keys, ","))"),
            "2 model,serial,state,state_of_charge,time_to_full,vendor");
  // 25000000 still to charge at 10000000 an hour is 2.5 h, or 9000 seconds. math.type shows that
  // the charge arrives as a float.
  EXPECT_EQ(evaluate(R"(
    local b = corvane.battery_info()[1]
    return string.format("%s %s %s %s %s %s %s", math.type(b.state_of_charge), b.state_of_charge,
                         b.vendor, b.model, b.serial, b.state, b.time_to_full))"),
            "float 0.5 ACME PowerCell 9 SN-1 Charging 9000.0");
  // 1000000 of 4000000 is 0.25, and at a rate of 2000000 it lasts half an hour, or 1800 seconds.
  EXPECT_EQ(evaluate(R"(
    local b = corvane.battery_info()[2]
    return string.format("%s %s %s %s %s %s", b.state_of_charge, b.vendor, b.model, b.serial,
                         tostring(b.time_to_full), b.time_to_empty))"),
            "0.25 unknown unknown unknown nil 1800.0");
}

TEST_F(BatteryFunctionsTest, ReadsTheDevicesOnEveryCallAndIgnoresArguments) {
  FakePowerSupplies supplies;
  set_up_module(supplies.root());
  EXPECT_EQ(evaluate("local b = corvane.battery_info('extra', 1); return type(b) .. #b"), "table0");
  // Added after the module was set up, so the next call finds it only by reading the tree again.
  supplies.add("BAT0", {{"type", "Battery"}, {"capacity", "10"}});
  EXPECT_EQ(evaluate("return #corvane.battery_info()"), "1");
}

TEST_F(BatteryFunctionsTest, AFailedReadingIsALuaErrorWithNoPartialList) {
  FakePowerSupplies supplies;
  supplies.add("BAT0", {{"type", "Battery"}, {"capacity", "10"}});
  // BAT0 sorts first and reads well, yet the call yields only the error. The rate is read even
  // though this battery has no amounts.
  supplies.add("BAT1", {{"type", "Battery"}, {"power_now", "fast"}});
  set_up_module(supplies.root());
  EXPECT_EQ(evaluate("local ok, e = pcall(corvane.battery_info); return tostring(ok) .. ' ' .. e"),
            "false reading battery BAT1: " + (supplies.root() / "BAT1/power_now").string() +
                ": expected a whole number, found \"fast\"");
}

TEST_F(BatteryFunctionsTest, TheMachineListReadsWithoutError) {
  auto registered = register_module(L);
  ASSERT_TRUE(registered) << registered.error().to_string();
  // The number of batteries depends on the machine, so only success and the result's type are
  // checked.
  EXPECT_EQ(evaluate("local ok, b = pcall(require('corvane').battery_info); return tostring(ok) .. type(b)"),
            "truetable");
}

TEST_F(BatteryFunctionsTest, SetupFailsWhenTheModuleNameIsTaken) {
  // A value that is not a table takes the module's place before registration, which must then fail
  // instead of replacing it.
  ASSERT_TRUE(test_support::run_lua_chunk(L, "package.loaded.corvane = 5"));
  auto registered = register_module(L);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().to_string(),
            "cannot register module corvane as package.loaded.corvane is already set to a value of type "
            "integer");
  // The stack is also balanced on the early return.
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace lua_api::battery
