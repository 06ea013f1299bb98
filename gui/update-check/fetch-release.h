#pragma once

// Asking the release-information endpoint for the latest release: one HTTP
// GET (HTTP/1.0, "Connection: Close") with the program's User-Agent. Only an
// answer with status 200 whose body is a release with a safe tag counts;
// the server's certificate is verified.

#include <chrono>
#include <string>

#include "errors/error.h"
#include "gui/update-check/release.h"

namespace gui::update_check {

inline constexpr std::string_view kReleaseEndpoint =
    "https://api.github.com/repos/tondrel/tondrel-tty/releases/latest";

struct FetchOptions {
  std::string url = std::string(kReleaseEndpoint);
  std::string build_version;
  std::chrono::seconds connect_timeout{60};
  // No byte read or written for this long ends the exchange.
  std::chrono::seconds stall_timeout{60};
  std::chrono::seconds total_timeout{3600};
};

errors::Result<Release> fetch_latest_release(const FetchOptions& options);

}  // namespace gui::update_check
