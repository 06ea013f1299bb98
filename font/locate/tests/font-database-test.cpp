// Font databases: font directories walked and parsed, the built-in fonts,
// and the search by name and by coverage.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "font/locate/font-database.h"
#include "font/log-targets.h"
#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace font::locate {
namespace {

// Fills font databases from a temporary directory, or from the built-in fonts, and checks what
// they hold and what their searches return. The directory tests copy fonts into the fixture's
// directory, put paths below it into `font_dirs`, scan, and read the result back through the list,
// the search by name or the search by code point. A scanned font is stored under its full name and
// again under its path, so counts in these tests come in multiples of two. Parse failures are read
// from a shared capture logger, which has to be cleared before a scan whose records are checked.
class FontDirsTest : public ::testing::Test {
 protected:
  // With an empty path, `dir_ / relative` would name a file in the working directory. A fatal
  // failure in SetUp keeps the test body from running at all.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // Creates missing parent directories first, since `copy_file` does not. `copy_file` throws when
  // the target exists, so a relative path can be used once per test.
  std::filesystem::path copy_in(const std::filesystem::path& font,
                                const std::filesystem::path& relative) {
    const std::filesystem::path target = dir_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(font, target);
    return target;
  }

  test_support::TempDir temp_;
  // Refers into `temp_`, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::filesystem::path& dir_ = temp_.path();
};

// Entries by key: the number of fonts kept under each.
std::map<std::string, int> keys_of(const FontDatabase& database, const std::filesystem::path& dir) {
  std::map<std::string, int> keys;
  for (const ParsedFont& font : database.list_available()) {
    ++keys[font.names.full_name];
    // An entry adds one to its name and one to its path, so a font stored twice shows 2 under
    // both. The path is made relative by text alone; links are not resolved.
    ++keys[std::filesystem::path(source_text(font.handle.source)).lexically_relative(dir).string()];
  }
  return keys;
}

TEST_F(FontDirsTest, NoDirectoriesGiveAnEmptyDatabase) {
  EXPECT_TRUE(FontDatabase::with_font_dirs({}).list_available().empty());
}

TEST_F(FontDirsTest, FontsAreKeptByNameAndPathOtherFilesOnlyLogged) {
  copy_in(test_fonts::jetbrains_mono("Bold"), "sub/JetBrainsMono-Bold.ttf");
  { std::ofstream(dir_ / "notes.txt") << "not a font\n"; }
  // A link to a directory below the root is not walked into.
  std::filesystem::create_directory(dir_ / "elsewhere");
  std::filesystem::copy_file(test_fonts::kRobotoRegular, dir_ / "elsewhere/Roboto.ttf");
  std::filesystem::create_directory_symlink(dir_ / "elsewhere", dir_ / "sub/linked");

  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  raster::FontOptions options;
  // `elsewhere` and `notes.txt` lie outside this root, so the link is the one way the scan could
  // reach Roboto.
  options.font_dirs = {dir_ / "sub"};
  const FontDatabase database = FontDatabase::with_font_dirs(options);

  // Each font twice: under its full name and under its path.
  const std::map<std::string, int> expected_keys = {{"JetBrains Mono Bold", 2},
                                                    {"sub/JetBrainsMono-Bold.ttf", 2}};
  std::map<std::string, int> keys;
  for (const ParsedFont& font : database.list_available()) {
    ++keys[font.names.full_name];
    ++keys
        [std::filesystem::path(source_text(font.handle.source)).lexically_relative(dir_).string()];
    EXPECT_EQ(to_string(font.handle.origin), "FontDirs");
  }
  EXPECT_EQ(keys, expected_keys);

  std::vector<std::string> failures;
  for (const auto& record : logger.records_for(kDbLogTarget)) {
    EXPECT_EQ(record.level, logging::Level::Trace);
    // Keeps the text before the first colon, which drops the reason for the failure. A colon in
    // the temporary path would cut the message short.
    failures.push_back(record.message.substr(0, record.message.find(':')));
  }
  // The root and the link (directories) fail to parse, like any non-font.
  const std::vector<std::string> expected_failures = {
      "failed to read " + (dir_ / "sub").string(),
      "failed to read " + (dir_ / "sub/linked").string()};
  // Vectors are compared in order: the root is reported before the link inside it.
  EXPECT_EQ(failures, expected_failures);
  EXPECT_EQ(keys_of(database, dir_).count("Roboto"), 0u);

  // From one level up, `elsewhere` is an ordinary subdirectory and is walked, so Roboto turns up
  // under its own path with its two entries.
  options.font_dirs = {dir_};
  logger.clear();
  const FontDatabase whole = FontDatabase::with_font_dirs(options);
  EXPECT_EQ(keys_of(whole, dir_)["elsewhere/Roboto.ttf"], 2);
  const auto records = logger.records_for(kDbLogTarget);
  // Directories are logged as failures too, so this looks for one record among several. The colon
  // at the end makes the whole path match, not just a prefix.
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& record) {
    return record.message.starts_with("failed to read " + (dir_ / "notes.txt").string() + ":");
  }));
}

// The file is reached from `a` and again from `a/b`. Two visits times two keys give 4 entries, and
// the search by name returns all 4 without merging them.
TEST_F(FontDirsTest, OverlappingDirectoriesStoreAFileTwice) {
  copy_in(test_fonts::jetbrains_mono("Regular"), "a/b/JetBrainsMono-Regular.ttf");
  raster::FontOptions options;
  options.font_dirs = {dir_ / "a", dir_ / "a/b"};
  const FontDatabase database = FontDatabase::with_font_dirs(options);
  const std::map<std::string, int> expected = {{"JetBrains Mono Regular", 4},
                                               {"a/b/JetBrainsMono-Regular.ttf", 4}};
  EXPECT_EQ(keys_of(database, dir_), expected);
  FontAttributes request;
  request.family = "JetBrains Mono";
  EXPECT_EQ(database.matching_name(request).size(), 4u);
}

TEST_F(FontDirsTest, CandidatesAreTheFontsThatCoverSomeCodePoint) {
  copy_in(test_fonts::jetbrains_mono("Regular"), "JetBrainsMono-Regular.ttf");
  copy_in(test_fonts::generated("last-resort.ttf"), "last-resort.ttf");
  copy_in(test_fonts::kNotoColorEmoji, "NotoColorEmoji.ttf");
  raster::FontOptions options;
  options.font_dirs = {dir_};
  const FontDatabase database = FontDatabase::with_font_dirs(options);

  struct Case {
    std::vector<char32_t> codepoints;
    // A multiset keeps repeats, so the two entries per font are checked as well as the family.
    std::multiset<std::string> families;
  };
  // Covering one of the requested code points is enough: the emoji font is returned for the pair
  // although it lacks 0x10FFFD. Asked for alone, 0x10FFFD gives an empty list, not an error.
  const Case cases[] = {
      // Each font is kept twice; the last-resort font covers A but is never a candidate.
      {{'A'}, {"JetBrains Mono", "JetBrains Mono"}},
      {{0x1F600, 0x10FFFD}, {"Noto Color Emoji", "Noto Color Emoji"}},
      {{0x10FFFD}, {}},
  };
  for (const Case& c : cases) {
    auto fonts = database.candidates_for_codepoints(c.codepoints);
    ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
    std::multiset<std::string> families;
    for (const ParsedFont& font : *fonts) families.insert(font.names.family);
    EXPECT_EQ(families, c.families);
  }
  // The last-resort font was parsed and is listed with its two entries, so its absence above comes
  // from the search and not from a failed load.
  std::size_t listed = 0;
  for (const ParsedFont& font : database.list_available()) {
    listed += font.names.family == "Last Resort High-Efficiency";
  }
  EXPECT_EQ(listed, 2u);
}

TEST(BuiltInDatabaseTest, HoldsTheBuiltInFontsByName) {
  auto database = FontDatabase::with_built_in();
  ASSERT_TRUE(database.has_value()) << database.error().to_string();
  // This count and the 16 below depend on the set of built-in fonts and change with it.
  EXPECT_EQ(database->list_available().size(), 30u);
  FontAttributes request;
  request.family = "JetBrains Mono";
  EXPECT_EQ(database->matching_name(request).size(), 16u);

  struct Case {
    char32_t codepoint;
    // A plain set, unlike the multiset above: repeated entries collapse and just the families are
    // compared.
    std::set<std::string> families;
  };
  const Case cases[] = {
      {0x1F600, {"Noto Color Emoji"}},
      {0xE0A0, {"Pure Nerd Font", "JetBrains Mono"}},
      {0x4E00, {}},
  };
  for (const Case& c : cases) {
    const char32_t codepoints[] = {c.codepoint};
    auto fonts = database->candidates_for_codepoints(codepoints);
    ASSERT_TRUE(fonts.has_value()) << fonts.error().to_string();
    std::set<std::string> families;
    for (const ParsedFont& font : *fonts) families.insert(font.names.family);
    EXPECT_EQ(families, c.families) << std::hex << static_cast<std::uint32_t>(c.codepoint);
  }
}

}  // namespace
}  // namespace font::locate
