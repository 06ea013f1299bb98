/*
 * Checks the decay arithmetic, the exact bytes of both files, the lenient reader with its errors,
 * the sort order, and saving over bad files or into missing directories. Tests that touch the disk
 * go through a fixture that points the module at a temporary directory and clears that override
 * afterwards. Times are passed in explicitly, so no result depends on the real clock.
 */
#include "gui/recent-entries/recent-files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "test-support/temp-dir.h"

namespace gui::recent_entries {
namespace {

// A whole number of seconds, so rounding on save leaves it unchanged and the expected file text
// can spell it out.
const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1797724800));
constexpr std::chrono::seconds kDay{86400};

// A file that cannot be opened reads as an empty string, so a test that expects a file must check
// for content.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The override is shared by the whole process, so TearDown clears it; otherwise later tests would
// be sent to a directory that is already gone.
class RecentFiles : public ::testing::Test {
 protected:
  void SetUp() override { set_recents_dir_for_tests(dir_.path()); }
  void TearDown() override { set_recents_dir_for_tests({}); }
  // Replaces the whole file and puts the bytes down as given, so tests can plant malformed
  // content.
  void put(std::string_view name, std::string_view text) {
    std::ofstream(dir_.path() / name, std::ios::binary) << text;
  }
  test_support::TempDir dir_;
};

TEST(Frecency, HalvesWithEveryHalfLife) {
  Frecency f = Frecency::fresh(kNow);
  f.register_access(kNow);
  EXPECT_EQ(f.frecency, 1.0);
  EXPECT_EQ(f.num_accesses, 1u);
  // Three days are one half-life: 1.0 / 2^1 = 0.5.
  EXPECT_DOUBLE_EQ(f.score(kNow + 3 * kDay), 0.5);
  // The old score decays before the new use is added, so 0.5 + 1 = 1.5 and not 2.0.
  f.register_access(kNow + 3 * kDay);
  EXPECT_DOUBLE_EQ(f.frecency, 1.5);
}

// Compares complete file text, which pins key order, compactness and number format together. The
// second save moves last_accessed on by 259200 seconds, from 1797724800 to 1797984000.
TEST_F(RecentFiles, FirstUseWritesTheExactRecordAndSecondUseUpdatesIt) {
  ASSERT_TRUE(save_recent_command("Split pane", kNow));
  EXPECT_EQ(slurp(dir_.path() / "recent-commands.json"),
            R"([{"brief":"Split pane","frecency":{"half_life":259200,"last_accessed":1797724800,)"
            R"("frecency":1.0,"num_accesses":1}}])");
  ASSERT_TRUE(save_recent_command("Split pane", kNow + 3 * kDay));
  EXPECT_EQ(slurp(dir_.path() / "recent-commands.json"),
            R"([{"brief":"Split pane","frecency":{"half_life":259200,"last_accessed":1797984000,)"
            R"("frecency":1.5,"num_accesses":2}}])");
}

TEST_F(RecentFiles, EmojiRecordsKeepGlyphAndNameAsUtf8) {
  ASSERT_TRUE(save_recent_emoji("\U0001F44D\U0001F3FB", "thumbs up: light skin tone", kNow));
  EXPECT_EQ(slurp(dir_.path() / "recent-emoji.json"),
            "[{\"glyph\":\"\U0001F44D\U0001F3FB\",\"name\":\"thumbs up: light skin tone\","
            "\"frecency\":{\"half_life\":259200,\"last_accessed\":1797724800,\"frecency\":1.0,"
            "\"num_accesses\":1}}]");
  auto loaded = load_recent_emoji(kNow);
  ASSERT_TRUE(loaded) << loaded.error().to_string();
  ASSERT_EQ(loaded->size(), 1u);
  EXPECT_EQ((*loaded)[0].name, "thumbs up: light skin tone");
}

TEST(RecentParse, LenientReadingAndItsErrors) {
  // A valid frecency object shared by several cases, so that their errors can come only from the
  // surrounding record.
  const std::string f = R"({"half_life":259200,"last_accessed":1797724800,"frecency":2.0,"num_accesses":2})";
  struct Case {
    std::string json;
    std::string error;  // empty: loads
  };
  // The cases cover both record forms, keys out of order and unknown keys, then a failure at each
  // stage: syntax, top-level type, record shape, field type and range.
  const Case cases[] = {
      {" [ {\"frecency\": " + f + ", \"brief\": \"a\", \"extra\": 1} ] \n", ""},
      {R"([["a",[259200,1797724800,2.0,2]]])", ""},
      {"[]", ""},
      {"{}", "invalid type: map, expected a sequence"},
      {"[] x", "parse error"},
      {R"([{"frecency":)" + f + "}]", "missing field `brief`"},
      {R"([{"brief":"a","brief":"b","frecency":)" + f + "}]", "duplicate field `brief`"},
      {R"([["a"]])", "invalid length 1, expected struct Recent with 2 elements"},
      {R"([["a",[1,2,3]]])", "invalid length 3, expected struct Frecency with 4 elements"},
      {R"([{"brief":"a","frecency":{"half_life":259200.5,"last_accessed":1,"frecency":1.0,"num_accesses":1}}])",
       "invalid type: floating point `259200.5`, expected i64"},
      {R"([{"brief":"a","frecency":{"half_life":99999999999999999999,"last_accessed":1,"frecency":1.0,"num_accesses":1}}])",
       "expected i64"},
      {R"([{"brief":"a","frecency":{"half_life":1,"last_accessed":9223372036854775807,"frecency":1.0,"num_accesses":1}}])",
       "outside the supported range"},
      {R"([{"brief":"a","frecency":{"half_life":1,"last_accessed":1,"frecency":null,"num_accesses":1}}])",
       "invalid type: null, expected f64"},
  };
  for (const Case& c : cases) {
    auto got = parse_recent_commands(c.json, kNow);
    if (c.error.empty()) {
      EXPECT_TRUE(got) << c.json << ": " << got.error().to_string();
    } else {
      // Stops at an unexpected success, because the next line reads the error.
      ASSERT_FALSE(got) << c.json;
      // Looks for a part of the message, since context such as the record number and field name is
      // added around it.
      EXPECT_NE(got.error().to_string().find(c.error), std::string::npos) << got.error().to_string();
    }
  }
  // The innermost array is half_life, last_accessed, frecency and num_accesses in that order.
  const std::string emoji3 = "[[\"x\",\"y\",[1,2,3.0,4]]]";
  EXPECT_TRUE(parse_recent_emoji(emoji3, kNow));
  // Without the name the record has two elements, so it fails on its length before any field is
  // read.
  auto short_emoji = parse_recent_emoji(R"([["x",[1,2,3.0,4]]])", kNow);
  ASSERT_FALSE(short_emoji);
  EXPECT_NE(short_emoji.error().to_string().find("struct Recent with 3 elements"), std::string::npos);
}

// The input begins with the entry that must end up last and ends with the one that must come
// first, so the expected order cannot arise without sorting. The two ties check that equal scores
// keep their input order.
TEST(RecentParse, SortsByScoreStablyWithNotANumberLast) {
  auto record = [](std::string_view brief, std::int64_t half_life, std::int64_t last, double frecency) {
    return fmt::format(R"({{"brief":"{}","frecency":{{"half_life":{},"last_accessed":{},"frecency":{},"num_accesses":1}}}})",
                       brief, half_life, last, frecency);
  };
  const std::int64_t now = 1797724800;
  // A half-life of 0 with no time elapsed makes the exponent 0 / 0, so the score of "nan" is not a
  // number even though all its stored fields are ordinary.
  const std::string json = "[" + record("nan", 0, now, 0.0) + "," + record("old big", 259200, now - 30 * 86400, 100.0) +
                           "," + record("tie 1", 259200, now, 1.0) + "," + record("tie 2", 259200, now, 1.0) +
                           "," + record("fresh", 259200, now, 3.0) + "]";
  auto got = parse_recent_commands(json, kNow);
  ASSERT_TRUE(got) << got.error().to_string();
  std::vector<std::string> order;
  for (const auto& r : *got) order.push_back(r.brief);
  // 100 after ten half-lives is below 0.1.
  EXPECT_EQ(order, (std::vector<std::string>{"fresh", "tie 1", "tie 2", "old big", "nan"}));
}

TEST_F(RecentFiles, BadFilesAreReplacedAndNotANumberIsWrittenAsZero) {
  // The text after the array makes the load fail; the save then starts from an empty list, which
  // is why exactly one record is expected.
  put("recent-commands.json", "[] trailing");
  EXPECT_FALSE(load_recent_commands(kNow));
  ASSERT_TRUE(save_recent_command("a", kNow));
  auto after_bad = load_recent_commands(kNow);
  ASSERT_TRUE(after_bad) << after_bad.error().to_string();
  EXPECT_EQ(after_bad->size(), 1u);

  // Saving "zero" divides by its half-life of 0, so its updated score is not a number and must be
  // written as 0.0. The unknown key on "b" disappears because records are rebuilt from their known
  // fields.
  put("recent-commands.json",
      R"([{"brief":"zero","frecency":{"half_life":0,"last_accessed":1797724800,"frecency":0.0,"num_accesses":1}},)"
      R"({"brief":"b","frecency":{"half_life":259200,"last_accessed":1797724800,"frecency":1.0,"num_accesses":1,"extra":true}}])");
  ASSERT_TRUE(save_recent_command("zero", kNow));
  const std::string written = slurp(dir_.path() / "recent-commands.json");
  EXPECT_EQ(written.find("null"), std::string::npos) << written;
  EXPECT_EQ(written.find("extra"), std::string::npos) << written;
  auto reloaded = load_recent_commands(kNow);
  ASSERT_TRUE(reloaded) << reloaded.error().to_string();
  // Both records must survive: the use was counted on the existing "zero" and nothing was
  // appended.
  EXPECT_EQ(reloaded->size(), 2u);
}

// On a new account ~/.local/share/tondrel-tty does not exist yet: neither
// list could be saved until something else made the directory.
TEST_F(RecentFiles, TheFirstSaveOnANewAccountMakesThePrivateDirectory) {
  struct Case {
    const char* name;
    std::function<errors::Result<void>()> save;
    std::string_view file;
  };
  const Case cases[] = {
      {"a command", [] { return save_recent_command("Split pane", kNow); }, kRecentCommandsFile},
      {"a character", [] { return save_recent_emoji("\xf0\x9f\x98\x8d", "heart eyes", kNow); },
       kRecentEmojiFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto home = dir_.path() / c.name;
    const auto data = home / ".local" / "share" / "tondrel-tty";
    // Takes the place of the fixture's directory for this case. Several levels of the path are
    // missing, so the save has to create them all.
    set_recents_dir_for_tests(data);
    auto saved = c.save();
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_FALSE(slurp(data / c.file).empty());
    // Every level checked must be 0700, not just the last one.
    for (const auto& dir : {home / ".local", home / ".local" / "share", data}) {
      EXPECT_EQ(std::filesystem::status(dir).permissions(), std::filesystem::perms::owner_all)
          << dir;
    }
  }
}

// A regular file stands where a parent directory is needed, so creating the directory fails. The
// load inside the save fails as well, but that error is dropped; the one returned comes from
// write_file, whose context names the target file.
TEST_F(RecentFiles, AWriteThatCannotMakeTheDirectoryFailsAndSaysWhere) {
  put("blocker", "a file where the directory would go");
  set_recents_dir_for_tests(dir_.path() / "blocker" / "tondrel-tty");
  auto saved = save_recent_command("a", kNow);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().to_string().find("recent-commands.json"), std::string::npos) << saved.error().to_string();
}

}  // namespace
}  // namespace gui::recent_entries
