#pragma once

// The announcement written at the top of every new pane once a newer
// release is known: the application icon, "tondrel-tty Update Available" and a
// link to the release's changelog section.

#include <string>
#include <string_view>

#include "gui/update-check/release.h"

namespace gui::update_check {

inline constexpr std::string_view kChangelogPage = "https://tondrel-tty.org/changelog.html";

// The changelog page, "#" and the tag.
std::string changelog_address(std::string_view tag);

std::string update_banner_text(const Release& release);

}  // namespace gui::update_check
