#pragma once

// The memory bound on one decoded image, shared by the image protocols.

#include <cstdint>

#include "errors/error.h"

namespace term {

inline constexpr std::uint64_t kMaxImageBytes = 100'000'000;

// Fails for an image whose RGBA pixels would exceed kMaxImageBytes, and for
// an empty one.
errors::Result<void> check_image_size(std::uint64_t width, std::uint64_t height);

}  // namespace term
