#pragma once

// The page on configuring fonts that font problems point the user to.

#include <string_view>

namespace font {

inline constexpr std::string_view kFontDocumentationPage =
    "https://tondrel-tty.org/docs/config/fonts.html";

}  // namespace font
