// A change of the desktop's appearance reloads the configuration once for
// the process, however many windows report it.

#include <gtest/gtest.h>

#include <atomic>

#include "config/state/config-state.h"
#include "gui/lifecycle/appearance-reload.h"

namespace gui::lifecycle {
namespace {

TEST(AppearanceReloadTest, EachChangeReloadsOnceWhateverTheNumberOfWindows) {
  std::atomic<int> reloads{0};
  auto subscription = config::state::add_config_reload_subscriber([&] {
    ++reloads;
    return true;
  });
  reload_for_appearance(window::Appearance::Light);
  const int base = reloads.load();
  // Three windows hear of the same change.
  for (int i = 0; i < 3; ++i) reload_for_appearance(window::Appearance::Dark);
  EXPECT_EQ(reloads.load(), base + 1);
  reload_for_appearance(window::Appearance::Light);
  reload_for_appearance(window::Appearance::Light);
  EXPECT_EQ(reloads.load(), base + 2);
}

}  // namespace
}  // namespace gui::lifecycle
