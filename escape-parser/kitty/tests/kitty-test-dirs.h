/*
 * Gives the kitty tests real directories on both sides of the deletion rule, plus small helpers to
 * write files and look for them. KittyTestDirs creates the directories when constructed and
 * deletes them with their contents when destroyed, so it must outlive the paths built from it.
 * Either path can be empty when creation fails: tests assert on inside and skip or shorten their
 * work without outside.
 */
#pragma once

// Directories for the kitty payload tests: one inside /tmp and one outside
// every known temporary directory. Both are removed at the end.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "escape-parser/kitty/temporary-file-rule.h"
#include "startup-env/environment.h"

namespace escape_parser::testing {

// mkdtemp replaces the six X characters in place, which is why it gets the string's own buffer. An
// empty result means failure.
inline std::string make_temp_dir(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Both sides are resolved before comparing, so a link such as one standing for /tmp does not hide
// a match. A root missing on this system is passed over, but dir must exist, because canonical
// without an error code throws.
inline bool within_known_temp_dir(const std::string& dir) {
  for (const char* root : {"/tmp", "/var/tmp", "/dev/shm"}) {
    std::error_code ec;
    const auto canonical_root = std::filesystem::canonical(root, ec);
    if (!ec && kitty::path_lies_within(std::filesystem::canonical(dir).string(),
                                       canonical_root.string())) {
      return true;
    }
  }
  return false;
}

struct KittyTestDirs {
  std::string inside;   // under /tmp
  std::string outside;  // under no temporary directory; empty when none was found

  KittyTestDirs() {
    inside = make_temp_dir("/tmp", "kitty-load-");
    std::optional<std::string> candidates[] = {
        std::filesystem::current_path().string(),
        startup_env::env_get("HOME"),
        std::string("/var/cache")};
    for (const auto& parent : candidates) {
      // A parent that lies in a temporary directory, such as a build run below /tmp, would make
      // the outside cases meaningless.
      if (!parent || parent->empty() || within_known_temp_dir(*parent)) continue;
      outside = make_temp_dir(*parent, "kitty-outside-");
      // A parent that is not writable gives an empty string, and the next candidate is tried.
      if (!outside.empty()) break;
    }
  }
  ~KittyTestDirs() {
    // The error code keeps remove_all from throwing in a destructor. Links are removed as links,
    // not followed.
    std::error_code ec;
    if (!inside.empty()) std::filesystem::remove_all(inside, ec);
    if (!outside.empty()) std::filesystem::remove_all(outside, ec);
  }
};

// Replaces existing content. The stream closes on return, so the data can be read straight
// afterwards.
inline void write_file(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// lstat looks at the link itself, so a link counts as present even if its target is gone.
inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace escape_parser::testing
