/*
 * Bounds the memory a decoded image may need, working from its dimensions alone so that callers
 * can check before decoding.
 */
#include "term/images/image-size-check.h"

namespace term {

errors::Result<void> check_image_size(std::uint64_t width, std::uint64_t height) {
  __extension__ typedef unsigned __int128 Wide;
  // Four bytes per pixel: 5000x5000 needs exactly 100,000,000 and passes.
  const Wide required = Wide{width} * height * 4;
  if (required > kMaxImageBytes) {
    const std::uint64_t shown =
        required > Wide{UINT64_MAX} ? UINT64_MAX : static_cast<std::uint64_t>(required);
    return errors::failf(
        "Ignoring image data for image with dimensions {}x{} because required RAM {} > max "
        "allowed {}",
        width, height, shown, kMaxImageBytes);
  }
  // One zero side is enough to end up here.
  if (required == 0) return errors::fail("Ignoring image with 0x0 dimensions");
  return {};
}

}  // namespace term
