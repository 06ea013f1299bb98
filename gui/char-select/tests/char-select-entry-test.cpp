/*
 * Checks the entry list and the filter against the real embedded tables rather than small made-up
 * ones. Most tests share one list without recents and look up rows through filter_char_entries;
 * the recents test builds its own. Expected values are therefore tied to the table contents and
 * must follow them when the tables change.
 */
#include "gui/char-select/char-select-entry.h"

#include <gtest/gtest.h>

#include <set>

#include "gui/char-select/char-tables.h"

namespace gui::char_select {
namespace {

const std::vector<CharSelectEntry>& all_entries() {
  // Static because the entries may borrow names from the recents list, which has to live as long
  // as they do. Building once also spares each test a list of over 150000 entries.
  static const std::vector<recent_entries::RecentEmoji> none;
  static const std::vector<CharSelectEntry> entries = build_char_entries(none);
  return entries;
}

std::string first_text(std::string_view filter) {
  // The group has no effect for a non-empty filter, so the result is the best match over all
  // groups.
  const auto rows = filter_char_entries(all_entries(), filter, CharSelectGroup::SmileysAndEmotion);
  return rows.empty() ? std::string() : all_entries()[rows.front()].text();
}

TEST(CharSelectEntries, TablesHoldTheWholeDatabase) {
  EXPECT_GT(unicode_names().size(), 130000u);
  EXPECT_EQ(unicode_names().front().name, "ABACUS");
  EXPECT_EQ(unicode_names().back().name, "ZWSP");
  const auto& entries = all_entries();
  EXPECT_GT(entries.size(), 150000u);
  // With no recents and no group, the first row shown is the database's first emoji.
  const auto rows = filter_char_entries(entries, "", CharSelectGroup::SmileysAndEmotion);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(entries[rows[0]].name, "grinning face");
  EXPECT_EQ(entries[rows[0]].text(), "\U0001F600");
}

TEST(CharSelectEntries, HeartEyesByNameShortcodeAndCodePoint) {
  const std::string heart_eyes = "\U0001F60D";
  // Reaches one emoji by each route: its name, its shortcode, and its code point with the prefix
  // and with bare digits in either case.
  for (std::string_view filter : {"smiling face with heart-eyes", "heart_eyes", "U+1F60D", "1f60d", "1F60D"}) {
    EXPECT_EQ(first_text(filter), heart_eyes) << filter;
  }
  EXPECT_EQ(first_text("1f600"), "\U0001F600");
  // A lower-case u is a name query: nothing is named like that exactly.
  EXPECT_NE(first_text("u+1F600"), "\U0001F600");
}

TEST(CharSelectEntries, EachTextIsListedOnceWhateverFoundIt) {
  const auto rows = filter_char_entries(all_entries(), "heart eyes", CharSelectGroup::SmileysAndEmotion);
  std::set<std::string> texts;
  // insert reports false for a text already in the set, so a repeated row fails and prints its
  // name. The same emoji can match through both its name and a shortcode.
  for (std::size_t i : rows) EXPECT_TRUE(texts.insert(all_entries()[i].text()).second) << all_entries()[i].name;
  EXPECT_TRUE(texts.contains("\U0001F60D"));
}

TEST(CharSelectEntries, SkinTonesFollowTheirEmojiOnceWithTheirExactText) {
  const auto& entries = all_entries();
  // Starts at the end of the list, so the bound check below also fails when no "thumbs up" is
  // found.
  std::size_t thumbs = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == "thumbs up" && entries[i].group == CharSelectGroup::PeopleAndBody) thumbs = i;
  }
  ASSERT_LT(thumbs + 2, entries.size());
  EXPECT_EQ(entries[thumbs + 1].name, "thumbs up: light skin tone");
  EXPECT_EQ(format_codepoints(entries[thumbs + 1].text()), "U+1F44D U+1F3FB");
  EXPECT_EQ(entries[thumbs + 1].group, CharSelectGroup::PeopleAndBody);
  std::size_t listed = 0;
  for (const auto& e : entries) {
    // Shortcode entries are left out because they repeat an emoji's text by design.
    if (e.group != CharSelectGroup::ShortCodes && e.text() == "\U0001F44D\U0001F3FB") ++listed;
  }
  EXPECT_EQ(listed, 1u);
}

TEST(CharSelectEntries, RecentsComeFirstAndEmptyGlyphsAreSkipped) {
  const std::vector<recent_entries::RecentEmoji> recents{
      {"\U0001F44D\U0001F3FB", "thumbs up: light skin tone", {}},
      {"", "hand-edited", {}},
      {"xy", "not an emoji", {}},
  };
  const auto entries = build_char_entries(recents);
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[0].group, CharSelectGroup::RecentlyUsed);
  EXPECT_EQ(entries[0].text(), "\U0001F44D\U0001F3FB");
  // The recent with the empty glyph stood between the two, so finding this one at index 1 shows
  // that it was dropped.
  EXPECT_EQ(entries[1].name, "not an emoji");
  EXPECT_EQ(entries[1].text(), "x");
  EXPECT_NE(entries[2].group, CharSelectGroup::RecentlyUsed);
}

// Bare digits are raised to upper case, while a filter that already has the prefix is returned as
// typed. "smile" fails on its first letter, which is no hexadecimal digit.
TEST(CharSelectEntries, CodePointQueries) {
  EXPECT_EQ(codepoint_query("1f600"), "U+1F600");
  EXPECT_EQ(codepoint_query("U+1f600"), "U+1f600");
  EXPECT_EQ(codepoint_query("u+1F600"), std::nullopt);
  EXPECT_EQ(codepoint_query("U"), std::nullopt);
  EXPECT_EQ(codepoint_query("smile"), std::nullopt);
}

}  // namespace
}  // namespace gui::char_select
