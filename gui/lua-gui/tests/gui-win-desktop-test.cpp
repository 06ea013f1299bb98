// GuiWin, corvane.gui and the multiplexer objects against a real terminal
// window under Xvfb: one script calls every method, its requests are
// answered on the window's turns, and what it asked for shows in the
// window; then the exact failures for a wrong receiver and a window that
// is gone; then what the window itself holds (the mouse gesture in hand,
// a composition, overrides of its configuration, the selection with its
// colours) and the built-in bindings and the adapters of this machine.

#include <gtest/gtest.h>

#include <mutex>

#include "gui/lua-gui/gui-win.h"
#include "gui/lua-gui/toast.h"
#include "gui/term-window/tests/desktop-input-fixture.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-api/mux/mux-module.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace gui::lua_gui {
namespace {

using term_window::testing::DesktopInputTest;
using term_window::testing::kPromptText;
using namespace std::chrono_literals;

// Gives each test a Lua context with both modules in it and runs scripts against the live window.
// A script's requests are answered on the window's own loop, so run_script has to turn that loop
// between resumes instead of calling the script straight through.
class GuiWinDesktopTest : public DesktopInputTest {
 protected:
  void SetUp() override {
    DesktopInputTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before going on without a window system.
    if (IsSkipped() || HasFatalFailure()) return;
    static std::once_flag once;
    // Setup functions are registered for the whole process and apply to contexts made afterwards.
    // They must therefore be added before make_lua_context below, and once, or a second test would
    // add the mux module's setup again.
    std::call_once(once, [] {
      lua_gui::register_gui_module();
      lua_support::add_context_setup_func(lua_api::register_mux_module);
    });
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    // Leaves the module in a global, so the test scripts can use it without a require of their
    // own.
    ASSERT_TRUE(test_support::run_lua_chunk(lua_->get(), "corvane = require 'corvane'"));
    // The sink captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    set_toast_sink([this](ToastNotification toast) { toasts_.push_back(std::move(toast)); });
  }
  void TearDown() override {
    // Goes first because the sink points into this fixture; the Lua context is then released
    // before the base class takes down what its objects refer to.
    set_toast_sink({});
    lua_.reset();
    DesktopInputTest::TearDown();
  }

  // Scripts read their ids from globals, which stay set for every later run_script call in the
  // same test.
  void set_number(const char* name, std::uint64_t value) {
    lua_pushinteger(lua_->get(), static_cast<lua_Integer>(value));
    lua_setglobal(lua_->get(), name);
  }

  // `code` as a coroutine, resumed while the window's loop turns; its first
  // result through tostring, or "error: {text}".
  std::string run_script(std::string_view code) {
    lua_State* L = lua_->get();
    lua_support::StackGuard guard(L);
    // The new thread sits on the stack of L, and that reference keeps it from being garbage
    // collected while it is suspended between turns.
    lua_State* co = lua_newthread(L);
    // Mode "t" accepts source text alone, and the "=" makes "script" the literal chunk name in
    // messages. A syntax error is returned here before the loop has turned.
    if (luaL_loadbufferx(co, code.data(), code.size(), "=script", "t") != LUA_OK) {
      return std::string("error: ") + lua_tostring(co, -1);
    }
    int results = 0;
    int status = LUA_OK;
    bool ended = false;
    // Each check resumes the coroutine once. A method waiting for the window yields, the predicate
    // returns false, the loop turns and can produce the answer, and the next check resumes it
    // again.
    turn_until([&] {
      status = lua_resume(co, L, 0, &results);
      if (status == LUA_YIELD) {
        // Yielded values have to come off the coroutine's stack before the next resume, which
        // passes no arguments.
        lua_pop(co, results);
        return false;
      }
      ended = true;
      return true;
    });
    // Tells a script that ran out of time from one that finished; in the first case status is
    // still LUA_YIELD and would otherwise be reported as an error value.
    if (!ended) return "error: still suspended";
    if (status != LUA_OK) {
      // An error value can be a table or nil, for which lua_tostring gives null, and a std::string
      // must not be built from that.
      const char* text = lua_tostring(co, -1);
      return std::string("error: ") + (text ? text : "(not a string)");
    }
    // A script that returns nothing gives "", which is what tests compare with when they run one
    // for its effect.
    if (results == 0) return "";
    // With two results on the stack, index -2 is the first of them. The text is copied into the
    // returned string before the guard's destructor runs, and the copy stops at an embedded NUL.
    return luaL_tolstring(co, -results, nullptr);
  }

  lua_support::LuaContext lua_;
  std::vector<ToastNotification> toasts_;
};

// Needs the globals ID, TAB and PANE. A failed assert ends the coroutine, so it reaches the test
// as "error: ..." in place of the domain list. The font size is checked before IncreaseFontSize,
// and the tab ids are compared with TAB before spawn_tab makes another tab active.
constexpr std::string_view kEveryMethod = R"(
  local gui, mux = corvane.gui, corvane.mux
  local w = gui.gui_window_for_mux_window(ID)
  assert(tostring(w):match('^GuiWin%(mux_window_id:' .. ID .. ', pid:%d+%)$'), tostring(w))
  assert(w:window_id() == ID)
  local listed = gui.gui_windows()
  assert(#listed == 1 and listed[1]:window_id() == ID)
  assert(w:mux_window():window_id() == ID)
  assert(w:mux_window():gui_window():window_id() == ID)
  assert(w:active_tab():tab_id() == TAB)
  local pane = w:active_pane()
  assert(pane:pane_id() == PANE)
  w:set_right_status('RIGHT')
  w:set_left_status('LEFT')
  w:toast_notification('built', 'all green', nil, 1500)
  w:toast_notification('plain', 'no time-out')
  local appearance = w:get_appearance()
  assert(({Light = 1, Dark = 1, LightHighContrast = 1, DarkHighContrast = 1})[appearance])
  assert(gui.get_appearance() == appearance)
  assert(type(gui.screens().by_name) == 'table')
  w:set_position(10, 20)
  w:focus()
  w:maximize()
  w:restore()
  local d = w:get_dimensions()
  assert(math.type(d.pixel_width) == 'integer' and d.dpi == 96 and d.is_full_screen == false)
  assert(w:effective_config().font_size == 12.0)
  assert(type(w:is_focused()) == 'boolean')
  assert(w:leader_is_active() == false)
  assert(w:active_key_table() == nil)
  local mods, locks = w:keyboard_modifiers()
  assert(mods == 'NONE' and locks == '', mods .. '/' .. locks)
  assert(w:active_workspace() == 'default')
  assert(w:get_selection_text_for_pane(pane) == '')
  w:copy_to_clipboard('copied', 'Clipboard')
  w:perform_action('IncreaseFontSize', pane)
  -- Domains, listed and attached; a tab spawned from the window.
  local names = {}
  for _, domain in ipairs(mux.all_domains()) do
    domain:attach(w:mux_window())
    names[#names + 1] = domain:name() .. '=' .. domain:state() .. '/' .. domain:label()
  end
  local tab, new_pane, window = w:mux_window():spawn_tab { args = { 'cat' } }
  assert(window:window_id() == ID and w:active_tab():tab_id() == tab:tab_id())
  return table.concat(names, ' ')
)";

TEST_F(GuiWinDesktopTest, AScriptUsesEveryMethodAndTheWindowShowsWhatItAskedFor) {
  open_window();
  set_number("ID", mux_window_);
  // The tab id is looked up from the pane, so the script can check that active_tab and active_pane
  // agree with the multiplexer.
  set_number("TAB", mux_->resolve_pane_id(pane_->pane_id())->tab_id);
  set_number("PANE", pane_->pane_id());
  // The scale and the dimensions are taken before the script runs, as the baseline for the font
  // step it performs.
  const double scale = window()->font_scale();
  const window::Dimensions before = window()->geometry().dimensions;
  // One domain is expected, written as name=state/label: the name "local", the state "Attached"
  // and the label "local".
  EXPECT_EQ(run_script(kEveryMethod), "local=Attached/local") << recent_logs();
  EXPECT_TRUE(turn_until([&] { return window()->right_status() == "RIGHT"; }));
  EXPECT_EQ(window()->left_status(), "LEFT");
  ASSERT_EQ(toasts_.size(), 2u);
  EXPECT_EQ(toasts_[0].title, "built");
  EXPECT_EQ(toasts_[0].message, "all green");
  EXPECT_EQ(toasts_[0].url, std::nullopt);
  // The script passed 1500 milliseconds, which is split into 1 second and 500'000'000 nanoseconds;
  // the second toast passed none and has no timeout.
  EXPECT_EQ(toasts_[0].timeout, (ToastNotification::Timeout{1, 500'000'000}));
  EXPECT_EQ(toasts_[1].timeout, std::nullopt);
  EXPECT_GT(window()->font_scale(), scale);
  // The first tab and the one from spawn_tab make two.
  EXPECT_EQ((*mux_->get_window(mux_window_))->len(), 2u);
  // A size asked for once the font step has resized the window.
  EXPECT_TRUE(turn_until([&] { return window()->geometry().dimensions != before; }))
      << "the font step never resized the window";
  ASSERT_EQ(run_script("corvane.gui.gui_window_for_mux_window(ID):set_inner_size(640, 480)"), "");
  // Declared outside the predicate so that the failure message can print the last size seen.
  window::Dimensions seen;
  EXPECT_TRUE(turn_until([&] {
    seen = window()->geometry().dimensions;
    return seen.pixel_width == 640 && seen.pixel_height == 480;
  })) << seen.pixel_width << "x" << seen.pixel_height;
  // The answer describes the window as it is now.
  EXPECT_EQ(run_script("local d = corvane.gui.gui_window_for_mux_window(ID):get_dimensions() "
                       "return d.pixel_width .. 'x' .. d.pixel_height"),
            "640x480");
}

// Checks the error texts while the window is open, then closes it under a script that still holds
// its GuiWin and checks which calls fail and which do nothing.
TEST_F(GuiWinDesktopTest, AWrongReceiverAndAWindowThatIsGone) {
  open_window();
  set_number("ID", mux_window_);
  set_number("PANE", pane_->pane_id());
  // The expected text is a prefix of the result, so entries may stop where the wording goes on
  // with details, such as after "KeyAssignment (".
  struct Case {
    const char* code;
    std::string expected;
  };
  // Calls written with a dot pass the receiver by hand, which is how a pane or a plain table gets
  // into the place of self. In the perform_action entry the valid call returns nothing, so "or"
  // goes on to the call with the unknown name.
  const Case cases[] = {
      {"local w = corvane.gui.gui_window_for_mux_window(ID) "
       "return w.get_dimensions(corvane.mux.get_pane(PANE))",
       "error: bad argument `self` to `GuiWin.get_dimensions`: userdata is not expected type"},
      {"local w = corvane.gui.gui_window_for_mux_window(ID) return w.set_right_status({}, 'x')",
       "error: bad argument `self` to `GuiWin.set_right_status`: userdata is not expected type"},
      {"return corvane.gui.gui_window_for_mux_window(ID + 100)",
       "error: mux window id " + std::to_string(mux_window_ + 100) +
           " is not currently associated with a gui window"},
      {"local w = corvane.gui.gui_window_for_mux_window(ID) "
       "return w:perform_action('IncreaseFontSize', corvane.mux.get_pane(PANE)) or "
       "w:perform_action('Nope', corvane.mux.get_pane(PANE))",
       "error: bad argument #2 to `GuiWin.perform_action`: error converting Lua string to "
       "config::keyassignment::KeyAssignment ("},
      {"return corvane.gui.gui_window_for_mux_window(ID):set_config_overrides(print)",
       "error: bad argument #2 to `GuiWin.set_config_overrides`: "},
      {"return corvane.gui.gui_window_for_mux_window(ID):get_selection_escapes_for_pane({})",
       "error: bad argument #2 to `GuiWin.get_selection_escapes_for_pane`: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(run_script(c.code).substr(0, c.expected.size()), c.expected);
  }
  // The window closes while a script holds its GuiWin.
  ASSERT_EQ(run_script("kept = corvane.gui.gui_window_for_mux_window(ID) return 'ok'"), "ok");
  // As the window closes itself: its multiplexer window goes, then the window.
  const window::NativeWindow native = *window()->window();
  mux_->kill_window(mux_window_);
  native.close();
  box_.reset();  // the test's own view of the record
  // Closing finishes on later turns of the loop. The id missing from the open-window table is the
  // sign that the window has been forgotten.
  ASSERT_TRUE(turn_until([&] { return !lua_gui::gui_window_for(mux_window_); }))
      << "the window never closed";
  // These two need no open window: the id is in the object, and the multiplexer window object is
  // made from it.
  EXPECT_EQ(run_script("return kept:window_id() == ID and kept:mux_window():window_id() == ID"),
            "true");
  // Each of these waits for an answer from the window, so with the window gone the script gets an
  // error instead of hanging.
  for (const char* method : {"get_dimensions", "is_focused", "effective_config", "active_pane",
                             "keyboard_modifiers", "leader_is_active", "active_key_table",
                             "current_event", "composition_status", "get_config_overrides"}) {
    EXPECT_EQ(run_script(std::string("return kept:") + method + "()"),
              "error: receiving from an empty and closed channel")
        << method;
  }
  // Setters wait for no answer, so a late request is dropped and the script carries on.
  EXPECT_EQ(run_script("kept:set_right_status('late') return 'ok'"), "ok");
  EXPECT_EQ(run_script("kept:set_config_overrides({font_size = 30.0}) return 'ok'"), "ok");
}

// Tables as one text with sorted keys: {Up={button=Left,streak=1}}.
constexpr std::string_view kShow = R"(
  function show(v)
    if type(v) ~= 'table' then return tostring(v) end
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    local parts = {}
    for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. show(v[k]) end
    return '{' .. table.concat(parts, ',') .. '}'
  end
)";

TEST_F(GuiWinDesktopTest, TheMouseGestureInHandAndTheCompositionInProgress) {
  // us-intl: the apostrophe key is a dead acute.
  auto layout = test_support::run_child({"setxkbmap", "-layout", "us", "-variant", "intl"},
                                        desktop_->env());
  ASSERT_TRUE(layout && layout->exit_status == 0);
  // Synthetic key presses go to the window with the focus, so the dead key below needs this one
  // focused.
  open_focused_window();
  set_number("ID", mux_window_);
  // Defines show as a global for the scripts that follow; the chunk returns nothing, hence the
  // empty result.
  ASSERT_EQ(run_script(kShow), "");
  const std::string state =
      "local w = corvane.gui.gui_window_for_mux_window(ID) "
      "return show(w:current_event()) .. ' / ' .. show(w:composition_status())";
  // Before any input there is neither a gesture nor a composition, and show turns each nil into
  // the text "nil".
  EXPECT_EQ(run_script(state), "nil / nil");

  // The gesture stays after the event, for callbacks that run later.
  mouse_to(3, 1);
  xdotool({"click", "1"});
  // Waits for the release as well as the press: a click has been recorded and no button is held.
  // Stopping at the press would leave a Down event where Up is expected.
  ASSERT_TRUE(turn_until([&] {
    const auto& mouse = window()->mouse_input();
    return mouse.last_click && mouse.held.empty() && mouse.current_event;
  })) << "the click never arrived";
  EXPECT_EQ(run_script(state), "{Up={button=Left,streak=1}} / nil");
  // A wheel step as it came, not as the bindings look it up.
  xdotool({"click", "4"});
  // The earlier click still fills current_event, so the wait looks for the wheel by name and can
  // dereference the value without a check.
  ASSERT_TRUE(turn_until([&] {
    return window()->mouse_input().current_event->debug_string().find("Wheel") != std::string::npos;
  })) << "the wheel never arrived";
  EXPECT_EQ(run_script(state), "{Down={button={WheelUp=5},streak=1}} / nil");

  xdotool({"key", "dead_acute"});
  ASSERT_TRUE(turn_until([&] { return window()->composition().has_value(); }))
      << "the dead key started no composition";
  // A key press leaves the mouse gesture as it was. The composition's own text is not pinned down;
  // it just has to differ from "nil", and the 3 skips the separator " / ".
  const std::string composing = run_script(state);
  EXPECT_EQ(composing.substr(0, composing.find(" / ")), "{Down={button={WheelUp=5},streak=1}}");
  EXPECT_NE(composing.substr(composing.find(" / ") + 3), "nil") << composing;
  // The letter completes the accent begun by the dead key, which ends the composition.
  xdotool({"key", "e"});
  ASSERT_TRUE(turn_until([&] { return !window()->composition().has_value(); }))
      << "the composition never ended";
  EXPECT_EQ(run_script("return show(corvane.gui.gui_window_for_mux_window(ID):composition_status())"),
            "nil");
}

// The key table active now is copy mode's while copy mode covers the pane;
// a table of the window's with a timeout has the window repaint when it
// ends (a status showing it can follow), and is gone once it has.
TEST_F(GuiWinDesktopTest, TheActiveKeyTableIsCopyModesWhileItCoversThePaneAndATimedOneEnds) {
  open_window();
  // Waits until the shell has printed its prompt, so its start-up output does not arrive in the
  // middle of the steps below.
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  set_number("ID", mux_window_);
  const std::string ask = "return tostring(corvane.gui.gui_window_for_mux_window(ID):active_key_table())";
  using Kind = config::KeyAssignment::Kind;
  ASSERT_TRUE(window()->perform_key_assignment(pane_, config::KeyAssignment(Kind::ActivateCopyMode)).has_value());
  // Without the overlay the next check would not be testing what covers the pane.
  ASSERT_NE(window()->pane_overlay(pane_->pane_id()), nullptr) << "copy mode did not open";
  EXPECT_EQ(run_script(ask), "copy_mode");
  // Removing the overlay uncovers the pane, and as no table was activated on the window itself the
  // answer goes back to nil.
  window()->cancel_overlay_for_pane(pane_->pane_id());
  EXPECT_EQ(run_script(ask), "nil");

  config::ActivateKeyTable brief;
  brief.name = "search_mode";
  brief.timeout_milliseconds = 400;
  ASSERT_TRUE(window()->perform_key_assignment(pane_, config::KeyAssignment(Kind::ActivateKeyTable, brief))
                  .has_value());
  // Copied while the entry is still on the stack, since it is gone by the time the frame is
  // compared with it.
  const auto expiry = *window()->key_input().key_tables.entries().back().expiration;
  EXPECT_EQ(run_script(ask), "search_mode");
  // Nothing else paints in this idle window.
  turn_until([] { return false; }, 100ms);
  // Counted after 100 ms of turning the loop, which lets pending frames finish and is still well
  // within the table's 400 ms.
  const auto frames = window()->frame_stats().frames_total;
  EXPECT_TRUE(turn_until([&] { return window()->frame_stats().frames_total > frames; }, 10s))
      << "no frame when the key table ended";
  // A new frame alone could have another cause; one that started no earlier than the expiry was
  // drawn with the table already ended.
  EXPECT_GE(*window()->frame_stats().last_frame_start, expiry);
  EXPECT_EQ(run_script(ask), "nil");
  EXPECT_TRUE(window()->key_input().key_tables.entries().empty()) << "the ended table is still stacked";
}

TEST_F(GuiWinDesktopTest, OverridesApplyToThisWindowAloneAndOutliveReloads) {
  open_window();
  set_number("ID", mux_window_);
  // Counts the captured log records that begin with the text, so a test can show that something
  // was logged once or not again.
  auto logged = [](std::string_view text) {
    std::size_t n = 0;
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      if (record.message.starts_with(text)) ++n;
    }
    return n;
  };
  const std::string w = "local w = corvane.gui.gui_window_for_mux_window(ID) ";
  EXPECT_EQ(run_script(w + "return tostring(w:get_config_overrides())"), "nil");

  // The getter and the effective configuration both show the new values in the script that set
  // them, so it need not wait for a later turn. Font size is a float and prints as 20.0, the
  // scrollback an integer and prints as 500.
  ASSERT_EQ(run_script(w + "w:set_config_overrides({font_size = 20.0, scrollback_lines = 500}) "
                           "local o = w:get_config_overrides() "
                           "return o.font_size .. ' ' .. o.scrollback_lines .. ' ' .. "
                           "w:effective_config().font_size"),
            "20.0 500 20.0");
  EXPECT_EQ(window()->config()->font_size, 20.0);
  EXPECT_EQ(window()->config()->scrollback_lines, 500u);
  EXPECT_EQ(config::state::current_config()->font_size, 12.0) << "the process's configuration changed";

  // The same value again: the window is not reconfigured.
  const std::size_t reconfigured = logged("config was reloaded");
  ASSERT_EQ(run_script(w + "w:set_config_overrides({scrollback_lines = 500, font_size = 20.0}) "
                           "return w:get_config_overrides().font_size"),
            "20.0");
  EXPECT_EQ(logged("config was reloaded"), reconfigured) << recent_logs(200);

  // A reload of the configuration keeps them.
  const std::uint64_t generation = window()->config().generation;
  config::state::reload();
  ASSERT_TRUE(turn_until([&] { return window()->config().generation > generation; }))
      << "the window never saw the reload";
  EXPECT_EQ(window()->config()->font_size, 20.0);

  // Overrides that do not apply: logged, the plain configuration, and kept.
  ASSERT_EQ(run_script(w + "w:set_config_overrides({font_size = 'large'}) "
                           "return w:get_config_overrides().font_size"),
            "large");
  EXPECT_EQ(logged("Failed to apply config overrides to window: "), 1u) << recent_logs();
  EXPECT_EQ(window()->config()->font_size, 12.0);

  EXPECT_EQ(run_script(w + "w:set_config_overrides(nil) return tostring(w:get_config_overrides())"),
            "nil");
  EXPECT_EQ(window()->config()->font_size, 12.0);
  EXPECT_EQ(window()->config().config, config::state::current_config().config)
      << "without overrides the window shares the process's configuration";
}

TEST_F(GuiWinDesktopTest, TheSelectionWithItsColoursAsEscapes) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  // The doubled backslashes reach the shell as \033 and \n for its printf to interpret, and the
  // final carriage return acts as the Enter key.
  ASSERT_TRUE(pane_->write_input("printf '\\033[31mred\\033[0m plain\\n\\033[32mgreen\\033[0m\\n'\r")
                  .has_value());
  // The line breaks around the text make it match whole rows of output; the echoed command line
  // holds the same words but not in that form.
  ASSERT_TRUE(screen_shows(*pane_, "\nred plain\ngreen\n")) << screen_text(*pane_);
  std::int64_t row = pane_->get_dimensions().physical_top;
  {
    const std::string text = screen_text(*pane_);
    // Finds the row of the output by stepping from one line start to the next, adding one to row
    // each time: with two lines above it, row ends at physical_top + 2. The 10 is the length of
    // "red plain" and its line break. It relies on the wait above having found the text.
    for (std::size_t at = 0; text.compare(at, 10, "red plain\n") != 0; at = text.find('\n', at) + 1) {
      ++row;
    }
  }
  // The two rows printed, as of now: the prompt's row below may still
  // change, and a change under a selection ends it.
  {
    auto w = window();
    selection::Selection& selected = w->selection(pane_->pane_id());
    // Covers the two rows from column 0 to 100, which is past the end of both texts; the expected
    // results show no padding for the empty cells.
    selected.range = selection::SelectionRange{{selection::SelectionX::at(0), row},
                                               {selection::SelectionX::at(100), row + 1}};
    selected.seqno = pane_->current_seqno();
  }
  set_number("ID", mux_window_);
  set_number("PANE", pane_->pane_id());
  // Makes a pane object from an id that no pane has, to reach the branch that returns nil and a
  // reason instead of raising an error.
  ASSERT_TRUE(lua_api::push_mux_pane(lua_->get(), 9999));
  lua_setglobal(lua_->get(), "GONE");
  // The plain text joins rows with a line feed and has none at the end. The escape form ends each
  // row with a carriage return and line feed and goes back to the default colour with code 39, for
  // the green row after its line end.
  EXPECT_EQ(run_script("local w = corvane.gui.gui_window_for_mux_window(ID) "
                       "local pane = corvane.mux.get_pane(PANE) "
                       "local text = w:get_selection_text_for_pane(pane) "
                       "local escapes = w:get_selection_escapes_for_pane(pane) "
                       "local none, why = w:get_selection_escapes_for_pane(GONE) "
                       "return text .. '|' .. escapes .. '|' .. tostring(none) .. '|' .. why"),
            "red plain\ngreen|\x1b[31mred\x1b[39m plain\r\n\x1b[32mgreen\r\n\x1b[39m|nil|no such pane 9999");
  // With no selection the result is an empty string, unlike the nil and message given for a
  // missing pane.
  window()->selection(pane_->pane_id()).range.reset();
  EXPECT_EQ(run_script("return corvane.gui.gui_window_for_mux_window(ID)"
                       ":get_selection_escapes_for_pane(corvane.mux.get_pane(PANE))"),
            "");
}

// Keys and tables of its own in the loaded configuration, and every
// default binding switched off there.
class GuiModuleDesktopTest : public GuiWinDesktopTest {
 protected:
  // The F1 binding and the table "mine" are markers: if either turned up in the defaults, the
  // configuration would have leaked into them. Disabling the default bindings shows in turn that
  // the lists do not depend on that setting.
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  automatically_reload_config = false, disable_default_key_bindings = true,\n"
           "  keys = { { key = 'F1', mods = 'CTRL', action = 'Nop' } },\n"
           "  key_tables = { mine = { { key = 'a', action = 'PopKeyTable' } } } }\n";
  }
};

TEST_F(GuiModuleDesktopTest, TheBuiltInBindingsWhateverTheConfigurationSays) {
  ASSERT_EQ(run_script(kShow), "");
  // Picks out the bindings that spawn a tab as a sample and checks the shape of all of them.
  // Finding exactly two shows that the defaults are listed although they are switched off here,
  // and the assert on Nop would trip on the configured F1.
  EXPECT_EQ(run_script(R"(
    local found = {}
    for _, b in ipairs(corvane.gui.default_keys()) do
      assert(type(b.key) == 'string' and type(b.mods) == 'string', show(b))
      if show(b.action) == '{SpawnTab=CurrentPaneDomain}' then found[#found + 1] = b.mods .. '+' .. b.key end
      assert(b.action ~= 'Nop', 'a configured key: ' .. show(b))
    end
    table.sort(found)
    return table.concat(found, ' ')
  )"),
            "CTRL+mapped:T SUPER+mapped:t");
  // The names are sorted because pairs has no fixed order; "mine" would appear between the two
  // expected names if configured tables were included.
  EXPECT_EQ(run_script(R"(
    local names = {}
    for name, bindings in pairs(corvane.gui.default_key_tables()) do
      assert(#bindings > 0, name)
      names[#names + 1] = name
    end
    table.sort(names)
    return table.concat(names, ' ')
  )"),
            "copy_mode search_mode");
}

// Other adapters need just a name and the Gl backend, so the test holds on machines with a
// graphics card. The exact result also requires a single llvmpipe entry, and a driver_info without
// "Mesa" would make match return nil and the concatenation fail.
TEST_F(GuiModuleDesktopTest, TheAdaptersOfThisMachine) {
  // Mesa's software renderer is always among them here; no PCI ids behind it.
  EXPECT_EQ(run_script(R"(
    local seen = {}
    for _, gpu in ipairs(corvane.gui.enumerate_gpus()) do
      assert(type(gpu.name) == 'string' and gpu.backend == 'Gl', gpu.name)
      if gpu.name:match('^llvmpipe') then
        seen[#seen + 1] = gpu.device_type .. ' ' .. tostring(gpu.vendor) .. ' ' .. tostring(gpu.device)
            .. ' ' .. tostring(gpu.driver_info):match('Mesa') 
      end
    end
    return table.concat(seen, ', ')
  )"),
            "Cpu nil nil Mesa");
}

}  // namespace
}  // namespace gui::lua_gui
