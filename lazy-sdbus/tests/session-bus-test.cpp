// Whether a session bus may exist, from the environment sd-bus reads, and a
// call through the table that needs no bus: nothing in this test links
// against libsystemd.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

// Last: from here on the names go through the table.
#include "lazy-sdbus/sd-bus-calls.h"

namespace lazy_sdbus {
namespace {

TEST(SessionBus, MayExistWhenItsAddressIsSetOrItsDefaultSocketIsThere) {
  test_support::TempDir with_socket;
  ::close(::open((with_socket.path() / "bus").c_str(), O_CREAT | O_WRONLY, 0600));
  test_support::TempDir empty;
  struct Case {
    const char* name;
    std::optional<std::string> address;
    std::optional<std::string> runtime_dir;
    bool may_exist;
  };
  const Case cases[] = {
      {"address set", "unix:path=/nowhere", std::nullopt, true},
      {"default socket there", std::nullopt, with_socket.path().string(), true},
      {"empty address, default socket there", "", with_socket.path().string(), true},
      {"no socket in the runtime directory", std::nullopt, empty.path().string(), false},
      {"no runtime directory", std::nullopt, std::nullopt, false},
      {"empty address and runtime directory", "", "", false},
  };
  for (const Case& c : cases) {
    test_support::ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS", c.address);
    environment.set("XDG_RUNTIME_DIR", c.runtime_dir);
    EXPECT_EQ(session_bus_may_exist(), c.may_exist) << c.name;
  }
}

TEST(SessionBus, CallsGoThroughTheTable) {
  ASSERT_TRUE(load_sd_bus().has_value());
  // A bus object is made and dropped without connecting anywhere.
  sd_bus* bus = nullptr;
  ASSERT_GE(sd_bus_new(&bus), 0);
  ASSERT_NE(bus, nullptr);
  EXPECT_GE(sd_bus_set_address(bus, "unix:path=/nowhere"), 0);
  EXPECT_EQ(sd_bus_unref(bus), nullptr);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  EXPECT_EQ(sd_bus_error_is_set(&error), 0);
  sd_bus_error_free(&error);
}

}  // namespace
}  // namespace lazy_sdbus
