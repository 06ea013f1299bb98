#pragma once

// A fake power-supply class tree for the battery tests: one directory per
// supply, one attribute per file, each written with the trailing newline
// the kernel gives.

#include <map>
#include <string>

#include "test-support/temp-dir.h"

namespace lua_api::battery {

using Attributes = std::map<std::string, std::string>;

class FakePowerSupplies {
 public:
  const std::filesystem::path& root() const { return dir_.path(); }

  void add(const std::string& supply, const Attributes& attributes) const {
    dir_.dir(supply);
    for (const auto& [name, text] : attributes) dir_.file(supply + "/" + name, text + "\n");
  }

  const test_support::TempDir& dir() const { return dir_; }

 private:
  test_support::TempDir dir_;
};

}  // namespace lua_api::battery
