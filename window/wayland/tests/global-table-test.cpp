// Which globals the Wayland back end needs, and the version it binds.

#include <algorithm>

#include <gtest/gtest.h>

#include "window/wayland/global-table.h"

namespace window::wayland {
namespace {

// What a bare compositor offers: exactly the required globals.
std::vector<OfferedGlobal> required_only() {
  // The versions need only reach each entry's minimum, so wl_compositor at 4 is enough although
  // the table goes up to 6.
  return {{1, "wl_shm", 1},          {2, "wl_compositor", 4},         {3, "wl_subcompositor", 1},
          {4, "xdg_wm_base", 3},     {5, "wl_data_device_manager", 3}};
}

// None of the optional globals is offered here, and their absence must not produce an error.
TEST(GlobalTableTest, TheRequiredGlobalsAloneAreEnough) {
  EXPECT_TRUE(check_required(global_table(false), required_only()).has_value());
}

TEST(GlobalTableTest, EachMissingRequiredGlobalIsNamed) {
  struct Case {
    std::vector<OfferedGlobal> offered;
    bool zwlr;
    std::string error;
  };
  // Works on a fresh copy of the bare offer, so each case lacks just the one interface named.
  auto without = [](std::string_view interface) {
    auto offered = required_only();
    std::erase_if(offered, [&](const OfferedGlobal& g) { return g.interface == interface; });
    return offered;
  };
  // The third case offers the same globals as the passing test above but turns the output manager
  // on, which makes it required. The last one drops two globals and pins both the "; " separator
  // and the order, which follows the table and not the offer.
  const std::vector<Case> cases = {
      {without("wl_subcompositor"), false, "the compositor offers no wl_subcompositor"},
      {without("xdg_wm_base"), false, "the compositor offers no xdg_wm_base"},
      {required_only(), true, "the compositor offers no zwlr_output_manager_v1"},
      {{{1, "wl_shm", 1}, {4, "xdg_wm_base", 3}, {5, "wl_data_device_manager", 3}},
       false,
       "the compositor offers no wl_compositor; the compositor offers no wl_subcompositor"},
  };
  for (const Case& c : cases) {
    auto result = check_required(global_table(c.zwlr), c.offered);
    ASSERT_FALSE(result.has_value()) << c.error;
    EXPECT_EQ(result.error().to_string(), c.error);
  }
}

TEST(GlobalTableTest, TheVersionIsTheHighestOfferedWithinTheRange) {
  const GlobalSpec compositor{"wl_compositor", 1, 6, true};
  struct Case {
    std::vector<OfferedGlobal> offered;
    std::optional<std::uint32_t> version;
  };
  // The range is 1 to 6: an offer of 4 is taken as it is, 9 is capped to 6, and of 2 and 5 the
  // higher is chosen.
  const std::vector<Case> cases = {
      {{{1, "wl_compositor", 4}}, 4},
      {{{1, "wl_compositor", 9}}, 6},
      // Two announcements of one interface: the better one.
      {{{1, "wl_compositor", 2}, {7, "wl_compositor", 5}}, 5},
  };
  for (const Case& c : cases) {
    auto version = choose_version(compositor, c.offered);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(*version, c.version);
  }
  // The minimum is raised to 2 here so that an offer of 1 falls short; the message then gives the
  // offered version and the accepted range instead of saying the interface is absent.
  auto too_old = choose_version({"xdg_wm_base", 2, 6, true}, {{1, "xdg_wm_base", 1}});
  ASSERT_FALSE(too_old.has_value());
  EXPECT_EQ(too_old.error().to_string(),
            "the compositor offers xdg_wm_base version 1, this client needs 2 to 6");
}

TEST(GlobalTableTest, OptionalGlobalsMayBeMissingOrTooOld) {
  auto absent = choose_version({"zxdg_decoration_manager_v1", 1, 1, false}, required_only());
  // Two layers are checked: the outer result holds a value, meaning no error, while the optional
  // inside it is empty, meaning nothing to bind.
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent->has_value());
  auto old = choose_version({"zxdg_output_manager_v1", 2, 3, false},
                            {{9, "zxdg_output_manager_v1", 1}});
  ASSERT_TRUE(old.has_value());
  EXPECT_FALSE(old->has_value());
}

TEST(GlobalTableTest, TheOutputManagerIsBoundOnlyWhenEnabled) {
  auto names = [](bool zwlr) {
    // The views stay valid after the temporary table is gone, because the interface names in it
    // are string literals.
    std::vector<std::string_view> out;
    for (const GlobalSpec& spec : global_table(zwlr)) out.push_back(spec.interface);
    return out;
  };
  EXPECT_EQ(std::ranges::count(names(false), "zwlr_output_manager_v1"), 0);
  // Kept in a named vector because the iterator found below points into it.
  const auto with = names(true);
  // After the text input manager, before the seats.
  const auto at = std::ranges::find(with, "zwlr_output_manager_v1");
  // Stops the test before the neighbours are read through an end iterator.
  ASSERT_NE(at, with.end());
  EXPECT_EQ(*(at - 1), "zwp_text_input_manager_v3");
  EXPECT_EQ(*(at + 1), "wl_seat");
}

}  // namespace
}  // namespace window::wayland
