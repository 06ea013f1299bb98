#pragma once

// The application icon (a 128 by 128 RGBA PNG) shown in the update banner,
// embedded at build time.

#include <cstdint>
#include <span>
#include <string_view>

namespace gui::update_check {

struct IconFile {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

std::span<const IconFile> embedded_icon();

}  // namespace gui::update_check
