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
#include <set>
#include <string>
#include <vector>

#include "test-support/temp-dir.h"

namespace test_support {
namespace {

// The rule files that depend on the person or the machine, not on packages.
bool is_personal(const std::string& name) {
  return name == "50-user.conf" || name == "51-local.conf";
}

// The font files of the packages scripts/install-deps installs (the built-in
// fonts' and the tests'). Every other installed font is left out: an ordinary
// desktop's fonts (Noto Sans Mono, Droid Sans Fallback, DejaVu's extra faces)
// would otherwise answer fontconfig's matches before these.
constexpr const char* kInstalledFontGlobs[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-*.ttc",
    "/usr/share/fonts/opentype/noto/NotoSerifCJK-*.ttc",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/opentype/terminus/*",
    "/usr/share/fonts/truetype/jetbrains-mono/*",
    "/usr/share/fonts/truetype/roboto/unhinted/*",
};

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
        << "  <cachedir>/var/cache/fontconfig</cachedir>\n"
        // Fonts a test makes elsewhere (temporary directories) stay visible.
        << "  <selectfont>\n"
        << "    <rejectfont><glob>/usr/share/fonts/*</glob></rejectfont>\n"
        << "    <rejectfont><glob>/usr/local/share/fonts/*</glob></rejectfont>\n"
        << "    <acceptfont>\n";
    // fontconfig checks each directory on the way down as well.
    std::set<std::string> accepted;
    for (const char* glob : kInstalledFontGlobs) {
      accepted.insert(glob);
      for (auto d = std::filesystem::path(glob).parent_path(); d != "/usr/share/fonts";
           d = d.parent_path()) {
        accepted.insert(d.string());
      }
    }
    for (const std::string& glob : accepted) out << "      <glob>" << glob << "</glob>\n";
    out << "    </acceptfont>\n"
        << "  </selectfont>\n";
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
