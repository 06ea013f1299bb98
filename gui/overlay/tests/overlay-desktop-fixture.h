#pragma once

// A terminal window on a desktop whose overlays a test drives with keys
// typed by xdotool: what the tab's or a pane's overlay shows, and what a
// Lua callback wrote into the file named by OVERLAY_TEST_OUT. A test's
// fixture gives the configuration.

#include <fstream>
#include <mutex>

#include "gui/lua-gui/gui-win.h"
#include "gui/overlay/debug-overlay.h"
#include "gui/term-window/tests/desktop-window-fixture.h"
#include "lua-api/startup/program-modules.h"
#include "lua-support/module-registry.h"
#include "mux/term-pane/vantile-terminal-pane.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::term_window::testing {

// The Lua modules of the program (timers, GLOBAL, child processes) and the
// gui module in every Lua context from here on, as the program's start-up
// registers them; once for the test process.
inline void register_program_lua_modules() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto& setup : lua_api::program_lua_modules())
      lua_support::add_context_setup_func(setup);
    lua_gui::register_gui_module();
  });
}

class OverlayWindowTest : public DesktopWindowTest {
 protected:
  void SetUp() override {
    setenv("OVERLAY_TEST_OUT", (dir_.path() / "picked").c_str(), 1);
    overlay::set_repl_history_file(dir_.path() / "repl-history");
    DesktopWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    open_window();
    ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
    ASSERT_TRUE(desktop_->wait_until_active(xid()).has_value());
    ASSERT_TRUE(turn_until([&] { return window()->focused(); })) << "the window never got focus";
  }

  void TearDown() override {
    DesktopWindowTest::TearDown();
    overlay::set_repl_history_file({});
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto done = test_support::run_child(args, desktop_->env());
    ASSERT_TRUE(done && done->exit_status == 0) << "xdotool failed: " << args[1];
  }
  void key(const std::string& name) { xdotool({"key", "--window", std::to_string(xid()), name}); }
  void type(const std::string& text) {
    xdotool({"type", "--window", std::to_string(xid()), "--delay", "20", text});
  }

  std::shared_ptr<mux::Pane> tab_overlay() {
    auto tab = mux_->get_active_tab_for_window(mux_window_);
    if (!tab) return nullptr;
    const TabState* state = window()->views().find_tab(tab->tab_id());
    return state && state->overlay ? state->overlay->pane : nullptr;
  }
  std::shared_ptr<mux::Pane> pane_overlay(mux::PaneId id) {
    const PaneState* state = window()->views().find_pane(id);
    return state && state->overlay ? state->overlay->pane : nullptr;
  }
  static std::string overlay_text(const std::shared_ptr<mux::Pane>& pane) {
    const auto* overlay = dynamic_cast<const mux::VantileTerminalPane*>(pane.get());
    if (overlay == nullptr) return {};
    std::string out;
    for (const std::string& row : overlay->with_terminal([](term::Terminal& t) { return t.visible_text(); })) {
      out += row;
      out += '\n';
    }
    return out;
  }
  // Waits for the tab's (or, with a pane id, that pane's) overlay to show `text`.
  bool overlay_shows(std::string_view text, std::optional<mux::PaneId> over = std::nullopt) {
    return turn_until([&] {
      auto pane = over ? pane_overlay(*over) : tab_overlay();
      return pane && overlay_text(pane).find(text) != std::string::npos;
    });
  }
  std::string current_overlay_text(std::optional<mux::PaneId> over = std::nullopt) {
    return overlay_text(over ? pane_overlay(*over) : tab_overlay());
  }
  std::string read_out() {
    std::ifstream in(dir_.path() / "picked");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  test_support::TempDir dir_;
};

}  // namespace gui::term_window::testing
