// The choice of locator and the locator that finds nothing.

#include <gtest/gtest.h>

#include "font/locate/font-locator.h"
#include "font/locate/fontconfig-locator.h"

namespace font::locate {
namespace {

// Checks what `new_locator` gives for a selection: an error text for CoreText and Gdi, a
// `FontconfigLocator` for FontConfig, and for ConfigDirsOnly a locator whose lookups succeed with
// empty results.
TEST(FontLocatorTest, SelectionsOfOtherPlatformsAreRefused) {
  const std::pair<FontLocatorSelection, const char*> refused[] = {
      {FontLocatorSelection::CoreText, "CoreText not compiled in"},
      {FontLocatorSelection::Gdi, "Gdi not compiled in"},
  };
  for (const auto& [selection, text] : refused) {
    auto locator = new_locator(selection);
    ASSERT_FALSE(locator.has_value());
    EXPECT_EQ(locator.error().to_string(), text);
  }
  auto fontconfig = new_locator(FontLocatorSelection::FontConfig);
  ASSERT_TRUE(fontconfig.has_value());
  // The locator comes back through a base pointer; the cast gives null unless the object really is
  // a `FontconfigLocator`.
  EXPECT_NE(dynamic_cast<const FontconfigLocator*>(fontconfig->get()), nullptr);
}

TEST(FontLocatorTest, ConfigDirsOnlyFindsNothing) {
  auto locator = new_locator(FontLocatorSelection::ConfigDirsOnly);
  ASSERT_TRUE(locator.has_value());
  FontAttributes request;
  request.family = "DejaVu Sans Mono";
  const FontAttributes requests[] = {request};
  FontAttributesSet loaded;
  // The fontconfig tests load this same family from the system, so an empty list here shows that
  // installed fonts are not consulted. `loaded` staying empty leaves the request marked as unmet.
  auto loaded_fonts = (*locator)->load_fonts(requests, loaded, 16);
  ASSERT_TRUE(loaded_fonts.has_value());
  EXPECT_TRUE(loaded_fonts->empty());
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE((*locator)->enumerate_all_fonts().value().empty());
  const char32_t a[] = {'A'};
  EXPECT_TRUE((*locator)->locate_fallback_for_codepoints(a).value().empty());
}

}  // namespace
}  // namespace font::locate
