// The test binary's fontconfig configuration, installed before any test
// runs and shut down after the last one.

#include "test-support/fontconfig/fontconfig-environment.h"

#include <stdlib.h>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "test-support/temp-dir.h"

namespace test_support {
namespace {

// The rule files that depend on the person or the machine, not on packages.
bool is_personal(const std::string& name) {
  return name == "50-user.conf" || name == "51-local.conf";
}

class FontconfigEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<test_support::TempDir>();
    const std::filesystem::path& dir = dir_->path();
    ASSERT_FALSE(dir.empty());

    std::vector<std::string> rules;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/etc/fonts/conf.d", ec)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".conf" && !is_personal(name)) {
        rules.push_back(entry.path().string());
      }
    }
    std::sort(rules.begin(), rules.end());

    const std::filesystem::path file = dir / "fonts.conf";
    std::ofstream out(file);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        << "<fontconfig>\n"
        << "  <dir>/usr/share/fonts</dir>\n"
        << "  <dir>/usr/local/share/fonts</dir>\n"
        // New caches go to the first writable directory; valid system caches are read.
        << "  <cachedir>" << (dir / "cache").string() << "</cachedir>\n"
        << "  <cachedir>/var/cache/fontconfig</cachedir>\n";
    for (const std::string& rule : rules) {
      out << "  <include ignore_missing=\"yes\">" << rule << "</include>\n";
    }
    out << "</fontconfig>\n";
    out.close();
    ASSERT_TRUE(out) << "could not write " << file;
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
  }

  void TearDown() override {
    FcFini();
    unsetenv("FONTCONFIG_FILE");
    dir_.reset();
  }

 private:
  std::unique_ptr<test_support::TempDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FontconfigEnvironment);

}  // namespace
}  // namespace test_support
