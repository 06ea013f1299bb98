// Shared helpers of the font tests.

#include "font/tests/font-test-support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace font::test_fonts {
namespace {

// Supplies the font tests with font paths, opened faces, parsed fonts and the output of peer
// tools. Fonts made by the script live in the temporary directory of one GeneratedFonts object,
// which generated() creates on its first call and keeps until exit. open_face() and parsed_font()
// describe a file by the same kind of handle, but end in a raster face and a ParsedFont
// respectively.
class GeneratedFonts {
 public:
  GeneratedFonts() {
    // Without a temporary directory the script is not run and made_ stays false, which generated()
    // reports.
    if (dir_.path().empty()) return;
    const std::string script = std::string(TONDREL_TEST_DATA_DIR) + "/make-test-fonts.py";
    made_ = test_support::command_output("/usr/bin/python3 " + test_support::shell_quote(script) +
                                         " " + test_support::shell_quote(dir_.path().string()))
                .has_value();
  }

  const std::filesystem::path& dir() const { return dir_.path(); }
  bool made() const { return made_; }

 private:
  // Built before the constructor body runs, so the script already has a directory to write into.
  test_support::TempDir dir_;
  bool made_ = false;
};

}  // namespace

std::filesystem::path jetbrains_mono(std::string_view style) {
  return std::filesystem::path("/usr/share/fonts/truetype/jetbrains-mono") /
         ("JetBrainsMono-" + std::string(style) + ".ttf");
}

std::filesystem::path pure_nerd_font() {
  return std::filesystem::path(TONDREL_TEST_DATA_DIR) / "../../data/PureNerdFont-Regular.ttf";
}

std::filesystem::path generated(std::string_view file_name) {
  // Initialised once, on the first call; later calls reuse the files. If the script failed, each
  // call records a failure and still returns a path.
  static GeneratedFonts fonts;
  EXPECT_TRUE(fonts.made()) << "tests/data/make-test-fonts.py failed";
  return fonts.dir() / file_name;
}

errors::Result<raster::Face> open_face(const std::filesystem::path& path, std::uint32_t index,
                                       std::uint32_t variation,
                                       const raster::FontOptions& options) {
  auto library = raster::Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  return library->face_from_locator(FontDataHandle{.source = OnDiskSource{path},
                                                   .index = index,
                                                   .variation = variation,
                                                   .origin = FontConfigOrigin{},
                                                   .coverage = std::nullopt});
}

errors::Result<ParsedFont> parsed_font(const std::filesystem::path& path, std::uint32_t index,
                                       std::uint32_t variation) {
  return ParsedFont::from_locator(FontDataHandle{.source = OnDiskSource{path},
                                                 .index = index,
                                                 .variation = variation,
                                                 .origin = FontConfigOrigin{},
                                                 .coverage = std::nullopt});
}

std::string peer_output(const std::string& command_line) {
  auto out = test_support::command_output(command_line);
  EXPECT_TRUE(out.has_value()) << "could not run: " << command_line;
  // A command that could not run yields an empty text, so callers go on after the recorded
  // failure.
  return out.value_or("");
}

RangeSet fc_query_charset(const std::filesystem::path& path, std::uint32_t index) {
  const std::string text =
      peer_output("fc-query -i " + std::to_string(index) + " --format='%{charset}' " +
                  test_support::shell_quote(path.string()));
  RangeSet set;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const auto dash = word.find('-');
    // Without a dash, find() gives npos and substr() returns the whole word, so a single code
    // point is read here too.
    const std::uint32_t first = std::stoul(word.substr(0, dash), nullptr, 16);
    const std::uint32_t last =
        dash == std::string::npos ? first : std::stoul(word.substr(dash + 1), nullptr, 16);
    // fc-query's ranges include their last character and add_range() takes an exclusive end:
    // "20-7e" becomes 0x20 to 0x7f, and a lone "a0" becomes 0xa0 to 0xa1.
    set.add_range(first, last + 1);
  }
  return set;
}

}  // namespace font::test_fonts
