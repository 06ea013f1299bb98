// The built-in colour schemes: the embedded collection is the shipped one,
// every scheme reads and is written back byte for byte, and the map holds
// each name and alias with the colours the replacement rule gives.

#include "config/appearance/color-schemes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "config/appearance/builtin-scheme-file.h"
#include "config/appearance/color-scheme-file.h"
#include "config/appearance/toml-writer.h"

namespace config {
namespace {

// The collection lies outside the test data, two levels up and then under data, so these tests
// need the source tree at run time.
const std::string kCollection = std::string(TONDREL_TEST_DATA_DIR) + "/../../data/color-schemes";

// Returns an empty string when the file cannot be opened; callers that must notice a missing file
// have to check for that.
std::string read_scheme_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line of the index: name, file and aliases separated by tabs, with commas between the
// aliases.
struct IndexRow {
  std::string name;
  std::string file;
  std::vector<std::string> aliases;
};

// index.tsv of the shipped collection, read from the source tree.
std::vector<IndexRow> shipped_index() {
  std::vector<IndexRow> rows;
  std::istringstream lines(read_scheme_text(kCollection + "/index.tsv"));
  std::string line;
  while (std::getline(lines, line)) {
    IndexRow row;
    std::istringstream columns(line);
    std::string aliases;
    std::getline(columns, row.name, '\t');
    std::getline(columns, row.file, '\t');
    // Without a delimiter this takes the rest of the line. A third column of "A,B" gives the
    // aliases A and B, and an empty one gives none because the first read from the list already
    // fails.
    std::getline(columns, aliases);
    std::istringstream list(aliases);
    std::string alias;
    while (std::getline(list, alias, ',')) row.aliases.push_back(alias);
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(BuiltinColorSchemes, EmbeddedFilesAreTheShippedOnes) {
  const auto files = builtin_color_scheme_files();
  const std::vector<IndexRow> index = shipped_index();
  ASSERT_EQ(index.size(), 1002u);
  // The embedded set has one file more than the index has rows, 1003 in all.
  ASSERT_EQ(files.size(), index.size() + 1);
  for (const BuiltinSchemeFile& file : files) {
    const std::string shipped = read_scheme_text(kCollection + "/" + std::string(file.name));
    // An embedded name with no counterpart in the source tree reads as empty text and is caught
    // here.
    ASSERT_FALSE(shipped.empty()) << file.name;
    // The embedded bytes are viewed with their explicit length, so no terminating zero is needed.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(file.data.data()), file.data.size()),
              shipped)
        << file.name;
  }

  const auto table = builtin_color_scheme_table();
  ASSERT_EQ(table.size(), index.size());
  EXPECT_EQ(table.front().name, "0x96f");
  EXPECT_EQ(table.back().name, "zenwritten_light");
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The order matters as much as the content, because later entries of the table replace earlier
    // ones when the map is built.
    EXPECT_EQ(table[i].name, index[i].name);
    EXPECT_EQ(table[i].toml_text, read_scheme_text(kCollection + "/" + index[i].file))
        << index[i].name;
  }
}

// Shipped files have to be in exactly the layout the writer produces; a hand-edited file with
// other spacing or key order fails even if its colours are right.
TEST(BuiltinColorSchemes, EverySchemeReadsAndIsWrittenBackByteForByte) {
  const std::vector<IndexRow> index = shipped_index();
  const auto table = builtin_color_scheme_table();
  // Fatal, since the loop uses one index for both lists.
  ASSERT_EQ(table.size(), index.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(index[i].name);
    auto [scheme, warnings] = dynamic_value::capture_conversion_warnings(
        [&] { return ColorSchemeFile::from_toml_str(table[i].toml_text); });
    ASSERT_TRUE(scheme) << scheme.error().to_string();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(scheme->metadata.name, index[i].name);
    EXPECT_EQ(scheme->metadata.aliases, index[i].aliases);
    auto toml = scheme->to_toml();
    ASSERT_TRUE(toml) << toml.error().to_string();
    auto text = write_toml_text(*toml);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text, table[i].toml_text);
  }
}

TEST(BuiltinColorSchemes, MapHoldsEveryNameAndAliasByTheReplacementRule) {
  // Reference: every row in table order, its name then its aliases, each
  // later insertion replacing an earlier one.
  std::map<std::string, Palette> expected;
  std::size_t insertions = 0;
  for (const IndexRow& row : shipped_index()) {
    const Palette colors =
        ColorSchemeFile::from_toml_str(read_scheme_text(kCollection + "/" + row.file))
            .value()
            .colors;
    // Assignment through operator[] overwrites an existing key, which is the rule being modelled;
    // insert would keep the earlier palette.
    expected[row.name] = colors;
    for (const std::string& alias : row.aliases) expected[alias] = colors;
    insertions += 1 + row.aliases.size();
  }

  const ColorSchemeMap& map = color_schemes();
  EXPECT_EQ(map.size(), expected.size());
  // The shipped figures: every alias is also an entry's name.
  EXPECT_EQ(map.size(), 1002u);
  // 1002 names and 118 aliases make 1120 insertions for 1002 keys, so 118 insertions replaced
  // something. Adding a scheme or alias means updating these figures.
  EXPECT_EQ(insertions - map.size(), 118u);
  for (const auto& [name, palette] : expected) {
    const auto found = map.find(name);
    ASSERT_NE(found, map.end()) << name;
    EXPECT_EQ(found->second, palette) << name;
  }

  // An alias listed by a later entry takes that entry's colours.
  EXPECT_EQ(map.at("tokyonight"), map.at("tokyonight_night"));
  EXPECT_EQ(map.at("Paraiso (base16)"), map.at("Paraiso Dark"));
  const auto own =
      ColorSchemeFile::from_toml_str(read_scheme_text(kCollection + "/Paraiso_base16.toml"))
          .value();
  // The scheme's own file has other colours than the map holds under its name, which shows that
  // the entry really was replaced.
  EXPECT_NE(map.at("Paraiso (base16)"), own.colors);
  // Lookup does not fold case, so a lower-case spelling of a scheme name finds nothing.
  EXPECT_FALSE(map.contains("catppuccin mocha"));
}

TEST(BuiltinColorSchemes, ConcurrentFirstUseBuildsOnce) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  // Sized before the threads start. Each thread writes only its own element, so no lock is needed,
  // and the elements are read after the joins.
  std::vector<const ColorSchemeMap*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Holds the threads until all eight have arrived, so that their calls overlap as far as
      // possible.
      start.arrive_and_wait();
      seen[i] = &color_schemes();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const ColorSchemeMap* map : seen) {
    // Equal addresses mean that the callers share one map rather than each receiving its own.
    EXPECT_EQ(map, seen.front());
    EXPECT_EQ(map->size(), 1002u);
  }
}

// Only the first colour varies, and it serves to tell the schemes apart. The aliases are pasted
// into the array as they are, so they must bring their own quotes.
std::string scheme_text(std::string_view name, std::string_view ansi0,
                        std::string_view aliases = "") {
  return fmt::format(
      "[colors]\nansi = [\"{}\", \"#000000\", \"#000000\", \"#000000\", \"#000000\", "
      "\"#000000\", \"#000000\", \"#000000\"]\n[metadata]\nname = \"{}\"\naliases = [{}]\n",
      ansi0, name, aliases);
}

TEST(ColorSchemeTable, LaterInsertionsReplaceEarlierOnes) {
  const std::string alpha = scheme_text("alpha", "#ff0000", "\"beta\"");
  const std::string beta = scheme_text("beta", "#00ff00");
  const std::string gamma = scheme_text("gamma", "#0000ff", "\"alpha\"");
  const std::string upper = scheme_text("Alpha", "#ffffff");
  const ColorSchemeEntry table[] = {
      {"alpha", alpha}, {"beta", beta}, {"gamma", gamma}, {"Alpha", upper}};
  auto map = build_color_schemes(table);
  ASSERT_TRUE(map) << map.error().to_string();
  const auto first = [&](std::string_view key) {
    return (*map->at(std::string(key)).ansi)[0].to_string();
  };
  // Six insertions leave four keys: alpha and beta, then beta again, gamma and alpha again, and
  // finally Alpha.
  EXPECT_EQ(map->size(), 4u);
  EXPECT_EQ(first("alpha"), "#0000ff");  // gamma's alias, later
  EXPECT_EQ(first("beta"), "#00ff00");   // its own entry, later than alpha's alias
  EXPECT_EQ(first("gamma"), "#0000ff");
  EXPECT_EQ(first("Alpha"), "#ffffff");  // keys compare exactly

  // The table's name is the key, whatever the file's metadata says.
  const ColorSchemeEntry renamed[] = {{"shown name", alpha}};
  EXPECT_TRUE(build_color_schemes(renamed)->contains("shown name"));

  const std::string broken = "[colors]\nforeground = \"#ffffff\"\n";
  const ColorSchemeEntry with_broken[] = {{"alpha", alpha}, {"broken", broken}};
  // One unreadable entry fails the whole build even though alpha is fine, and the error gives the
  // table's name for it.
  auto failed = build_color_schemes(with_broken);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "reading scheme `broken`: scheme is missing ANSI colors");
}

}  // namespace
}  // namespace config
