#include "window/common/portal-appearance.h"

namespace window {

errors::Result<std::optional<Appearance>> portal_appearance() { return std::nullopt; }

}  // namespace window
