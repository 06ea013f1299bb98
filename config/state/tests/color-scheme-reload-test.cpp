// A configuration that names a colour scheme nothing defines is a mistake
// told as others are: the settings in use, their palette among them, stay,
// and the error names the scheme.

#include <gtest/gtest.h>

#include "config/appearance/color-schemes.h"
#include "config/state/config-state.h"
#include "config/state/error-callback.h"
#include "lua-api/corvane/core-functions.h"
#include "test-support/config/config-home.h"

namespace config::state {
namespace {

// The name goes between single quotes unescaped, so it must hold no quote or backslash. `Mine` is
// defined in each script and sets a foreground only.
std::string scheme_script(std::string_view scheme) {
  return "return { color_scheme = '" + std::string(scheme) +
         "', color_schemes = { Mine = { foreground = '#123456' } } }\n";
}

class ColorSchemeReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_config_error_callback([this](std::string_view text) { shown_.emplace_back(text); });
    state_ = std::make_unique<ConfigState>(home_.state_options());
  }
  void TearDown() override {
    // The state goes first, while the callback is still in place. The callback captures this
    // fixture and appends to shown_, so it must be replaced before the fixture's members are
    // destroyed.
    state_.reset();
    set_config_error_callback({});
    lua_api::set_reload_configuration_handler({});
  }

  test_support::ConfigHome home_;
  std::vector<std::string> shown_;
  std::unique_ptr<ConfigState> state_;
};

TEST_F(ColorSchemeReloadTest, AnUnknownSchemeKeepsThePaletteInUseAndIsShown) {
  const std::string kUnknown = "no scheme is named 'Catppuccin Mocha'";
  // One scheme comes from the color_schemes() table and one from the script's own color_schemes,
  // so the palette is checked for both sources.
  const struct {
    const char* in_use;
    std::optional<std::string> foreground;  // of the scheme in use
  } cases[] = {
      {"Dracula", color_schemes().at("Dracula").foreground->to_string()},
      {"Mine", "#123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_use);
    // Drops the error of the round before, so the count checked below belongs to this round alone.
    shown_.clear();
    home_.write_script(scheme_script(c.in_use));
    state_->reload();
    ASSERT_TRUE(state_->configuration_result())
        << state_->configuration_result().error().to_string();
    const ConfigHandle before = state_->current_config();

    // This script is the same in both rounds. A failing script that has not changed shows its
    // error once, but the successful reload just above lies between the two failures, so the
    // second round is told again.
    home_.write_script(scheme_script("Catppuccin Mocha"));
    state_->reload();
    EXPECT_EQ(state_->current_config().config, before.config);
    EXPECT_EQ(state_->current_config()->color_scheme, c.in_use);
    ASSERT_TRUE(state_->current_config()->resolved_palette.foreground);
    EXPECT_EQ(state_->current_config()->resolved_palette.foreground->to_string(), c.foreground);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find(kUnknown), std::string::npos) << shown_[0];
  }
}

// No load has succeeded yet, so the defaults at generation 0 remain and color_scheme is unset. The
// failure is read from configuration_result(), not from shown_, because failures before the first
// success are recorded without being shown.
TEST_F(ColorSchemeReloadTest, AtStartAnUnknownSchemeFailsTheLoadAndTheDefaultsStay) {
  home_.write_script(scheme_script("Catppuccin Mocha"));
  state_->reload();
  EXPECT_EQ(state_->current_config().generation, 0u);
  EXPECT_FALSE(state_->current_config()->color_scheme);
  const auto result = state_->configuration_result();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().to_string().find("'Catppuccin Mocha'"), std::string::npos)
      << result.error().to_string();
}

}  // namespace
}  // namespace config::state
