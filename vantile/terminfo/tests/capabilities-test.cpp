/*
 * Checks how hints are gathered, how capabilities are derived from them and how versions compare.
 * Most tests feed a map in place of the process environment through reader(), build hints with the
 * chained setters and pass them to decide(), which unwraps the result of from_hints. Databases are
 * either built in memory by database() or written as entry files into a temporary directory. One
 * test changes the real process environment and puts it back afterwards.
 */
#include "vantile/terminfo/capabilities.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "startup-env/environment.h"
#include "test-support/temp-dir.h"
#include "test-support/terminfo-entry-builder.h"

namespace vantile {
namespace {

using ::test_support::EntryBuilder;
using ::test_support::TempDir;
using Env = std::map<std::string, std::string, std::less<>>;

// The returned function owns its copy of the map, so it stays valid after the caller's map is
// gone. The transparent std::less<> of Env lets find take a string_view without building a string.
EnvironmentReader reader(Env env) {
  return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

// An environment in which no terminfo entry can be found.
const Env kNoTerminfo = {{"TERMINFO", "/nonexistent"}, {"HOME", "/nonexistent"}};

// The default environment has no TERM, so without a `term` hint the lookup ends before a directory
// is searched, and the result depends on the hints alone.
Capabilities decide(CapabilityHints hints, Env env = kNoTerminfo) {
  auto caps = Capabilities::from_hints(std::move(hints), reader(env));
  EXPECT_TRUE(caps);
  return std::move(*caps);
}

// max_colors is number 13, back_color_erase boolean 28.
terminfo::TerminfoDatabase database(std::optional<std::int32_t> colors, bool tc = false,
                                    bool bce = false) {
  EntryBuilder entry;
  // The larger colour counts, such as 16777216, do not fit the 16-bit numbers of the older entry
  // format.
  entry.wide_numbers = true;
  // 29 slots make index 28 the last one; likewise 14 numbers end at index 13. The number slots
  // start at -1, which marks a capability as absent, so database(std::nullopt) has no max_colors.
  entry.booleans.assign(29, 0);
  entry.booleans[28] = bce ? 1 : 0;
  entry.numbers.assign(14, -1);
  if (colors) entry.numbers[13] = *colors;
  // Tc is not among the standard capabilities, so it has to go into the extended section, where it
  // is stored by name.
  if (tc) entry.extended_booleans = {{"Tc", 1}};
  auto db = terminfo::TerminfoDatabase::parse(entry.build());
  EXPECT_TRUE(db);
  return std::move(*db);
}

TEST(CapabilityHints, FromEnvironmentReadsEachVariable) {
  Env env = {{"TERM", "xterm-256color"},     {"COLORTERM", "truecolor"},
             {"COLORTERM_BCE", "1"},         {"TERM_PROGRAM", "iTerm.app"},
             {"TERM_PROGRAM_VERSION", "3.4"}};
  CapabilityHints hints = CapabilityHints::from_environment(reader(env));
  EXPECT_EQ(hints.term(), "xterm-256color");
  EXPECT_EQ(hints.colorterm(), "truecolor");
  EXPECT_EQ(hints.colorterm_bce(), "1");
  EXPECT_EQ(hints.term_program(), "iTerm.app");
  EXPECT_EQ(hints.term_program_version(), "3.4");
  EXPECT_EQ(hints.color_level(), std::nullopt);
  // No variable feeds these fields, so they must stay unset even with a full environment.
  EXPECT_FALSE(hints.terminfo() || hints.hyperlinks() || hints.sixel() || hints.iterm2_image() ||
               hints.bce() || hints.bracketed_paste() || hints.mouse_reporting() || hints.force_ansi_sgr());

  CapabilityHints empty = CapabilityHints::from_environment(reader({}));
  EXPECT_FALSE(empty.term() || empty.colorterm() || empty.colorterm_bce() || empty.term_program() ||
               empty.term_program_version() || empty.color_level());
}

TEST(CapabilityHints, InvalidUtf8CountsAsAbsent) {
  // The byte 0xff cannot occur in valid UTF-8. The readable part in front of it must not survive
  // either: the whole value is dropped.
  const std::string bad = "xterm\xff";
  for (const char* name : {"TERM", "COLORTERM", "COLORTERM_BCE", "TERM_PROGRAM", "TERM_PROGRAM_VERSION"}) {
    CapabilityHints hints = CapabilityHints::from_environment(reader({{name, bad}}));
    EXPECT_FALSE(hints.term() || hints.colorterm() || hints.colorterm_bce() || hints.term_program() ||
                 hints.term_program_version())
        << name;
  }
  // The value is not empty, yet it is rejected before the emptiness test and so does not give
  // Monochrome.
  EXPECT_EQ(CapabilityHints::from_environment(reader({{"NO_COLOR", "\xff"}})).color_level(), std::nullopt);
}

TEST(CapabilityHints, NoColorNeedsAValue) {
  // Set but empty is treated like unset; the value itself does not matter otherwise.
  EXPECT_EQ(CapabilityHints::from_environment(reader({{"NO_COLOR", ""}})).color_level(), std::nullopt);
  EXPECT_EQ(CapabilityHints::from_environment(reader({{"NO_COLOR", "1"}})).color_level(), ColorLevel::Monochrome);
}

TEST(CapabilityHints, SettersReplaceOneFieldEach) {
  CapabilityHints base = CapabilityHints().term("a").colorterm("b");
  // `base` is an lvalue, so this term() call takes the copying overload. color_level() then runs
  // on the temporary and takes the overload that modifies in place and moves. The checks below
  // cover both: `base` keeps "a", and the copy keeps "b" from before.
  CapabilityHints changed = base.term(std::nullopt).color_level(ColorLevel::TrueColor);
  EXPECT_EQ(base.term(), "a");  // the original is unchanged
  EXPECT_EQ(changed.term(), std::nullopt);
  EXPECT_EQ(changed.colorterm(), "b");
  EXPECT_EQ(changed.color_level(), ColorLevel::TrueColor);
}

TEST(CapabilityHints, FromTheProcessEnvironment) {
  // Kept as optionals so that a variable that was unset can be told from an empty one; restore()
  // removes the former instead of setting it to "".
  const std::optional<std::string> saved_term = startup_env::env_get("TERM");
  const std::optional<std::string> saved_no_color = startup_env::env_get("NO_COLOR");
  startup_env::env_set("TERM", "vantile-test-term");
  startup_env::env_set("NO_COLOR", "yes");
  CapabilityHints hints = CapabilityHints::from_environment();
  // EXPECT rather than ASSERT matters here: a fatal failure would leave the function before the
  // variables are restored, and later tests in the process would see the changed ones.
  EXPECT_EQ(hints.term(), "vantile-test-term");
  EXPECT_EQ(hints.color_level(), ColorLevel::Monochrome);
  auto restore = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      startup_env::env_set(name, *value);
    } else {
      startup_env::env_unset(name);
    }
  };
  restore("TERM", saved_term);
  restore("NO_COLOR", saved_no_color);
}

TEST(Capabilities, ColorLevelRules) {
  struct Case {
    const char* label;
    CapabilityHints hints;
    ColorLevel expected;
  };
  // Rows that set two sources fix the order of precedence: hint, COLORTERM, database, name. The
  // colour counts come in pairs around each limit, 255 with 256 and 16777215 with 16777216, so
  // moving a comparison by one breaks a row.
  const Case cases[] = {
      {"nothing", CapabilityHints(), ColorLevel::Basic16},
      {"hint wins over COLORTERM",
       CapabilityHints().color_level(ColorLevel::Basic16).colorterm("truecolor"), ColorLevel::Basic16},
      {"NO_COLOR wins over COLORTERM",
       CapabilityHints::from_environment(reader({{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}})),
       ColorLevel::Monochrome},
      {"truecolor beats an 8-colour database", CapabilityHints().colorterm("truecolor").terminfo(database(8)),
       ColorLevel::TrueColor},
      {"24bit", CapabilityHints().colorterm("24bit"), ColorLevel::TrueColor},
      {"empty COLORTERM beats Tc", CapabilityHints().colorterm("").terminfo(database(256, true)),
       ColorLevel::Palette256},
      {"other COLORTERM", CapabilityHints().colorterm("yes"), ColorLevel::Palette256},
      {"Tc", CapabilityHints().terminfo(database(8, true)), ColorLevel::TrueColor},
      {"255 colours", CapabilityHints().terminfo(database(255)), ColorLevel::Basic16},
      {"256 colours", CapabilityHints().terminfo(database(256)), ColorLevel::Palette256},
      {"16777215 colours", CapabilityHints().terminfo(database(16777215)), ColorLevel::Palette256},
      {"16777216 colours", CapabilityHints().terminfo(database(16777216)), ColorLevel::TrueColor},
      {"no max_colors", CapabilityHints().terminfo(database(std::nullopt)), ColorLevel::Basic16},
      {"database beats the name", CapabilityHints().term("xterm-256color").terminfo(database(8)),
       ColorLevel::Basic16},
      {"256color in the name", CapabilityHints().term("screen-256color-bce"), ColorLevel::Palette256},
      {"short name", CapabilityHints().term("xterm"), ColorLevel::Basic16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide(c.hints).color_level(), c.expected) << c.label;
  }
}

TEST(Capabilities, BackgroundColorEraseRules) {
  EXPECT_TRUE(decide(CapabilityHints().colorterm_bce("1")).bce());
  // Only the exact text "1" counts. There is no database here to turn the capability on by another
  // route.
  for (const char* value : {"yes", "true", "2", ""}) {
    EXPECT_FALSE(decide(CapabilityHints().colorterm_bce(value)).bce()) << value;
  }
  EXPECT_TRUE(decide(CapabilityHints().terminfo(database(8, false, true))).bce());
  EXPECT_FALSE(decide(CapabilityHints().terminfo(database(8))).bce());
  // A false hint must win over a variable that says yes, which shows that presence of the hint
  // decides and not its value.
  EXPECT_FALSE(decide(CapabilityHints().bce(false).colorterm_bce("1")).bce());
  EXPECT_TRUE(decide(CapabilityHints().bce(true)).bce());
}

TEST(Capabilities, InlineImageRules) {
  struct Case {
    std::optional<std::string> program;
    std::optional<std::string> version;
    bool expected;
  };
  // The rows for iTerm.app surround the limit 2.9.20150512: the same version passes, one with an
  // extra piece passes, and a last piece lower by one fails. "2.10beta" fails because "10beta" is
  // no number and sorts before "9" as text. A missing version is taken as 0.0.0 and fails as well.
  const Case cases[] = {
      {"Corvane", std::nullopt, true},
      {"iTerm.app", "3.0", true},
      {"iTerm.app", "2.9.20150512", true},
      {"iTerm.app", "2.9.20150512.1", true},
      {"iTerm.app", "2.9.20150511", false},
      {"iTerm.app", "2.10beta", false},
      {"iTerm.app", std::nullopt, false},
      {"Apple_Terminal", "500", false},
      {std::nullopt, "3.0", false},
  };
  for (const Case& c : cases) {
    // The setters take optionals, so a nullopt row leaves the hint as if it had never been set.
    auto caps = decide(CapabilityHints().term_program(c.program).term_program_version(c.version));
    EXPECT_EQ(caps.iterm2_image(), c.expected) << c.program.value_or("-") << " " << c.version.value_or("-");
  }
  EXPECT_FALSE(decide(CapabilityHints().term_program("Corvane").iterm2_image(false)).iterm2_image());
}

TEST(Capabilities, FlagDefaultsAndHints) {
  Capabilities defaults = decide(CapabilityHints());
  EXPECT_TRUE(defaults.hyperlinks());
  EXPECT_FALSE(defaults.sixel());
  EXPECT_TRUE(defaults.bracketed_paste());
  EXPECT_TRUE(defaults.mouse_reporting());
  EXPECT_FALSE(defaults.force_ansi_sgr());
  EXPECT_EQ(defaults.terminfo(), nullptr);

  // Each hint is the opposite of its default above, so one that was ignored would show up.
  Capabilities hinted = decide(CapabilityHints()
                                   .hyperlinks(false)
                                   .sixel(true)
                                   .bracketed_paste(false)
                                   .mouse_reporting(false)
                                   .force_ansi_sgr(true));
  EXPECT_FALSE(hinted.hyperlinks());
  EXPECT_TRUE(hinted.sixel());
  EXPECT_FALSE(hinted.bracketed_paste());
  EXPECT_FALSE(hinted.mouse_reporting());
  EXPECT_TRUE(hinted.force_ansi_sgr());
}

TEST(Capabilities, TerminfoIsLookedUpByTermHintOrTermVariable) {
  TempDir dir;
  EntryBuilder entry;
  entry.names = "hinted";
  // Files sit in a directory named after the first character of the entry, which is where
  // find_terminfo_entry looks first.
  dir.file("h/hinted", entry.build());
  entry.names = "from-env";
  dir.file("f/from-env", entry.build());
  dir.file("b/broken", "garbage");
  // TERMINFO heads the search list, so these entries are found before those of the system. TERM
  // names a different entry than the hint does, which lets the test tell the two routes apart.
  Env env = {{"TERMINFO", dir.path().string()}, {"HOME", "/nonexistent"}, {"TERM", "from-env"}};

  auto hinted = decide(CapabilityHints().term("hinted"), env);
  ASSERT_NE(hinted.terminfo(), nullptr);
  // The name field comes from inside the file, so it proves which of the two entries was loaded.
  EXPECT_EQ(hinted.terminfo()->name_field(), "hinted");

  auto from_env = decide(CapabilityHints(), env);
  ASSERT_NE(from_env.terminfo(), nullptr);
  EXPECT_EQ(from_env.terminfo()->name_field(), "from-env");

  // Lookup failures leave the database absent; the decision still succeeds.
  EXPECT_EQ(decide(CapabilityHints().term("broken"), env).terminfo(), nullptr);
  EXPECT_EQ(decide(CapabilityHints().term("missing"), env).terminfo(), nullptr);
  // A database in the hints is used as it is.
  auto given = decide(CapabilityHints().term("hinted").terminfo(database(256)), env);
  // An entry called "hinted" exists on disk, so the 256 colours can only come from the database
  // that was passed in.
  EXPECT_EQ(given.terminfo()->number("max_colors"), 256);
}

TEST(VersionComparison, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool at_least;
  };
  // Two rows turn on the number of pieces. For "2.9" against "2.9.1" the common pieces are equal
  // and only the right side has one left, so the answer is false; with the extra piece on the left
  // it is true. In "1..2" the empty piece is compared with "0" as text and is the smaller. Two
  // empty strings have one equal piece each and pass.
  const Case cases[] = {
      {"3.0", "2.9.20150512", true},
      {"2.9.20150512", "2.9.20150512", true},
      {"2.9.20150512.1", "2.9.20150512", true},
      {"2.9.20150511", "2.9.20150512", false},
      {"2.9", "2.9.1", false},
      {"2.10beta", "2.9.20150512", false},  // "10beta" < "9" as text
      {"+3", "2", true},
      {"10", "9", true},
      {"18446744073709551616", "9", false},  // overflow: compared as text
      {"", "", true},
      {"1..2", "1.0.2", false},  // an empty piece is text
  };
  for (const Case& c : cases) EXPECT_EQ(version_at_least(c.a, c.b), c.at_least) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace vantile
