// corvane.color's functions from Lua: parsing, HSL, gradients, the default
// palette, the built-in schemes, scheme files saved and loaded, their
// failures, and the module's registration.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "lua-api/color-funcs/tests/color-lua.h"
#include "test-support/temp-dir.h"

namespace lua_api::color_funcs {
namespace {

using ColorFunctionsTest = ColorLuaTest;

// Reads the raw bytes for comparing a file before and after a save. A file that cannot be opened
// gives an empty text and no failure, so callers need to check the content themselves.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number 1.5 is accepted as an argument, turned into text and refused only by the colour
// parser, while a missing argument fails earlier, in the conversion, and is named by its position.
TEST_F(ColorFunctionsTest, ParseAndHsla) {
  const std::pair<std::string, std::string> cases[] = {
      {"color.parse('#ff0000')", "#ff0000"},
      {"color.parse('nope')", "error: failed to parse nope as RgbaColor"},
      {"color.parse(1.5)", "error: failed to parse 1.5 as RgbaColor"},
      {"color.parse()",
       "error: bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"color.from_hsla(0, 1, 0.5)",
       "error: bad argument #4: error converting Lua nil to f64 (expected number or string "
       "coercible to number)"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

// The counts cover the edges: 0 gives an empty table, 1 gives the start colour, 2.9 is cut to 2,
// -1 fails the conversion and 1000001 is one above the limit. With three samples both ends are
// included and the middle, 127.5, shows as 7f. The last two rows show that the two names are
// separate functions with equal results.
TEST_F(ColorFunctionsTest, GradientSamples) {
  const std::string g = "{ colors = { '#000000', '#ffffff' } }";
  const std::pair<std::string, std::string> cases[] = {
      {"#color.gradient(" + g + ", 0)", "0"},
      {"color.gradient(" + g + ", 1)[1]", "#000000"},
      {"show(table.unpack(color.gradient(" + g + ", 2)))", "#000000 #ffffff"},
      {"#color.gradient(" + g + ", 2.9)", "2"},
      {"show(table.unpack(color.gradient(" + g + ", 3)))", "#000000 #7f7f7f #ffffff"},
      {"color.gradient(" + g + ", -1)",
       "error: bad argument #2: error converting Lua integer to usize (out of range)"},
      {"color.gradient(" + g + ", 1000001)", "error: gradient count 1000001 exceeds 1000000"},
      {"color.gradient({ colors = { 'red' }, segment_size = 3 }, 2)",
       "error: Gradient must either specify both segment_size and segment_smoothness, or neither"},
      {"corvane.gradient_colors(" + g + ", 3)[2] == color.gradient(" + g + ", 3)[2]", "true"},
      {"corvane.gradient_colors == color.gradient", "false"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

// The indexed table starts at 16, so the entries are counted with pairs: 16 to 255 makes 240. The
// call with (1, 2) shows that surplus arguments are accepted.
TEST_F(ColorFunctionsTest, DefaultPaletteAndBuiltinSchemes) {
  const std::pair<std::string, std::string> cases[] = {
      {"#color.get_default_colors().ansi, #color.get_default_colors(1, 2).brights", "8 8"},
      {"(function() local n, lo, hi = 0, 999, 0 for k in pairs(color.get_default_colors().indexed) do "
       "n = n + 1 lo = math.min(lo, k) hi = math.max(hi, k) end return n, lo, hi end)()",
       "240 16 255"},
      {"color.get_default_colors().tab_bar", "nil"},
      {"type(color.get_default_colors().foreground)", "string"},
      // Each call builds a new table: a change to one shows in no other.
      {"(function() local a, b = color.get_builtin_schemes(), corvane.get_builtin_color_schemes() "
       "a['0x96f'].background = 'x' return a ~= b, b['0x96f'].background, #b['0x96f'].ansi end)()",
       "true #262427 8"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(ColorFunctionsTest, SavedSchemeLoadsBack) {
  test_support::TempDir dir;
  const std::string file = (dir.path() / "mine.toml").string();
  // palette, p and m are Lua globals, so the expressions evaluated below can still read them. The
  // indexed keys 16 and 200 are far apart on purpose for the check that 17, which lies between
  // them, stays nil.
  ASSERT_EQ(run("palette = { foreground = '#102030', ansi = { '#000000', '#aa0000', '#00aa00', "
                "'#aaaa00', '#0000aa', '#aa00aa', '#00aaaa', '#aaaaaa' }, indexed = { [16] = '#ff8000', "
                "[200] = '#123456' } } "
                "color.save_scheme(palette, { name = 'Mine', author = 'me' }, '" + file + "') "
                "p, m = color.load_scheme('" + file + "')"),
            "");
  // Lua counts from 1, so ansi[8] is the last of the eight colours. Fields left out of the save
  // come back as nil, except aliases, which is an empty table.
  const std::pair<std::string, std::string> cases[] = {
      {"p.foreground, p.ansi[2], p.ansi[8], p.indexed[16], p.indexed[200]",
       "#102030 #aa0000 #aaaaaa #ff8000 #123456"},
      {"p.background, p.brights, p.indexed[17]", "nil nil nil"},
      {"m.name, m.author, m.origin_url, #m.aliases", "Mine me nil 0"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(ColorFunctionsTest, SchemeFileFailures) {
  test_support::TempDir dir;
  // The file is valid TOML with a colour in it, so the missing ansi list is what makes the load
  // fail.
  const std::string no_ansi = dir.file("no-ansi.toml", "[colors]\nforeground = '#ffffff'\n");
  const std::string missing = (dir.path() / "missing.toml").string();
  const std::pair<std::string, std::string> cases[] = {
      {"color.load_scheme('" + no_ansi + "')", "error: scheme is missing ANSI colors"},
      {"color.load_scheme('" + missing + "')", "error: No such file or directory"},
      {"color.save_scheme({}, {}, '" + dir.path().string() + "/no/such/dir/x.toml')",
       "error: writing toml to " + dir.path().string() +
           "/no/such/dir/x.toml: No such file or directory"},
      {"color.save_scheme(1, {}, 'x')",
       "error: bad argument #1: error converting Lua integer to config::color::Palette"},
  };
  for (const auto& [expression, expected] : cases) {
    // Only the beginning is compared, so an error may carry further text after the expected part.
    // A result shorter than expected still fails.
    EXPECT_EQ(eval(expression).substr(0, expected.size()), expected) << expression;
  }
}

// A save that cannot complete leaves the old file as it was: the new text
// is refused by a file-size limit smaller than it, so the write fails
// part way.
TEST_F(ColorFunctionsTest, FailedSaveKeepsTheOldFile) {
  test_support::TempDir dir;
  const std::string file = (dir.path() / "kept.toml").string();
  ASSERT_EQ(eval("color.save_scheme({ foreground = '#010203' }, { name = 'x' }, '" + file + "')"), "");
  const std::string before = read(file);
  // Guards the later comparison: if the first save had written nothing, before and after could
  // match as two empty texts.
  ASSERT_NE(before.find("#010203"), std::string::npos);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Has to come before the limit is lowered. Exceeding the limit raises SIGXFSZ, whose default
  // action ends the process; with the signal ignored, the write returns an error that the save can
  // report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit changes, so the process may raise it again afterwards. Sixteen bytes is
  // too little for the new scheme but enough for a write to begin.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string failed = eval("color.save_scheme({ foreground = '#ffffff' }, {}, '" + file + "')");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler apply to the whole process, so both are put back before the
  // expectations, whose own output could otherwise hit the limit.
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(failed, "error: writing toml to " + file + ": File too large");
  EXPECT_EQ(read(file), before);
  // Nothing but the kept file is left in the directory.
  std::size_t entries = 0;
  // Counts whatever the failed save may have left beside the target, such as a partly written
  // file; one entry means only kept.toml remains.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

// Registering again must fill the existing table and not replace it, so extra survives next to
// parse. The second half overwrites corvane.color with a number, after which registration has to
// refuse and name the type it found. That step comes last because the module's functions can no
// longer be reached through that name.
TEST_F(ColorFunctionsTest, RegistrationIntoExistingEntries) {
  ASSERT_EQ(run("corvane.color.extra = 7"), "");
  ASSERT_TRUE(register_module(L));
  EXPECT_EQ(eval("corvane.color.extra, type(corvane.color.parse)"), "7 function");
  ASSERT_EQ(run("corvane.color = 3"), "");
  auto failed = register_module(L);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(),
            "cannot register module corvane.color as it is already set to a value of type integer");
}

}  // namespace
}  // namespace lua_api::color_funcs
