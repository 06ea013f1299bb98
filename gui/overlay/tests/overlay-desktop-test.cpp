// The overlays in a real window on a desktop: keys typed with xdotool open
// the close confirmation over a pane running vim, the launcher, the input
// selector of a Lua binding, the pane selector and the debug overlay's Lua
// prompt, and the test reads what they drew and what they did.

#include "config/frontend/version-info.h"
#include "config/state/config-state.h"
#include "gui/overlay/confirm-close.h"
#include "gui/overlay/tests/overlay-desktop-fixture.h"
#include "mux/domain/local-domain.h"

namespace gui::term_window::testing {
namespace {

// The configuration below binds F1 to F9, one overlay or close action per key, so a test opens
// what it needs with a single key(). The Lua callbacks answer through the file that read_out()
// reads, which is how a test sees what ran inside the window's Lua context.
class OverlayDesktopTest : public OverlayWindowTest {
 protected:
  // The script reads OVERLAY_TEST_OUT while it is evaluated, so the variable must be set before
  // the configuration loads; OverlayWindowTest::SetUp does that ahead of the base SetUp.
  // overlay_config_marker has no `local` on purpose: as a global it can be looked up from the
  // debug prompt. Each callback opens the file with 'w', which truncates it, so a later answer
  // replaces the earlier one and tests need not clear it.
  std::string config_script() const override {
    return "local corvane = require 'corvane'\n"
           "local act = corvane.action\n"
           "local out = os.getenv('OVERLAY_TEST_OUT')\n"
           "overlay_config_marker = 'from the configuration'\n"
           "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  launch_menu = { { label = 'Print marker', args = { 'bash', '--norc', '-c',\n"
           "      'echo LAUNCHED; sleep 60' } }, { args = { 'top', '-d', '1' } } },\n"
           "  keys = {\n"
           "    { key = 'F1', action = act.ShowLauncher },\n"
           "    { key = 'F2', action = act.InputSelector { title = 'Fruit',\n"
           "        choices = { { label = 'apple', id = 'a1' }, { label = 'banana' } },\n"
           "        action = corvane.action_callback(function(window, pane, id, label)\n"
           "          local f = io.open(out, 'w'); f:write(tostring(id) .. ' ' .. tostring(label)); f:close()\n"
           "        end) } },\n"
           "    { key = 'F3', action = act.PaneSelect { mode = 'SwapWithActive' } },\n"
           "    { key = 'F4', action = act.ShowDebugOverlay },\n"
           "    { key = 'F5', action = act.PaneSelect { alphabet = '\u00e9a', mode = 'SwapWithActive' } },\n"
           "    { key = 'F6', action = act.CloseCurrentPane { confirm = true } },\n"
           "    { key = 'F7', action = act.CloseCurrentTab { confirm = true } },\n"
           "    { key = 'F8', action = act.Confirmation { message = 'Proceed?',\n"
           "        action = corvane.action_callback(function(w, p)\n"
           "          local f = io.open(out, 'w'); f:write('yes'); f:close() end),\n"
           "        cancel = corvane.action_callback(function(w, p)\n"
           "          local f = io.open(out, 'w'); f:write('no'); f:close() end) } },\n"
           "    { key = 'F9', action = act.PromptInputLine { description = 'Name?',\n"
           "        action = corvane.action_callback(function(w, p, line)\n"
           "          local f = io.open(out, 'w'); f:write(tostring(line)); f:close() end) } },\n"
           "  },\n"
           "}\n";
  }

  // A second shell to the right of the first pane.
  void split_with_a_second_shell(mux::Tab& tab) {
    // Horizontal with target_is_second puts the new pane after the existing one, so iter_panes()
    // gives the fixture's pane at index 0 and this shell at index 1. The pane selector tests rely
    // on that order for their labels.
    mux::SplitRequest split;
    split.direction = mux::SplitDirection::Horizontal;
    split.target_is_second = true;
    auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
    command.env("PS1", std::string(kPrompt));
    // A failed ASSERT in a helper returns only from the helper, not from the test. That is why the
    // callers check that the tab has two panes before they index the list.
    auto right = run(local_->split_pane(
        mux::SplitPaneSource{mux::SplitPaneSource::Spawn{std::move(command), std::nullopt}}, tab.tab_id(),
        pane_->pane_id(), split));
    ASSERT_TRUE(right.has_value()) << right.error().to_string();
  }
  void open_pane_selector(const std::string& binding = "F3") {
    key(binding);
    // The labels are laid out on the next frame; typing before would match nothing.
    const auto frames = window()->frame_stats().frames_total;
    // xdotool returns once it has sent the key, not once the window has acted on it, so one new
    // frame could still be a drawing from before the selector opened. The test therefore waits for
    // two: with 10 frames counted above, it goes on at 12.
    ASSERT_TRUE(turn_until([&] { return window()->frame_stats().frames_total > frames + 1; }));
  }
};

// Goes through both answers on one pane: "no" removes the question and leaves the pane, and a
// second F6 asks again, so a refusal is not remembered. Only "y" takes the pane out of the mux.
TEST_F(OverlayDesktopTest, ClosingAPaneRunningVimAsksFirst) {
  ASSERT_TRUE(pane_->write_input("vim -u NONE\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "~")) << screen_text(*pane_);
  const mux::PaneId id = pane_->pane_id();
  // Text on the screen does not prove that the pane already counts vim as its foreground program.
  // F6 pressed too early would find a bare shell, which closes without a question.
  ASSERT_TRUE(turn_until([&] { return !pane_->can_close_without_prompting(1); }))
      << "vim never became the pane's foreground program";

  key("F6");
  ASSERT_TRUE(overlay_shows(std::string(overlay::kClosePaneQuestion), id)) << current_overlay_text(id);
  EXPECT_NE(current_overlay_text(id).find("[Y]es          [N]o"), std::string::npos);
  EXPECT_EQ(tab_overlay(), nullptr) << "the question covers only the pane";
  key("n");
  // The answer is handled after xdotool has returned, so the overlay's removal is polled. Once it
  // is gone, the pane's presence can be checked at once.
  ASSERT_TRUE(turn_until([&] { return pane_overlay(id) == nullptr; })) << "no kept the question open";
  EXPECT_NE(mux_->get_pane(id), nullptr) << "no closed the pane";

  key("F6");
  // The first check follows the constant; this one spells the words out, so a change of the
  // wording shows up here.
  ASSERT_TRUE(overlay_shows("Really kill this pane?", id)) << current_overlay_text(id);
  key("y");
  ASSERT_TRUE(turn_until([&] { return mux_->get_pane(id) == nullptr; })) << "yes kept the pane";
}

// The question has to remember the pane it was opened for. If "yes" looked up the active pane when
// answered, it would close the second tab's shell, which the last check rules out.
TEST_F(OverlayDesktopTest, YesClosesTheAskedPaneAfterATabSwitch) {
  ASSERT_TRUE(pane_->write_input("vim -u NONE\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "~")) << screen_text(*pane_);
  const mux::PaneId asked = pane_->pane_id();
  ASSERT_TRUE(turn_until([&] { return !pane_->can_close_without_prompting(1); }));
  key("F6");
  ASSERT_TRUE(overlay_shows(std::string(overlay::kClosePaneQuestion), asked)) << current_overlay_text(asked);
  // Kept so that the test can still reach the overlay after its tab has stopped being the active
  // one.
  const std::shared_ptr<mux::Pane> question = pane_overlay(asked);

  // A second tab becomes the active one while the question waits.
  auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  auto second = run(local_->spawn(mux::TerminalSize{24, 80, 0, 0, 96}, std::move(command), std::nullopt, mux_window_));
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  {
    // The inner block ends the mutable access to the window before the mux is asked for its active
    // tab. The window had one tab until the spawn, so index 1 is the new one.
    auto window = mux_->get_window_mut(mux_window_);
    ASSERT_TRUE(window.has_value());
    (*window)->save_and_then_set_active(1);
  }
  // Checks the premise: without a real switch the asked pane would still be the active one, and
  // the test would pass whichever pane "yes" closed.
  ASSERT_EQ(mux_->get_active_tab_for_window(mux_window_)->tab_id(), (*second)->tab_id());
  const mux::PaneId other = (*second)->get_active_pane()->pane_id();

  // The key goes straight to the overlay's pane. Typed with xdotool it would go to the window,
  // where the second tab is now in front.
  ASSERT_TRUE(question->key_down(input_types::KeyCode::Char(U'y'), input_types::Modifiers::NONE).has_value());
  ASSERT_TRUE(turn_until([&] { return mux_->get_pane(asked) == nullptr; })) << "yes kept the asked pane";
  EXPECT_NE(mux_->get_pane(other), nullptr) << "yes closed the pane of the active tab";
}

// Here the overlay belongs to the tab, so overlay_shows() is called without a pane id and looks at
// tab_overlay(). Escape counts as "no": the question goes and the pane stays, until a second F7
// answered with "y" closes it.
TEST_F(OverlayDesktopTest, ClosingATabRunningVimAsksOverTheWholeTab) {
  ASSERT_TRUE(pane_->write_input("vim -u NONE\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "~")) << screen_text(*pane_);
  ASSERT_TRUE(turn_until([&] { return !pane_->can_close_without_prompting(0); }));
  key("F7");
  ASSERT_TRUE(overlay_shows(std::string(overlay::kCloseTabQuestion))) << current_overlay_text();
  key("Escape");
  ASSERT_TRUE(turn_until([&] { return tab_overlay() == nullptr; })) << "Escape kept the question";
  EXPECT_NE(mux_->get_pane(pane_->pane_id()), nullptr);
  key("F7");
  ASSERT_TRUE(overlay_shows(std::string(overlay::kCloseTabQuestion))) << current_overlay_text();
  key("y");
  ASSERT_TRUE(turn_until([&] { return mux_->get_pane(pane_->pane_id()) == nullptr; })) << "yes kept the tab";
}

// The two callbacks write different words to the same file, so its content tells which one ran.
// The waits compare the whole word: an empty file, or the "no" left from the first round, keeps
// the second wait going.
TEST_F(OverlayDesktopTest, AConfirmationRunsTheCallbackOfTheAnswer) {
  key("F8");
  ASSERT_TRUE(overlay_shows("Proceed?")) << current_overlay_text();
  key("n");
  ASSERT_TRUE(turn_until([&] { return read_out() == "no"; })) << read_out() << recent_logs();
  key("F8");
  ASSERT_TRUE(overlay_shows("Proceed?")) << current_overlay_text();
  key("y");
  ASSERT_TRUE(turn_until([&] { return read_out() == "yes"; })) << read_out();
}

// overlay_text() ends each row with a newline, so "Name?\n>" matches only when the prompt sign
// starts the row right below the description. Return passes the typed line, "Ada"; Escape passes
// nil, which the callback's tostring turns into the text "nil".
TEST_F(OverlayDesktopTest, APromptHandsTheLineOrNilToItsCallback) {
  key("F9");
  ASSERT_TRUE(overlay_shows("Name?\n>")) << current_overlay_text();
  type("Ada");
  key("Return");
  ASSERT_TRUE(turn_until([&] { return read_out() == "Ada"; })) << read_out() << recent_logs();
  key("F9");
  ASSERT_TRUE(overlay_shows("Name?\n>")) << current_overlay_text();
  key("Escape");
  ASSERT_TRUE(turn_until([&] { return read_out() == "nil"; })) << read_out();
}

// F6 asks for confirmation in the configuration, yet a pane with only a shell must close at once.
// Nothing here answers a question, so if one appeared the pane would stay and the wait would run
// out.
TEST_F(OverlayDesktopTest, ABareShellClosesWithoutAsking) {
  const mux::PaneId id = pane_->pane_id();
  ASSERT_TRUE(pane_->can_close_without_prompting(1)) << "bash is among the programs closed without asking";
  key("F6");
  ASSERT_TRUE(turn_until([&] { return mux_->get_pane(id) == nullptr; })) << "the shell's pane stayed";
}

TEST_F(OverlayDesktopTest, TheLauncherListsFiltersAndRunsAnEntry) {
  key("F1");
  ASSERT_TRUE(overlay_shows("Select an item and press Enter=launch  Esc=cancel  /=filter"))
      << current_overlay_text();
  const std::string listed = current_overlay_text();
  EXPECT_NE(listed.find(" 1. Print marker"), std::string::npos) << listed;
  // The second launch_menu entry has no label, so the launcher builds one by joining its
  // arguments.
  EXPECT_NE(listed.find(" 2. top -d 1"), std::string::npos) << listed;
  EXPECT_NE(listed.find("New Tab (domain `local`)"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Create new Workspace (current is `default`)"), std::string::npos) << listed;

  type("/marker");
  // The wait comes before the check for absence, because the drawing from before the filter still
  // lists the top entry.
  ASSERT_TRUE(overlay_shows("Fuzzy matching: marker")) << current_overlay_text();
  EXPECT_EQ(current_overlay_text().find("top -d 1"), std::string::npos) << current_overlay_text();
  key("Escape");
  ASSERT_TRUE(turn_until([&] { return tab_overlay() == nullptr; })) << "Escape left the launcher open";

  // A reopened launcher starts without the earlier filter. The label key "1" then chooses the
  // entry by itself, with no Enter. The entry's command sleeps after its echo, which keeps the
  // pane alive long enough for its text to be read.
  key("F1");
  ASSERT_TRUE(overlay_shows(" 1. Print marker")) << current_overlay_text();
  type("1");
  ASSERT_TRUE(turn_until([&] {
    auto window = mux_->get_window(mux_window_);
    return window && (*window)->tabs().size() == 2;
  })) << "the entry's new tab never came";
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  auto launched = tab->get_active_pane();
  ASSERT_NE(launched, nullptr);
  EXPECT_TRUE(screen_shows(*launched, "LAUNCHED")) << screen_text(*launched);
  EXPECT_EQ(tab_overlay(), nullptr);
}

// The callback writes the id and the label. banana is configured without an id, so the Lua side
// gets nil and the file reads "nil banana"; apple gives "a1 apple". The second round uses Return
// instead of a label and takes the row highlighted at opening, the first.
TEST_F(OverlayDesktopTest, TheInputSelectorHandsTheChoiceToItsLuaCallback) {
  key("F2");
  ASSERT_TRUE(overlay_shows(" 2. banana")) << current_overlay_text();
  type("2");
  ASSERT_TRUE(turn_until([&] { return !read_out().empty(); })) << "the callback never ran\n" << recent_logs();
  EXPECT_EQ(read_out(), "nil banana");
  key("F2");
  ASSERT_TRUE(overlay_shows(" 1. apple")) << current_overlay_text();
  key("Return");
  // The file still holds the first answer, so waiting for it to be non-empty would succeed at
  // once; the wait has to name the new text.
  ASSERT_TRUE(turn_until([&] { return read_out() == "a1 apple"; })) << read_out();
}

TEST_F(OverlayDesktopTest, ThePaneSelectorSwapsTwoPanes) {
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  split_with_a_second_shell(*tab);
  const auto before = tab->iter_panes();
  ASSERT_EQ(before.size(), 2u);
  // The ids are noted by position before the swap. Afterwards the same two ids must stand in the
  // opposite order, which also shows that no pane was closed or replaced.
  const mux::PaneId first = before[0].pane->pane_id();
  const mux::PaneId second = before[1].pane->pane_id();

  open_pane_selector();
  // Labels of the default alphabet: "a" for the first pane, "s" for the
  // second; the active pane swaps with the other one.
  const bool first_active = tab->get_active_pane()->pane_id() == first;
  type(first_active ? "s" : "a");
  ASSERT_TRUE(turn_until([&] {
    const auto after = tab->iter_panes();
    return after.size() == 2 && after[0].pane->pane_id() == second && after[1].pane->pane_id() == first;
  })) << "the panes were not swapped";
}

// A mistyped character of more than one byte goes whole with Backspace, so
// the label typed next still matches; the labels are "\u00e9" and "a".
TEST_F(OverlayDesktopTest, ThePaneSelectorsBackspaceRemovesAWholeCharacter) {
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  split_with_a_second_shell(*tab);
  const auto before = tab->iter_panes();
  ASSERT_EQ(before.size(), 2u);
  const mux::PaneId first = before[0].pane->pane_id();
  const mux::PaneId second = before[1].pane->pane_id();
  // Makes the second pane the active one, so the label of the first pane names the other side of
  // the swap.
  tab->set_active_idx(1);

  open_pane_selector("F5");
  // The keys as the window hands them to its modal (xdotool cannot type
  // characters the desktop's keymap lacks).
  auto modal = window()->modal();
  ASSERT_NE(modal, nullptr);
  using input_types::KeyCode;
  using input_types::Modifiers;
  for (const char32_t c : {U'\u00fc', KeyCode::kBackspace, U'\u00e9'}) {  // no label, Backspace, the first pane's
    auto handled = modal->key_down(KeyCode::Char(c), Modifiers::NONE);
    ASSERT_TRUE(handled.has_value() && *handled);
  }
  ASSERT_TRUE(turn_until([&] {
    const auto after = tab->iter_panes();
    return after.size() == 2 && after[0].pane->pane_id() == second && after[1].pane->pane_id() == first;
  })) << "the label after Backspace did not match";
}

// One session at the prompt, in which later steps build on earlier ones: each line sent with
// Return is evaluated and also lands in the history file, which is compared as a whole at the end.
TEST_F(OverlayDesktopTest, TheDebugOverlayEvaluatesLua) {
  key("F4");
  ASSERT_TRUE(overlay_shows("Enter lua statements or expressions and hit Enter.")) << current_overlay_text();
  // The version as -V gives it, with the build.
  EXPECT_TRUE(overlay_shows("tondrel-tty version: " + std::string(config::release_version()) + " (build "))
      << current_overlay_text();
  type("1+1");
  key("Return");
  // The expected text is the echoed input row followed directly by the result, so the match cannot
  // come from the typed line alone.
  ASSERT_TRUE(overlay_shows("> 1+1\n2\n")) << current_overlay_text();
  type("overlay_config_marker");
  key("Return");
  ASSERT_TRUE(overlay_shows("from the configuration")) << "the prompt's context did not run the configuration\n"
                                                        << current_overlay_text();
  // `window` is the GUI window the prompt covers, with the window's own methods.
  type("window:get_dimensions().dpi");
  key("Return");
  // The 96 is the dpi set in config_script(), so the value must have come from the window itself.
  ASSERT_TRUE(overlay_shows("> window:get_dimensions().dpi\n96\n")) << current_overlay_text();
  // A function that waits suspends the evaluation, not the window.
  type("(function() corvane.sleep_ms(50); return 'slept' end)()");
  key("Return");
  ASSERT_TRUE(overlay_shows("slept")) << current_overlay_text();
  type("if true then");
  // No Return was sent: the "..." row appears while the statement is still being typed, because it
  // is incomplete as it stands.
  ASSERT_TRUE(overlay_shows("> if true then\n...")) << current_overlay_text();
  key("Escape");
  // The condition is never true, so this just runs the window for 300 ms. Escape gets time to take
  // effect before the test checks that the overlay is still there.
  turn_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_NE(tab_overlay(), nullptr) << "Escape with text on the line keeps the prompt";
  // Clears the line, since Escape closes the prompt only when the line is empty.
  key("ctrl+u");
  key("Escape");
  ASSERT_TRUE(turn_until([&] { return tab_overlay() == nullptr; })) << current_overlay_text();
  std::ifstream in(dir_.path() / "repl-history");
  // The four submitted lines in order, one per row. "if true then" is missing because it was
  // cleared and never sent with Return.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
            "1+1\noverlay_config_marker\nwindow:get_dimensions().dpi\n(function() corvane.sleep_ms(50); return 'slept' end)()\n");
}

// An exec domain whose command fix-up raises an error, offered by the launcher.
class LauncherFailureDesktopTest : public OverlayWindowTest {
 protected:
  // The function given to exec_domain runs when a command is spawned in that domain, so loading
  // the configuration succeeds and the error comes only when the launcher's entry is chosen.
  std::string config_script() const override {
    return "local corvane = require 'corvane'\n"
           "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  exec_domains = { corvane.exec_domain('broken', function(cmd)\n"
           "    error('the fixture host is unreachable') end) },\n"
           "  keys = { { key = 'F1', action = corvane.action.ShowLauncher } },\n"
           "}\n";
  }
};

TEST_F(LauncherFailureDesktopTest, AFailedSpawnShowsItsErrorInANewTab) {
  const auto config = config::state::current_config();
  // front() on an empty vector is undefined, so the size is checked first. The test then adds the
  // domain to the mux itself, and the launcher can offer it.
  ASSERT_EQ(config->exec_domains.size(), 1u);
  mux_->add_domain(mux::LocalDomain::for_exec_domain(config->exec_domains.front()));

  key("F1");
  ASSERT_TRUE(overlay_shows("New Tab (domain `broken`)")) << current_overlay_text();
  type("/broken");
  ASSERT_TRUE(overlay_shows("Fuzzy matching: broken")) << current_overlay_text();
  key("Return");
  // The failure is checked in two stages, first the log record and then the new tab, so a failing
  // run tells whether the spawn went through or its error never reached the user.
  ASSERT_TRUE(turn_until([&] {
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      if (record.message.find("Failed to spawn") != std::string::npos) return true;
    }
    return false;
  })) << "the spawn did not fail\n"
      << recent_logs();
  ASSERT_TRUE(turn_until(
      [&] {
        auto window = mux_->get_window(mux_window_);
        return window && (*window)->tabs().size() == 2;
      },
      5s))
      << "the failure was only logged";
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  auto shown = tab->get_active_pane();
  ASSERT_NE(shown, nullptr);
  // The error, as the pane wrapped it.
  ASSERT_TRUE(
      screen_shows(*shown, "Failed to spawn: spawn_tab_or_window: Spawning in domain `broken`"))
      << screen_text(*shown);
  std::string unwrapped = screen_text(*shown);
  // A message wider than the pane is broken across rows, and a phrase split by a newline would not
  // be found. Joining the rows restores it wherever the break falls.
  std::erase(unwrapped, '\n');
  EXPECT_NE(unwrapped.find("calling ExecDomain broken function"), std::string::npos) << unwrapped;
  EXPECT_NE(unwrapped.find("the fixture host is unreachable"), std::string::npos) << unwrapped;
  EXPECT_EQ(tab_overlay(), nullptr);
}

// What the prompt starts runs in the configuration's context, where the
// window's events and timers run: a timer fires, a handler hears the
// window's events.
class OverlayPromptDesktopTest : public OverlayDesktopTest {
 protected:
  // Registration is process-wide and is not undone in TearDown, so tests that run later in the
  // same process get these modules too.
  void SetUp() override {
    // The timers are the time module's, in every context from the first.
    register_program_lua_modules();
    // Comes after the registration because the base SetUp opens the window and loads its
    // configuration; a Lua context made earlier would lack the timers.
    OverlayDesktopTest::SetUp();
  }
};

// The timer's closure uses the prompt's `window`, while the handler uses the window passed to it.
// They set different status fields, read back here from the C++ side, so each is checked on its
// own. Both checks are EXPECT, so a timer that fails does not hide the handler's result.
TEST_F(OverlayPromptDesktopTest, TimersAndHandlersStartedAtTheDebugOverlayPromptRun) {
  key("F4");
  ASSERT_TRUE(overlay_shows("Enter lua statements or expressions and hit Enter."))
      << current_overlay_text();
  type("corvane.time.call_after(0.2, function() window:set_left_status('timer fired') end)");
  key("Return");
  type("corvane.on('update-status', function(w) w:set_right_status('heard at the prompt') end)");
  key("Return");
  EXPECT_TRUE(turn_until([&] { return window()->left_status() == "timer fired"; }, 10s))
      << "the timer never fired\n"
      << current_overlay_text();
  EXPECT_TRUE(turn_until([&] { return window()->right_status() == "heard at the prompt"; }, 10s))
      << "the handler never ran\n"
      << current_overlay_text();
}

}  // namespace
}  // namespace gui::term_window::testing
