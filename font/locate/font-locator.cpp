// Choosing the locator of a selection.

#include "font/locate/font-locator.h"

#include "font/locate/fontconfig-locator.h"

namespace font::locate {

// Turns a configured selection into a shared, read-only locator that callers use through the
// FontLocator interface. Only the fontconfig locator is given the options; a selection that cannot
// be served comes back as an error result, not as a null pointer.
errors::Result<std::shared_ptr<const FontLocator>> new_locator(FontLocatorSelection selection,
                                                               const raster::FontOptions& options) {
  switch (selection) {
    case FontLocatorSelection::FontConfig:
      return std::make_shared<const FontconfigLocator>(options);
    case FontLocatorSelection::ConfigDirsOnly:
      return std::make_shared<const ConfigDirsOnlyLocator>();
    case FontLocatorSelection::CoreText:
      return errors::fail("CoreText not compiled in");
    case FontLocatorSelection::Gdi:
      return errors::fail("Gdi not compiled in");
  }
  // A value that none of the cases names ends here, with its number in the message.
  return errors::failf("unknown font locator selection {}", static_cast<int>(selection));
}

}  // namespace font::locate
