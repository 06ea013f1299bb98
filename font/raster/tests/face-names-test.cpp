// A face's names: the choice among name records, decoded records of a font
// with legacy encodings, and FreeType's names against ftdump.

#include <regex>
#include <set>

#include <ft2build.h>
#include FT_SFNT_NAMES_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/raster/face.h"
#include "font/tests/font-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace font::raster {
namespace {

// Every record carries name_id 1, even those filed under another key further down, so the
// selection tests depend on the map's key and not on this field.
SfntName record(std::uint16_t platform, std::uint16_t language, std::string name) {
  return SfntName{.name = std::move(name),
                  .platform_id = platform,
                  .encoding_id = 0,
                  .language_id = language,
                  .name_id = 1};
}

TEST(FaceNamesTest, SelectNameRecordPrefersEnglishWindowsThenMacThenWindowsThenUnicode) {
  struct Case {
    const char* name;
    std::vector<SfntName> records;
    std::optional<std::string> expected;
  };
  // The low 10 bits of a Windows language id give the primary language, 9 for English: 0x0C09 &
  // 0x3FF is 9, as for 0x409, while 0x407 gives 7. English ends the search at once, so "british"
  // never replaces "english". Within the other known groups a later record replaces an earlier
  // one, but among unknown platforms the first is kept.
  const Case cases[] = {
      {"English Windows at once",
       {record(1, 0, "mac"), record(3, 0x409, "english"), record(3, 0x809, "british")},
       "english"},
      {"English in the low 10 bits", {record(1, 0, "mac"), record(3, 0x0C09, "australian")},
       "australian"},
      {"last Macintosh", {record(0, 0, "unicode"), record(1, 0, "mac 1"), record(1, 11, "mac 2"),
                          record(3, 0x407, "german")},
       "mac 2"},
      {"last other Windows", {record(0, 0, "unicode"), record(3, 0x407, "german"),
                              record(3, 0x40C, "french")},
       "french"},
      {"last Unicode or ISO", {record(0, 0, "unicode"), record(2, 0, "iso"), record(7, 0, "other")},
       "iso"},
      {"first of any other platform", {record(7, 0, "first"), record(8, 0, "second")}, "first"},
      {"no records", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SfntNames names;
    // An empty list leaves the key out of the map, so the last case tests an id that is absent,
    // not one with an empty vector.
    if (!c.records.empty()) names[1] = c.records;
    EXPECT_EQ(select_name_record(names, {1}), c.expected) << c.name;
  }

  // The ids are tried in the order given, and an id without records passes the search on: {17, 1}
  // ends at 1, and {17, 2} finds nothing.
  SfntNames names;
  names[1] = {record(3, 0x409, "family")};
  names[16] = {record(3, 0x409, "typographic")};
  EXPECT_EQ(select_name_record(names, {16, 1}), "typographic");
  EXPECT_EQ(select_name_record(names, {17, 1}), "family");
  EXPECT_EQ(select_name_record(names, {17, 2}), std::nullopt);
}

TEST(FaceNamesTest, RecordsInLegacyEncodingsDecodeAndUndecodableOnesAreSkipped) {
  auto& logger = test_support::CaptureLogger::instance();
  // The logger is one instance shared by the tests in the process, so it is emptied before the
  // font is opened; messages left by earlier tests would otherwise be counted below.
  logger.clear();
  auto face = test_fonts::open_face(test_fonts::generated("names.ttf"));
  ASSERT_TRUE(face.has_value()) << face.error().to_string();

  const SfntNames names = face->get_sfnt_names();
  std::vector<std::string> typographic;
  // A missing id makes at() throw, which gtest reports as a failure of this test.
  for (const SfntName& n : names.at(kTypographicFamilyNameId)) typographic.push_back(n.name);
  // In table order: by platform, encoding, language.
  EXPECT_EQ(typographic, (std::vector<std::string>{"テスト", "测试", "測試", "테스트"}));
  ASSERT_EQ(names.at(kTypographicSubfamilyNameId).size(), 1u);
  EXPECT_EQ(names.at(kTypographicSubfamilyNameId)[0].name, "Tést");
  // Names under other ids must not be collected at all, and no entry may hold the text "xx".
  for (const auto& [id, list] : names) {
    EXPECT_THAT((std::set<int>{1, 2, 6, 16, 17}), ::testing::Contains(id));
    for (const SfntName& n : list) EXPECT_NE(n.name, "xx");
  }

  std::vector<std::string> skipped;
  for (const auto& r : logger.records_for("corvane_font::ftwrap")) {
    if (r.level == logging::Level::Trace) skipped.push_back(r.message);
  }
  // The matcher ignores order but not repetition, so each undecodable record must be logged
  // exactly once.
  EXPECT_THAT(skipped, ::testing::UnorderedElementsAre(
                           "Skipping name_id=1 because platform_id=3 encoding_id=6",
                           "Skipping name_id=1 because platform_id=1 encoding_id=3"));

  // The same records one by one: the undecodable ones are errors.
  std::set<std::string> errors;
  // FreeType's count includes the records that get_sfnt_names drops, so this loop reaches them by
  // index. Here the same text is returned as an error.
  for (std::uint32_t i = 0; i < FT_Get_Sfnt_Name_Count(face->get()); ++i) {
    if (auto n = face->get_sfnt_name(i); !n) errors.insert(n.error().to_string());
  }
  EXPECT_EQ(errors, (std::set<std::string>{
                        "Skipping name_id=1 because platform_id=3 encoding_id=6",
                        "Skipping name_id=1 because platform_id=1 encoding_id=3"}));
  // An index past the last record is an error as well.
  EXPECT_FALSE(face->get_sfnt_name(1000).has_value());
}

// Returns the rest of the first line that starts with the field's name, or an empty string if
// there is none. The pattern begins with a newline, so the very first line of the dump can't
// match. The field goes into the pattern unescaped and must therefore be free of regex characters.
std::string ftdump_field(const std::string& dump, const std::string& field) {
  std::smatch match;
  const std::regex line("\\n\\s*" + field + ":\\s*([^\\n]*)");
  return std::regex_search(dump, match, line) ? match[1].str() : "";
}

TEST(FaceNamesTest, FreeTypeNamesAgreeWithFtdump) {
  const std::filesystem::path fonts[] = {
      test_fonts::jetbrains_mono("SemiBoldItalic"), test_fonts::kRobotoRegular,
      test_fonts::kTerminus, test_fonts::kNotoColorEmoji, test_fonts::kNotoSansCjk};
  for (const auto& path : fonts) {
    // The expected names are read from the installed font on each run, so a font update doesn't
    // break the test. The path is quoted because the command is passed as shell text.
    const std::string dump =
        test_fonts::peer_output("ftdump " + test_support::shell_quote(path.string()));
    auto face = test_fonts::open_face(path);
    ASSERT_TRUE(face.has_value()) << face.error().to_string();
    EXPECT_EQ(face->family_name(), ftdump_field(dump, "family")) << path;
    EXPECT_EQ(face->style_name(), ftdump_field(dump, "style")) << path;
    EXPECT_EQ(face->postscript_name(), ftdump_field(dump, "postscript")) << path;
  }
}

TEST(FaceNamesTest, GlyphNames) {
  auto face = test_fonts::open_face(test_fonts::jetbrains_mono("Regular"));
  ASSERT_TRUE(face.has_value());
  // The name comes from the font's glyph, not from the character, hence "space" for ' '. An index
  // beyond the font's glyphs gives nullopt, not an error.
  EXPECT_EQ(face->get_glyph_name(FT_Get_Char_Index(face->get(), 'A')), "A");
  EXPECT_EQ(face->get_glyph_name(FT_Get_Char_Index(face->get(), ' ')), "space");
  EXPECT_EQ(face->get_glyph_name(1'000'000), std::nullopt);
}

}  // namespace
}  // namespace font::raster
