#pragma once

// A release as the release-information endpoint describes it, and as the
// state file "check_update" stores the last one: its JSON reading and
// writing, the check of its tag, and whether it is newer than this build.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace gui::update_check {

struct Asset {
  std::string name;
  std::uint64_t size = 0;
  std::string url;
  std::string browser_download_url;
  friend bool operator==(const Asset&, const Asset&) = default;
};

struct Release {
  std::string url;
  std::string body;
  std::string html_url;
  std::string tag_name;
  std::vector<Asset> assets;
  friend bool operator==(const Release&, const Release&) = default;
};

// All five keys (and each asset's four) are required; others are ignored.
errors::Result<Release> parse_release(std::string_view json);

// Two-space indents, keys in their declared order, no final newline.
std::string release_json(const Release& release);

// A tag safe to put in a pane's output: 1 to 64 of A-Z a-z 0-9 . _ + -.
bool is_safe_tag(std::string_view tag);

// Plain byte-wise order: the tag sorts after the build's version.
bool is_newer(std::string_view tag, std::string_view build_version);

}  // namespace gui::update_check
