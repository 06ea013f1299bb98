// MuxPane over real local panes in a headless multiplexer: each method's
// results, its errors once the pane is gone, and its argument failures.

#include "lua-api/mux/mux-pane.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lua-api/mux/tests/mux-lua-fixture.h"
#include "test-support/scoped-environment.h"
#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace lua_api::testing {
namespace {

// Runs real programs in headless panes and compares what Lua reads through the global `pane` with
// what the program printed or what the multiplexer itself reports. Tests follow one order: start a
// program, wait until its marker is on the screen, bind the global, then evaluate Lua. The wait
// matters because output arrives asynchronously through the event loop; reading earlier could see
// a half-filled screen. Panes left over are removed by the base fixture's TearDown.
class MuxPaneTest : public MuxLuaFixture {
 protected:
  // A pane whose program prints `format` (printf's) and then `marker`, and
  // keeps running; waits for the marker.
  std::shared_ptr<mux::LocalPane> printing(const std::string& format, const std::string& marker,
                                           mux::TerminalSize size = {24, 80, 0, 0, 96}) {
    // The format lands inside single quotes in a shell command, so it must not contain a single
    // quote, and a percent sign would be read by printf. The exec replaces the shell with sleep,
    // so the terminal stays open and no prompt is added to the screen.
    auto pane = spawn({"/bin/sh", "-c", "printf '" + format + "'; exec sleep 1000"}, size);
    // The marker should be the last text the format prints: once it is visible, everything before
    // it has been processed too.
    EXPECT_TRUE(pane && screen_shows(*pane, marker)) << (pane ? screen_text(*pane) : "no pane");
    // Each call points the global `pane` at the newest pane, so a test that starts a second one
    // loses the first from Lua's view.
    if (pane) set_pane_global(pane->pane_id());
    return pane;
  }
  // Includes the "error: " prefix that eval puts before a failure, so the result compares directly
  // with eval's return value.
  std::string gone(mux::PaneId id) { return "error: no such pane " + std::to_string(id); }
};

TEST_F(MuxPaneTest, PlacesAndTitleOfALivePane) {
  auto pane = spawn_shell();
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  // The tab and window ids come from the multiplexer's own lookup, giving the Lua results
  // something independent to match.
  auto location = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(location);
  EXPECT_EQ(eval("return pane:tab():tab_id()"), std::to_string(location->tab_id));
  EXPECT_EQ(eval("return pane:window():window_id()"), std::to_string(location->window_id));
  // Every tab() call returns a fresh handle, so two handles for the same tab are not equal;
  // compare tab_id() instead.
  EXPECT_EQ(eval("return pane:tab() == pane:tab()"), "false");
  EXPECT_EQ(eval("return pane:get_title()"), pane->get_title());
  EXPECT_EQ(eval("return pane:get_domain_name()"), "local");
  EXPECT_EQ(eval("return pane:get_tty_name()"), pane->tty_name().value_or("none"));
  EXPECT_EQ(eval("return pane:get_tty_name():sub(1, 9)"), "/dev/pts/");
}

// A handle holds just an id, so it outlives its pane. Afterwards tab() and window() answer nil,
// pane_id() and mux_pane() still work, and the other methods listed fail with the id in the
// message.
TEST_F(MuxPaneTest, AGonePaneKeepsItsIdAndFailsTheRest) {
  auto pane = spawn_shell();
  ASSERT_TRUE(pane);
  const mux::PaneId id = pane->pane_id();
  set_pane_global(id);
  // The pane is removed, the work queued by that is run, and then the test's own reference is
  // dropped, so nothing in this test keeps the pane alive when Lua asks for it.
  mux_->remove_pane(id);
  drain();
  pane.reset();
  const std::pair<std::string, std::string> cases[] = {
      {"return pane:pane_id()", std::to_string(id)},
      {"return pane:mux_pane():pane_id()", std::to_string(id)},
      {"return pane:tab()", "nil"},
      {"return pane:window()", "nil"},
      {"return pane:get_title()", gone(id)},
      {"return pane:get_lines_as_text()", gone(id)},
      {"return pane:get_semantic_zones()", gone(id)},
      {"return pane:get_semantic_zone_at(0, 0)", gone(id)},
      {"return pane:get_text_from_region(0, 0, 1, 1)", gone(id)},
      {"return pane:send_text('x')", gone(id)},
      {"return pane:get_metadata()", gone(id)},
      {"return pane:get_domain_name()", gone(id)},
      {"return pane:get_tty_name()", gone(id)},
      {"return pane:activate()", gone(id)},
      // Arguments are converted before the lookup, except the zone type.
      {"return pane:send_text({})",
       "error: bad argument #2 to `MuxPane.send_text`: error converting Lua table to String "
       "(expected string or number)"},
      {"return pane:get_semantic_zones(5)", gone(id)},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

// Trailing spaces go, and a run of blank rows shrinks to one line feed: "one", two blank rows and
// "two" give "one\ntwo", and two blank rows at the top leave a single leading line feed. The count
// is taken from the bottom of the 24-row screen, so with "x" on the top row a count of 1 sees just
// a blank row, while 1000 is cut to what exists.
TEST_F(MuxPaneTest, LinesAsTextTrimBlankRowsAndEndAtTheScreenBottom) {
  struct Case {
    std::string format;
    std::string marker;
    std::string code;
    std::string expected;
  };
  const Case cases[] = {
      {"abc   \\r\\nde\\r\\nEND", "END", "return pane:get_lines_as_text()", "abc\nde\nEND"},
      {"one\\r\\n\\r\\n\\r\\ntwo", "two", "return pane:get_lines_as_text()", "one\ntwo"},
      {"\\r\\n\\r\\n  hello", "hello", "return pane:get_lines_as_text()", "\n  hello"},
      {"x", "x", "return pane:get_lines_as_text(0)", ""},
      {"x", "x", "return pane:get_lines_as_text(1)", ""},
      {"x", "x", "return pane:get_lines_as_text(1000)", "x"},
      {"x", "x", "return pane:get_lines_as_text(2^70)",
       "error: bad argument #2 to `MuxPane.get_lines_as_text`: error converting Lua number to "
       "usize (out of range)"},
      {"x", "x", "return pane:get_lines_as_text(-1)",
       "error: bad argument #2 to `MuxPane.get_lines_as_text`: error converting Lua integer to "
       "usize (out of range)"},
      {"x", "x", "return pane:get_lines_as_text('two')",
       "error: bad argument #2 to `MuxPane.get_lines_as_text`: error converting Lua string to "
       "usize (expected number or string coercible to number)"},
  };
  for (const Case& c : cases) {
    auto pane = printing(c.format, c.marker);
    ASSERT_TRUE(pane);
    EXPECT_EQ(eval(c.code), c.expected) << c.format << " / " << c.code;
    // Every case starts its own program, so its pane is removed here and not left running until
    // TearDown.
    mux_->remove_pane(pane->pane_id());
  }
}

// The shell prints "prompt> " with a trailing space; the expected text lacks it because row ends
// are trimmed.
TEST_F(MuxPaneTest, FreshPromptIsTheWholeText) {
  auto pane = spawn_shell();
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  EXPECT_EQ(eval("return pane:get_lines_as_text()"), "prompt>");
  EXPECT_EQ(eval("return pane:get_logical_lines_as_text()"), "prompt>");
}

TEST_F(MuxPaneTest, ScrolledOutputReachesIntoTheScrollback) {
  // 30 numbered lines on a 10-row screen: the screen shows 21 to 30.
  auto pane = spawn({"/bin/sh", "-c", "seq 1 30; printf END; exec sleep 1000"}, {10, 20, 0, 0, 96});
  ASSERT_TRUE(pane && screen_shows(*pane, "END"));
  set_pane_global(pane->pane_id());
  // Rows count from 0 at the oldest line: the numbers 1 to 30 take rows 0 to 29 and END takes row
  // 30. Ten visible rows therefore start at row 21, which holds the number 22.
  EXPECT_EQ(eval("return pane:get_dimensions().physical_top"), "21");
  EXPECT_EQ(eval("return pane:get_lines_as_text(2)"), "30\nEND");
  // gsub's second result is the number of replacements, so this counts line feeds: 12 rows are
  // joined by 11. Two of the 12 rows lie above the screen, which is why the text starts at 20.
  EXPECT_EQ(eval("return select(2, pane:get_lines_as_text(12):gsub('\\n', ''))"), "11");
  EXPECT_EQ(eval("return pane:get_lines_as_text(12):sub(1, 6)"), "20\n21\n");
}

TEST_F(MuxPaneTest, WrappedRowIsTwoLinesOrOneLogicalLine) {
  // Fifteen characters on a 10-column screen fill row 0 and wrap "abcde" onto row 1, so END is on
  // row 2.
  auto pane = printing("0123456789abcde\\r\\nEND", "END", {5, 10, 0, 0, 96});
  ASSERT_TRUE(pane);
  EXPECT_EQ(eval("return pane:get_lines_as_text()"), "0123456789\nabcde\nEND");
  EXPECT_EQ(eval("return pane:get_logical_lines_as_text()"), "0123456789abcde\nEND");
  // The region across the wrap joins without a line feed.
  EXPECT_EQ(eval("return pane:get_text_from_region(7, 0, 2, 1)"), "789abc");
  // Region arguments are start x, start y, end x, end y, with the end column included. Here the
  // start lies after the end and the two are swapped, giving columns 2 to 5. The next region
  // crosses a real line break, so a line feed separates "de" from "EN".
  EXPECT_EQ(eval("return pane:get_text_from_region(5, 0, 2, 0)"), "2345");
  EXPECT_EQ(eval("return pane:get_text_from_region(3, 1, 1, 2)"), "de\nEN");
}

TEST_F(MuxPaneTest, LinesAsEscapesKeepColoursAndEndEachRowWithCrLf) {
  // Written for the built-in description, whatever this process's terminal
  // says: colours stay even where its environment turns them off.
  test_support::ScopedEnvironment environment;
  // Set before anything is rendered, so that a renderer consulting this process's environment
  // would drop the colours and fail the test.
  environment.set("NO_COLOR", "1");
  environment.set("TERM", "dumb");
  auto pane = printing("plain \\033[31mred\\033[0m\\r\\nEND", "END", {4, 20, 0, 0, 96});
  ASSERT_TRUE(pane);
  lua_support::StackGuard guard(L());
  ASSERT_TRUE(test_support::run_lua_chunk(L(), "return pane:get_lines_as_escapes()", 1));
  const std::string escapes = lua_tostring(L(), -1);
  EXPECT_TRUE(escapes.starts_with("plain ")) << escapes;
  EXPECT_NE(escapes.find("\x1b[31mred"), std::string::npos) << escapes;
  // The screen has 4 rows and two of them hold text; blank rows are terminated as well, so the
  // count equals the screen height.
  std::size_t rows = 0;
  for (auto at = escapes.find("\r\n"); at != std::string::npos; at = escapes.find("\r\n", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 4u) << escapes;
  // No rows: only the closing reset, which a default pen does not need.
  EXPECT_EQ(eval("return pane:get_lines_as_escapes(0)"), "");
}

// A prompt, the typed command and its output, as shell integration marks them.
constexpr const char* kZonedScreen =
    "\\033]133;A\\007$ \\033]133;B\\007echo hi\\033]133;C\\007\\r\\nhi\\r\\n"
    "\\033]133;A\\007$ \\033]133;B\\007END";

// The marks A, B and C start a prompt, the typed input and the output. The screen becomes "$ echo
// hi" on row 0, "hi" on row 1 and "$ END" on row 2. The first prompt covers columns 0 to 1 of row
// 0, so x 2 on that row is already Input. Positions left of the screen are argument errors,
// whereas a row that does not exist or a column past the text gives nil.
TEST_F(MuxPaneTest, SemanticZonesListFilterAndLocate) {
  auto pane = printing(kZonedScreen, "END");
  ASSERT_TRUE(pane);
  // The total is read from the pane itself, so the Lua list is checked against it without fixing
  // how the terminal divides the screen beyond a minimum of four zones.
  auto zones = pane->get_semantic_zones();
  ASSERT_TRUE(zones && zones->size() >= 4) << (zones ? zones->size() : 0);
  const std::pair<std::string, std::string> cases[] = {
      {"local z = pane:get_semantic_zones()[1] return z.semantic_type .. ' ' .. z.start_y .. ' ' "
       ".. z.start_x .. ' ' .. z.end_y .. ' ' .. z.end_x",
       "Prompt 0 0 0 1"},
      {"return #pane:get_semantic_zones()", std::to_string(zones->size())},
      {"for _, z in ipairs(pane:get_semantic_zones('Prompt')) do if z.semantic_type ~= 'Prompt' "
       "then return 'mixed' end end return #pane:get_semantic_zones('Prompt')",
       "2"},
      {"return #pane:get_semantic_zones(nil)", std::to_string(zones->size())},
      {"return pane:get_semantic_zone_at(1, 0).semantic_type", "Prompt"},
      {"return pane:get_semantic_zone_at(2, 0).semantic_type", "Input"},
      {"return pane:get_semantic_zone_at(0, 1).semantic_type", "Output"},
      {"return pane:get_semantic_zone_at(0, -5)", "nil"},
      {"return pane:get_semantic_zone_at(70, 2)", "nil"},
      {"local z = pane:get_semantic_zones('Input')[1] return pane:get_text_from_semantic_zone(z)",
       "echo hi"},
      {"local z = pane:get_semantic_zones('Output')[1] return "
       "pane:get_text_from_semantic_zone(z) == pane:get_text_from_region(z.start_x, z.start_y, "
       "z.end_x, z.end_y)",
       "true"},
      {"return pane:get_semantic_zones('Nope')",
       "error: bad argument #2 to `MuxPane.get_semantic_zones`: error converting Lua string to "
       "Option<SemanticType>"},
      {"return pane:get_text_from_semantic_zone({start_y = 0, start_x = 0, end_y = 0})",
       "error: bad argument #2 to `MuxPane.get_text_from_semantic_zone`: error converting Lua "
       "table to corvane_term::SemanticZone"},
      {"return pane:get_text_from_semantic_zone()",
       "error: bad argument #2 to `MuxPane.get_text_from_semantic_zone`: error converting Lua "
       "nil to corvane_term::SemanticZone"},
      {"return pane:get_semantic_zone_at(-1, 0)",
       "error: bad argument #2 to `MuxPane.get_semantic_zone_at`: error converting Lua integer "
       "to usize (out of range)"},
  };
  for (const auto& [code, expected] : cases) {
    const std::string got = eval(code);
    // Argument errors are compared by their beginning, because some of them may carry further
    // detail after the listed text; other results must match exactly.
    if (expected.starts_with("error: bad argument")) {
      EXPECT_TRUE(got.starts_with(expected)) << code << "\n" << got;
    } else {
      EXPECT_EQ(got, expected) << code;
    }
  }
}

TEST_F(MuxPaneTest, InjectedOutputShowsInThePaneAndNeverReachesTheProgram) {
  // The program blocks in read, so anything that reached its input would show up in the "got:"
  // line.
  auto pane =
      spawn({"/bin/sh", "-c", "printf READY; read line; echo \"got:$line\"; exec sleep 1000"});
  ASSERT_TRUE(pane && screen_shows(*pane, "READY"));
  set_pane_global(pane->pane_id());
  // Lua's \027 is a decimal escape for ESC. The injected text ends in an unfinished control
  // sequence on purpose, for the check with 'K' below.
  EXPECT_EQ(eval("return pane:inject_output('\\027[31mRED\\027[0m\\027[')"), "nil");
  ASSERT_TRUE(screen_shows(*pane, "READYRED"));
  // The range is half-open, so {0, 1} is row 0 alone. READY fills columns 0 to 4, which puts the
  // red R in column 5.
  auto [first, lines] = pane->get_lines({0, 1});
  ASSERT_EQ(lines.size(), 1u);
  auto cell = lines[0].get_cell(5);
  ASSERT_TRUE(cell && cell->str() == "R");
  EXPECT_EQ(cell->attrs().foreground(), cell::ColorAttribute::palette(1));
  // The cut sequence at the end is dropped, not joined with later text.
  EXPECT_EQ(eval("return pane:inject_output('K')"), "nil");
  // If the dangling sequence had been kept, 'K' would have completed it as an erase-in-line
  // command and no K would appear.
  ASSERT_TRUE(screen_shows(*pane, "READYREDK"));
  // The carriage return acts as the Enter key: the terminal turns it into a line feed and read
  // returns.
  EXPECT_EQ(eval("return pane:send_text('typed\\r')"), "nil");
  ASSERT_TRUE(screen_shows(*pane, "got:typed"));
  // Checked only after "got:typed" is visible, when the program has read its line; before that,
  // the absence of RED would prove nothing.
  EXPECT_EQ(screen_text(*pane).find("got:RED"), std::string::npos);
}

// The program shows the bytes it receives as hex. It waits for exactly 27: one for the typed 'a',
// and 13 for each paste, made of a 6-byte start marker, the letter and a 6-byte end marker.
// Changing the texts sent means changing that count, or head never finishes and DONE never shows.
TEST_F(MuxPaneTest, TypedTextGoesUnchangedWhilePastesGetTheBracketMarkers) {
  auto pane = spawn({"/bin/sh", "-c",
                     "stty raw -echo; printf '\\033[?2004hREADY'; head -c 27 | od -An -tx1 | "
                     "tr -d '\\n'; printf DONE; exec sleep 1000"});
  // Raw mode without echo is set first, so input is neither held until a line end nor copied to
  // the screen, and bracketed paste is switched on before READY. Sending earlier could miss either
  // setting.
  ASSERT_TRUE(pane && screen_shows(*pane, "READY"));
  set_pane_global(pane->pane_id());
  EXPECT_EQ(eval("pane:send_text('a') pane:send_paste('b') pane:paste('c') return 'sent'"), "sent");
  ASSERT_TRUE(screen_shows(*pane, "DONE")) << screen_text(*pane);
  // The dump takes 27 times 3, that is 81 columns, on an 80-column screen, so it wraps. The
  // logical text joins the rows again; plain lines would break the match.
  EXPECT_NE(eval("return pane:get_logical_lines_as_text()")
                .find(" 61 1b 5b 32 30 30 7e 62 1b 5b 32 30 31 7e 1b 5b 32 30 30 "
                      "7e 63 1b 5b 32 30 31 7e"),
            std::string::npos)
      << eval("return pane:get_logical_lines_as_text()");
  EXPECT_EQ(eval("return pane:send_text(true)"),
            "error: bad argument #2 to `MuxPane.send_text`: error converting Lua boolean to "
            "String (expected string or number)");
  EXPECT_EQ(eval("return pane:paste()"),
            "error: bad argument #2 to `MuxPane.paste`: error converting Lua nil to String "
            "(expected string or number)");
}

TEST_F(MuxPaneTest, ProgramStateReads) {
  // User variable values travel base64-encoded, and an empty value still counts as a variable. The
  // progress sequence carries state 1 and the value 40, read back as Percentage.
  auto pane = printing(
      "\\033]1337;SetUserVar=session=YWJj\\007\\033]1337;SetUserVar=empty=\\007"
      "\\033]9;4;1;40\\033\\\\READY",
      "READY");
  ASSERT_TRUE(pane);
  std::string located = test_support::command_output("sh -c 'command -v sleep'").value_or("");
  while (!located.empty() && located.back() == '\n') located.pop_back();
  ASSERT_FALSE(located.empty());
  // Symbolic links are resolved because the path is compared with the executable reported for the
  // running process.
  const std::string sleep_path = std::filesystem::canonical(located).string();
  // READY is printed by the shell before it execs sleep, so the marker alone does not show that
  // sleep is in the foreground. FetchNow asks for a fresh answer on each turn of the wait.
  ASSERT_TRUE(run_until(
      [&] { return pane->get_foreground_process_name(mux::CachePolicy::FetchNow) == sleep_path; }));
  // Lua lists start at 1, so argv[2] is sleep's first argument. The cursor stands at x 5 because
  // READY fills columns 0 to 4.
  const std::pair<std::string, std::string> cases[] = {
      {"return pane:get_user_vars().session", "abc"},
      {"return pane:get_user_vars().empty", ""},
      {"local n = 0 for _ in pairs(pane:get_user_vars()) do n = n + 1 end return n", "2"},
      {"return pane:get_progress().Percentage", "40"},
      {"return pane:get_foreground_process_name()", sleep_path},
      {"return pane:get_foreground_process_info().executable", sleep_path},
      {"return pane:get_foreground_process_info().name", "sleep"},
      {"return pane:get_foreground_process_info().argv[2]", "1000"},
      {"return pane:get_metadata().password_input", "false"},
      {"return pane:is_alt_screen_active()", "false"},
      {"return type(pane:has_unseen_output())", "boolean"},
      {"return pane:get_dimensions().cols", "80"},
      {"return pane:get_dimensions().viewport_rows", "24"},
      {"return pane:get_dimensions().reverse_video", "false"},
      {"local c = pane:get_cursor_position() return c.x .. ' ' .. c.y .. ' ' .. c.shape .. ' ' .. "
       "c.visibility",
       "5 0 Default Visible"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

TEST_F(MuxPaneTest, ProgressAndScreenFlagsFollowTheProgram) {
  auto pane = printing("READY", "READY");
  ASSERT_TRUE(pane);
  EXPECT_EQ(eval("return pane:get_progress()"), "None");
  // Plain output is one Output zone; no prompts gives an empty table, not nil.
  EXPECT_EQ(eval("return pane:get_semantic_zones()[1].semantic_type"), "Output");
  // The type and the length are joined into one string, so "table0" confirms both a table and no
  // entries.
  EXPECT_EQ(eval("local z = pane:get_semantic_zones('Prompt') return type(z) .. #z"), "table0");
  // printing() rebinds the global, so the reads below concern this second pane, which reports
  // progress without a value and switches to the alternate screen.
  auto later = printing("\\033]9;4;3\\033\\\\\\033[?1049hALT", "ALT");
  ASSERT_TRUE(later);
  EXPECT_EQ(eval("return pane:get_progress()"), "Indeterminate");
  EXPECT_EQ(eval("return pane:is_alt_screen_active()"), "true");
}

TEST_F(MuxPaneTest, PasswordPromptShowsInTheMetadata) {
  // Only echo is turned off, as a program asking for a password does; line input stays on.
  auto pane = spawn({"/bin/sh", "-c", "stty -echo; printf READY; exec sleep 1000"});
  ASSERT_TRUE(pane && screen_shows(*pane, "READY"));
  set_pane_global(pane->pane_id());
  // Polled through Lua itself, so the loop keeps turning until the metadata reflects the
  // terminal's state.
  ASSERT_TRUE(
      run_until([&] { return eval("return pane:get_metadata().password_input") == "true"; }));
}

TEST_F(MuxPaneTest, WorkingDirectoryIsAUrl) {
  test_support::TempDir dir;
  // The space and the '#' have to be escaped in a URL, as %20 and %23, while file_path must give
  // them back unescaped. The temporary directory is made canonical so that a symbolic link in its
  // path cannot make the comparison fail.
  const std::filesystem::path place = std::filesystem::canonical(dir.path()) / "my dir#1";
  std::filesystem::create_directory(place);
  auto pane =
      spawn({"/bin/sh", "-c", "printf READY; exec sleep 1000"}, {24, 80, 0, 0, 96}, place.string());
  ASSERT_TRUE(pane && screen_shows(*pane, "READY"));
  set_pane_global(pane->pane_id());
  // The URL names a directory, so its path ends in a slash even though the directory was given
  // without one.
  const std::string path = place.string() + "/";
  const std::pair<std::string, std::string> cases[] = {
      {"return getmetatable(pane:get_current_working_dir())", "false"},
      {"return pane:get_current_working_dir().scheme", "file"},
      {"return pane:get_current_working_dir().host", "nil"},
      {"return pane:get_current_working_dir().file_path", path},
      {"return tostring(pane:get_current_working_dir()):sub(-14)", "/my%20dir%231/"},
      {"return pane:get_current_working_dir().nope",
       "error: attempt to get an unknown field 'nope'"},
  };
  for (const auto& [code, expected] : cases) {
    const std::string got = eval(code);
    if (expected.starts_with("error:")) {
      // substr(7) drops "error: " from the expected text. The rest may stand anywhere in the
      // message, since Lua can put a source position in front of it.
      EXPECT_TRUE(got.starts_with("error: ") && got.find(expected.substr(7)) != std::string::npos)
          << code << "\n"
          << got;
    } else {
      EXPECT_EQ(got, expected) << code;
    }
  }
}

TEST_F(MuxPaneTest, DomainNameIsEmptyForAnUnregisteredDomain) {
  // This domain is never added to the multiplexer. Its pane can be found, but its domain cannot be
  // looked up there, and the method answers with an empty string, not an error.
  auto other = std::make_shared<mux::LocalDomain>("elsewhere");
  errors::Result<std::shared_ptr<mux::Tab>> tab = nullptr;
  {
    // The builder lives until the tab has been spawned into its window and ends with the block,
    // before drain() runs the queued work; the fixture's spawn() uses the same order.
    auto builder = mux_->new_empty_window();
    auto command = pty::CommandBuilder::from_argv({"/bin/sh", "-c", "exec sleep 1000"});
    tab =
        run(other->spawn({24, 80, 0, 0, 96}, std::move(command), std::nullopt, builder.window_id));
  }
  drain();
  ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  set_pane_global((*tab)->get_active_pane()->pane_id());
  EXPECT_EQ(eval("return pane:get_domain_name()"), "");
}

TEST_F(MuxPaneTest, ActivateSelectsTheTabAndThePane) {
  auto first = spawn_shell();
  ASSERT_TRUE(first);
  const auto location = mux_->resolve_pane_id(first->pane_id());
  ASSERT_TRUE(location);
  auto command = pty::CommandBuilder::from_argv({"/bin/sh", "-c", "exec sleep 1000"});
  // Spawned straight into the first pane's window, since the fixture's spawn() would open a new
  // window and leave no second tab to switch between.
  auto second =
      run(local_->spawn({24, 80, 0, 0, 96}, std::move(command), std::nullopt, location->window_id));
  drain();
  ASSERT_TRUE(second.has_value());
  // Looks the window up on every call, so it reports the index at that moment, before and after
  // activate().
  auto active_index = [&] {
    return mux_->get_window(location->window_id).value()->get_active_idx();
  };
  // Makes the second tab active first; otherwise index 0 could already be selected and activate()
  // would have nothing to change.
  mux_->get_window_mut(location->window_id).value()->save_and_then_set_active(1);
  ASSERT_EQ(active_index(), 1u);
  set_pane_global(first->pane_id());
  EXPECT_EQ(eval("return pane:activate()"), "nil");
  EXPECT_EQ(active_index(), 0u);
  EXPECT_EQ(mux_->get_tab(location->tab_id)->get_active_pane()->pane_id(), first->pane_id());

  // A pane filed without a tab has nowhere to be activated.
  auto loose = spawn({"/bin/sh", "-c", "exec sleep 1000"});
  ASSERT_TRUE(loose);
  const auto loose_place = mux_->resolve_pane_id(loose->pane_id());
  ASSERT_TRUE(loose_place);
  // Takes the pane out of its tab only, without removing it from the multiplexer as remove_pane on
  // mux_ would. activate() then fails as for an unknown pane, and tab() gives nil.
  mux_->get_tab(loose_place->tab_id)->remove_pane(loose->pane_id());
  // Bound under its own name, so `pane` keeps referring to the first one.
  set_pane_global(loose->pane_id(), "loose");
  EXPECT_EQ(eval("return loose:activate()"),
            "error: no such pane " + std::to_string(loose->pane_id()));
  EXPECT_EQ(eval("return loose:tab()"), "nil");
}

}  // namespace
}  // namespace lua_api::testing
