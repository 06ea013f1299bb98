// The operations of a local pane driven exactly: dimensions and cursor,
// resizing, password input, the title rule, writing, the process states and
// their exit messages, the closing rule with its hook, and the pane's
// behaviour in tmux control mode.

#include <gtest/gtest.h>

#include <termios.h>

#include "lua-support/events.h"
#include "lua-support/lua-state.h"
#include "lua-support/main-thread.h"
#include "mux/local/control-handler.h"
#include "mux/local/local-options.h"
#include "mux/local/tests/pane-harness.h"
#include "mux/tests/mux-fixture.h"
#include "mux/tmux/tmux-domain.h"
#include "test-support/background-process.h"
#include "test-support/capture-logger.h"

namespace mux::testing {
namespace {

using Kind = input_types::KeyCode::Kind;
using input_types::KeyCode;
using input_types::Modifiers;

// Drives a LocalPane through PaneHarness, which stands in for the program: feed supplies its
// output, read_input returns what the pane sent to it, and finish delivers its exit status. Work
// that the pane passes to the main thread takes effect when the loop turns, so tests call drain or
// run_until before they look at the result. The options and the Lua context are shared by the
// process, so each test sets what it depends on. The derived fixtures add a table of exits and a
// Lua hook for closing.
class LocalPaneTest : public MuxFixture {
 protected:
  void SetUp() override {
    MuxFixture::SetUp();
    // The Lua context is handed over to the main thread, and here the test's thread plays that
    // part.
    lua_support::mark_lua_main_thread();
  }
  void TearDown() override {
    // The source is global; left in place, it would carry one test's options into the next.
    set_local_options_source({});
    MuxFixture::TearDown();
  }
  // The harness's pane, filed so that injected text reaches it.
  std::unique_ptr<PaneHarness> filed(TerminalSize size = TerminalSize{24, 80, 0, 0, 96},
                                     std::optional<std::uint32_t> pid = std::nullopt) {
    auto harness = std::make_unique<PaneHarness>(size, pid);
    // Without an entry in the registry the pane could not be found by its id.
    EXPECT_TRUE(mux_->add_pane(harness->pane).has_value());
    return harness;
  }
  // A line feed follows each row, so a text that wraps onto a second row is not found by a search
  // for the whole of it.
  static std::string screen(const LocalPane& pane) {
    std::string out;
    for (const auto& row : pane.with_terminal([](term::Terminal& t) { return t.visible_text(); })) {
      out += row + "\n";
    }
    return out;
  }
  static std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    // The search resumes one character further on, so overlapping matches count too: "aa" occurs
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  void set_exit(config::ExitBehavior behavior,
                config::ExitBehaviorMessaging messaging = config::ExitBehaviorMessaging::Verbose,
                std::vector<std::uint32_t> clean = {}) {
    // The behaviour belongs to the registry's options and the messaging and clean codes to the
    // local ones, so both sets are written. The first starts from its defaults, the second from
    // the values in force.
    MuxOptions options;
    options.exit_behavior = behavior;
    set_options(options);
    LocalOptions local = current_local_options();
    local.exit_behavior_messaging = messaging;
    local.clean_exit_codes = std::move(clean);
    // The function keeps its own copy, since it is called after this method has returned.
    set_local_options_source([local] { return local; });
  }
  // Turns the loop until the pane's exit has been processed (a message is
  // on screen or the pane is dead).
  bool settles(PaneHarness& h, std::string_view message) {
    return run_until([&] {
      // Asking is what makes the pane notice the exit, so it comes before the look at the screen
      // and is repeated on each turn.
      bool dead = h.pane->is_dead();
      return dead || screen(*h.pane).find(message) != std::string::npos;
    });
  }
};

TEST_F(LocalPaneTest, DimensionsAndCursorCountFromTheOldestKeptLine) {
  auto h = filed({5, 20, 0, 0, 96});
  for (int i = 0; i < 12; ++i) h->feed("line\r\n");
  // An unfinished thirteenth line: the cursor stays on the bottom row at column 2, with five rows
  // in view and eight above them.
  h->feed("ab");
  const RenderableDimensions d = h->pane->get_dimensions();
  EXPECT_EQ(d.cols, 20u);
  EXPECT_EQ(d.viewport_rows, 5u);
  // Four line feeds reach the bottom row, eight more scroll.
  EXPECT_EQ(d.scrollback_rows, 13u);
  EXPECT_EQ(d.physical_top, d.scrollback_top + 8);
  const StableCursorPosition cursor = h->pane->get_cursor_position();
  EXPECT_EQ(cursor.x, 2u);
  // The row is a stable one, counted through the scrollback: the top of the view plus 4 is the
  // last of five rows.
  EXPECT_EQ(cursor.y, d.physical_top + 4);
  EXPECT_EQ(cursor.visibility, surface::CursorVisibility::Visible);
}

TEST_F(LocalPaneTest, AResizeBeyondTheBoundsOrSixteenBitsChangesNothing) {
  auto h = filed({24, 80, 0, 0, 96});
  struct Case {
    TerminalSize size;
    const char* error;
  };
  // The first size has 65536 in its third field, one more than sixteen bits hold; the second has
  // it as the columns, where the limit of 4096 is reported instead.
  for (const Case& c :
       {Case{{24, 80, 65536, 0, 96}, "out of range integral type conversion attempted"},
        Case{{24, 65536, 0, 0, 96},
             "a terminal of 24 rows and 65536 columns is larger than the limit of "
             "2048 rows and 4096 columns"}}) {
    auto failed = h->pane->resize(c.size);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), c.error);
    EXPECT_EQ(h->pane->get_dimensions().cols, 80u);
    EXPECT_EQ(h->pane->tty_name().has_value(), true);
  }

  // A valid size after the two refusals shows that they left the pane able to resize.
  ASSERT_TRUE(h->pane->resize({30, 100, 1000, 600, 96}));
  EXPECT_EQ(h->pane->get_dimensions().cols, 100u);
  EXPECT_EQ(h->pane->get_dimensions().viewport_rows, 30u);
}

TEST_F(LocalPaneTest, PasswordInputIsCanonicalModeWithoutEcho) {
  auto h = filed();
  struct Case {
    tcflag_t set;
    tcflag_t clear;
    bool password;
  };
  // Of the four combinations of the two flags, line editing on with echo off is the one that
  // counts as a password prompt. Raw mode without echo, as full-screen programs use it, does not.
  for (const Case& c : {Case{0, ICANON | ECHO, false}, Case{ICANON, ECHO, true},
                        Case{ICANON | ECHO, 0, false}, Case{ECHO, ICANON, false}}) {
    h->set_slave_modes(c.set, c.clear);
    // The modes are read again once the program's output (its prompt) is applied.
    h->feed("Password: ");
    const dynamic_value::Value metadata = h->pane->get_metadata();
    const auto* value = metadata.as_object()->get_by_str("password_input");
    // as_bool gives an optional, so this checks that the entry is a boolean, whether true or
    // false; its value is compared below.
    ASSERT_TRUE(value && value->as_bool());
    EXPECT_EQ(*value->as_bool(), c.password) << c.set << " " << c.clear;
    EXPECT_EQ(h->pane->password_input(), c.password) << c.set << " " << c.clear;
  }
}

TEST_F(LocalPaneTest, TitlesSetByTheProgramWinExceptTheInitialOne) {
  auto h = filed();
  // No program in the foreground: the initial title, the product's name, stands.
  EXPECT_EQ(h->pane->get_title(), "tondrel-tty");
  // A program that sets the initial title's own text is treated as if it had set none, and the
  // result looks the same either way.
  h->feed("\x1b]2;tondrel-tty\x1b\\");
  EXPECT_EQ(h->pane->get_title(), "tondrel-tty");
  h->feed("\x1b]2;editing\x1b\\");
  EXPECT_EQ(h->pane->get_title(), "editing");
  // OSC 1 sets the icon title, which takes precedence over the window title that OSC 2 set before.
  h->feed("\x1b]1;icon\x1b\\");
  EXPECT_EQ(h->pane->get_title(), "icon");
}

TEST_F(LocalPaneTest, TextAndKeysReachTheProgram) {
  auto h = filed();
  ASSERT_TRUE(h->pane->write_input("ls -l\r"));
  EXPECT_EQ(h->read_input(), "ls -l\r");
  ASSERT_TRUE(h->pane->key_down(KeyCode::Char(U'x'), Modifiers::NONE));
  EXPECT_EQ(h->read_input(), "x");
  ASSERT_TRUE(h->pane->send_paste("a\nb"));
  // A paste sends the line feed as a carriage return, the byte that the Enter key would send.
  EXPECT_EQ(h->read_input(), "a\rb");
  {
    auto input = h->pane->writer();
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->write_all("raw"));
  }
  EXPECT_EQ(h->read_input(), "raw");
}

TEST_F(LocalPaneTest, UnseenOutputUserVariablesAndErasing) {
  auto h = filed({5, 20, 0, 0, 96});
  EXPECT_FALSE(h->pane->has_unseen_output());
  // Losing the focus is not output in itself; the mark appears with the first output after it and
  // goes when the focus returns.
  h->pane->focus_changed(false);
  EXPECT_FALSE(h->pane->has_unseen_output());
  h->feed("new output\r\n");
  EXPECT_TRUE(h->pane->has_unseen_output());
  h->pane->focus_changed(true);
  EXPECT_FALSE(h->pane->has_unseen_output());

  // The value of SetUserVar travels in base64, and the pane keeps it decoded.
  h->feed("\x1b]1337;SetUserVar=tondi_state=YnVzeQ==\x07");
  EXPECT_EQ(h->pane->get_user_vars().at("tondi_state"), "busy");

  for (int i = 0; i < 10; ++i) h->feed("row\r\n");
  EXPECT_GT(h->pane->get_dimensions().scrollback_rows, 5u);
  h->pane->erase_scrollback(ScrollbackEraseMode::ScrollbackOnly);
  // Just the five rows in view are left, as they are part of the count.
  EXPECT_EQ(h->pane->get_dimensions().scrollback_rows, 5u);
}

// ---- process state

struct ExitCase {
  std::string name;
  config::ExitBehavior behavior;
  pty::ExitStatus status;
  std::vector<std::uint32_t> clean_codes;
  bool killed_first;
  bool dead;             // after the exit is seen
  std::string message;   // shown on screen, empty for none
  friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

// LocalPaneTest is already a googletest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LocalPaneExitTest : public LocalPaneTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LocalPaneExitTest, TheExitIsSeenOnceAndDecidesThePanesFate) {
  const ExitCase& c = GetParam();
  set_exit(c.behavior, config::ExitBehaviorMessaging::Brief, c.clean_codes);
  auto h = filed();
  if (c.killed_first) {
    h->pane->kill();
    EXPECT_EQ(h->kills(), 1);
  }
  // Asked before the status is delivered, so the pane is still running here, even when it has been
  // killed.
  EXPECT_FALSE(h->pane->is_dead());
  h->finish(c.status);
  // Where no message is expected, the wait is meant to end with the pane's death. Should a message
  // appear after all, its word "Process" ends the wait as well, and the check of the text below
  // reports it.
  const std::string marker = c.message.empty() ? "Process" : c.message;
  ASSERT_TRUE(settles(*h, marker));
  drain();
  EXPECT_EQ(h->pane->is_dead(), c.dead);
  // Asked a second time on purpose: the exit has been dealt with, so the answer must stay the same
  // and the message must not be written again, which the count of 1 below confirms.
  EXPECT_EQ(h->pane->is_dead(), c.dead);
  const std::string text = screen(*h->pane);
  if (c.message.empty()) {
    EXPECT_EQ(text.find("Process"), std::string::npos) << text;
  } else {
    EXPECT_EQ(count(text, c.message), 1u) << text;
  }
  if (!c.dead) {
    // Only a kill ends a pane that shows its message.
    h->pane->kill();
    EXPECT_TRUE(h->pane->is_dead());
  }
}

const pty::ExitStatus kClean = pty::ExitStatus::with_exit_code(0);
const pty::ExitStatus kCode2 = pty::ExitStatus::with_exit_code(2);
// Code 1 together with a signal. The message names the signal rather than the code, but a list
// that contains 1 makes the exit clean.
const pty::ExitStatus kHangup{1, "Hangup"};

// The hangup appears in three rows. Under CloseOnCleanExit it keeps the pane open even after a
// kill, unless code 1 is listed; under Hold a kill beforehand lets the pane close without a
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalPaneExitTest,
    ::testing::Values(
        ExitCase{"CloseFailing", config::ExitBehavior::Close, kCode2, {}, false, true, ""},
        ExitCase{"CleanClose", config::ExitBehavior::CloseOnCleanExit, kClean, {}, false, true, ""},
        ExitCase{"FailedClose", config::ExitBehavior::CloseOnCleanExit, kCode2, {}, false, false,
                 "Exited with code 2."},
        ExitCase{"KilledFailedClose", config::ExitBehavior::CloseOnCleanExit, kHangup, {}, true,
                 false, "Terminated by Hangup."},
        ExitCase{"ListedCodeAfterSignal", config::ExitBehavior::CloseOnCleanExit, kHangup, {1},
                 false, true, ""},
        ExitCase{"HoldClean", config::ExitBehavior::Hold, kClean, {}, false, false, "completed."},
        ExitCase{"HoldFailed", config::ExitBehavior::Hold, kCode2, {}, false, false,
                 "Exited with code 2"},
        ExitCase{"HoldKilled", config::ExitBehavior::Hold, kHangup, {}, true, true, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(LocalPaneTest, AFailedWaitCountsAsExitCodeOne) {
  set_exit(config::ExitBehavior::Hold, config::ExitBehaviorMessaging::Terse);
  auto h = filed();
  // The wait itself fails, so there is no status at all, and the pane must still leave the running
  // state.
  h->finish(errors::fail("wait failed"));
  ASSERT_TRUE(settles(*h, "[Exited with code 1]"));
}

TEST_F(LocalPaneTest, ARunningProgramIsAskedToEndWhenThePaneGoes) {
  auto h = filed();
  auto pane_id = h->pane->pane_id();
  mux_->remove_pane(pane_id);
  // The removal asks once; the second request, counted below, comes when the pane object itself
  // goes.
  EXPECT_EQ(h->kills(), 1);
  // The last holder may be the pane's output thread, still finishing a read.
  h->pane.reset();
  EXPECT_TRUE(run_until([&] { return h->kills() == 2; })) << h->kills();
}

// ---- closing without a prompt

class ClosePromptTest : public LocalPaneTest {
 protected:
  // A fresh Lua context on the main thread whose hook returns `result` (Lua
  // source); none registers no hook.
  void install_hook(std::optional<std::string> result) {
    auto lua = lua_support::LuaState::create();
    ASSERT_TRUE(lua);
    lua_State* L = (*lua)->get();
    if (result) {
      // The chunk returns a function, so it has to be run once before there is a hook. The call
      // leaves that function on top of the stack, where the registration finds it at index -1.
      ASSERT_EQ(luaL_loadstring(L, ("return function(tree) return " + *result + " end").c_str()),
                LUA_OK);
      ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
      ASSERT_TRUE(lua_support::register_event_handler(L, "mux-is-process-stateful", -1));
      lua_pop(L, 1);
    }
    // Sent even when no hook is registered, so that the context of the preceding case, with its
    // hook, is replaced.
    lua_support::send_lua_context_to_main_thread(*lua);
  }
  void skip(std::vector<std::string> names) {
    LocalOptions local = current_local_options();
    local.skip_close_confirmation_for_processes_named = std::move(names);
    set_local_options_source([local] { return local; });
  }
};

TEST_F(ClosePromptTest, TheHookDecidesBeforeTheList) {
  // exec puts sleep in the shell's place under the same pid, so the tree consists of one process
  // named sleep.
  auto sleeper = test_support::BackgroundProcess::start({"sh", "-c", "echo ready; exec sleep 60"});
  ASSERT_TRUE(sleeper);
  struct Case {
    std::optional<std::string> hook;
    std::vector<std::string> skip_list;
    bool may_close;
  };
  // Without a hook the list decides: "bash" alone does not cover sleep, "bash" and "sleep" do. A
  // boolean from the hook overrides the list, where true means that the process has state to lose
  // and the user must be asked. A string other than a boolean, or an error, sends the decision
  // back to the list.
  const Case cases[] = {
      {std::nullopt, {"bash"}, false},
      {std::nullopt, {"bash", "sleep"}, true},
      {"true", {"bash", "sleep"}, false},
      {"false", {"bash"}, true},
      {"'stateful'", {"bash"}, false},
      {"'stateful'", {"sleep"}, true},
      {"error('broken hook')", {"sleep"}, true},
  };
  for (const Case& c : cases) {
    install_hook(c.hook);
    skip(c.skip_list);
    PaneHarness h({24, 80, 0, 0, 96}, static_cast<std::uint32_t>(sleeper->pid()));
    EXPECT_EQ(h.pane->can_close_without_prompting(0), c.may_close) << c.hook.value_or("none");
  }
}

TEST_F(ClosePromptTest, WithoutAProcessTreeTheTerminalDecides) {
  install_hook(std::nullopt);
  PaneHarness h;  // no pid, and no process in the terminal's foreground
  // There is no tree to give to the hook or to compare with the list, and an idle terminal allows
  // closing.
  EXPECT_TRUE(h.pane->can_close_without_prompting(0));
}

TEST_F(ClosePromptTest, TheForegroundProcessIsTheYoungestOfTheTree) {
  // The pause gives the background child time to become sleep before "ready" is written, and the
  // short sleep has ended by then. What remains is the shell and the sleep it started later.
  auto sleeper = test_support::BackgroundProcess::start(
      {"sh", "-c", "sleep 60 & sleep 0.2; echo ready; wait"});
  ASSERT_TRUE(sleeper);
  PaneHarness h({24, 80, 0, 0, 96}, static_cast<std::uint32_t>(sleeper->pid()));
  auto info = h.pane->get_foreground_process_info(CachePolicy::FetchNow);
  ASSERT_TRUE(info);
  // The name shows that the child was chosen, since the root of the tree is sh.
  EXPECT_EQ(info->name, "sleep");
  EXPECT_TRUE(info->children.empty());
}

// ---- tmux control mode

TEST_F(LocalPaneTest, ControlModeStartsOnlyForTheSingleParameterThousand) {
  auto h = filed();
  // The first parameter is 1000, but a second one follows, so this does not count as a start.
  h->feed("\x1bP1000;1p");
  drain();
  EXPECT_FALSE(h->pane->tmux_domain());
  // Any final byte that the parser hands over as such a start.
  h->feed("\x1b\\\x1bP1000z");
  drain();
  EXPECT_TRUE(h->pane->tmux_domain());
}

TEST_F(LocalPaneTest, InControlModeOnlyLowerCaseQReachesTmux) {
  auto h = filed();
  // Mouse reporting is switched on before control mode, so the false below shows that control mode
  // hides it, and the true after the end shows that the setting was kept.
  h->feed("\x1b[?1000h");
  h->feed("\x1bP1000p");
  drain();
  ASSERT_TRUE(h->pane->tmux_domain());
  EXPECT_TRUE(run_until([&] {
    return screen(*h->pane).find(kTmuxControlModeNoticeLine) != std::string::npos;
  })) << screen(*h->pane);
  auto domain = std::dynamic_pointer_cast<TmuxDomain>(mux_->get_domain_by_name("tmux"));
  ASSERT_TRUE(domain);
  EXPECT_EQ(domain->shared_state(), h->pane->tmux_domain());
  EXPECT_EQ(domain->state(), AttachState::Attached);
  EXPECT_FALSE(domain->spawnable());
  EXPECT_FALSE(domain->detachable());

  EXPECT_EQ(h->pane->get_cursor_position().visibility, surface::CursorVisibility::Hidden);
  EXPECT_FALSE(h->pane->is_mouse_grabbed());
  EXPECT_FALSE(h->pane->is_alt_screen_active());
  EXPECT_EQ(h->pane->keyboard_encoding_flags(), 0);
  ASSERT_TRUE(h->pane->send_paste("pasted"));
  ASSERT_TRUE(h->pane->key_down(KeyCode::Char(U'Q'), Modifiers::NONE));
  ASSERT_TRUE(h->pane->key_down(KeyCode::Char(U'x'), Modifiers::CTRL));
  ASSERT_TRUE(h->pane->key_down(KeyCode::Char(U'q'), Modifiers::CTRL));
  // Four inputs give one command: the paste, the capital Q and Ctrl-x are dropped, while q asks
  // tmux to detach even with Ctrl held.
  EXPECT_EQ(h->read_input(), "detach\r");

  // The end of the string hands the pane back and detaches the domain.
  auto mirrored = new_pane(domain->domain_id());
  ASSERT_TRUE(mux_->add_pane(mirrored));
  h->feed("%exit\n\x1b\\");
  drain();
  EXPECT_FALSE(h->pane->tmux_domain());
  EXPECT_FALSE(mux_->get_pane(mirrored->pane_id()));
  EXPECT_TRUE(h->pane->is_mouse_grabbed());
  // Nothing is typed into the shell behind tmux when it exits.
  EXPECT_EQ(h->read_input(), "");
  // The key that was dropped in control mode now reaches the program as it is.
  ASSERT_TRUE(h->pane->key_down(KeyCode::Char(U'Q'), Modifiers::NONE));
  EXPECT_EQ(h->read_input(), "Q");
}

TEST_F(LocalPaneTest, TheMirroredPanesGoWhenThePaneRunningTmuxGoes) {
  auto h = filed();
  h->feed("\x1bP1000p");
  drain();
  ASSERT_TRUE(h->pane->tmux_domain());
  // The id is taken first, because the pane has no tmux domain to ask once it has been removed.
  const DomainId domain = h->pane->tmux_domain()->domain_id();
  auto mirrored = new_pane(domain);
  ASSERT_TRUE(mux_->add_pane(mirrored));
  mux_->remove_pane(h->pane->pane_id());
  // The mirrored pane may go in a later turn of the loop, so the test waits for it instead of
  // looking at once.
  EXPECT_TRUE(run_until([&] { return mux_->get_pane(mirrored->pane_id()) == nullptr; }));
  EXPECT_FALSE(h->pane->tmux_domain());
}

TEST_F(LocalPaneTest, TmuxEventsWithoutADomainAreLoggedAndDropped) {
  auto& log = test_support::CaptureLogger::instance();
  // The logger is one shared instance, so records left by earlier tests would upset the count.
  log.clear();
  auto h = filed();
  // The handler gets its events directly, with no start of control mode before them, so the pane
  // has no domain to pass them to.
  LocalPaneControlHandler handler(h->pane->pane_id());
  handler.handle_device_control(escape_parser::DeviceControlMode::tmux_events(
      {escape_parser::TmuxEvent(escape_parser::tmux_cc::WindowAdd{1})}));
  const auto records = log.records_for("mux::localpane");
  ASSERT_EQ(records.size(), 1u);
  // The one record lists the dropped events in their text form.
  EXPECT_EQ(records[0].message, "unhandled DeviceControlMode::TmuxEvents [WindowAdd { window: 1 }]");
}

}  // namespace
}  // namespace mux::testing
