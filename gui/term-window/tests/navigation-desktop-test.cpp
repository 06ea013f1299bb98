// Tabs, workspaces and domains driven by keys on a real desktop, with the
// GUI front end following the multiplexer: after each step the Mux's state
// and what the window shows (its tab bar, the multiplexer window it paints)
// agree.

#include "gui/app/term-window-maker.h"
#include "gui/frontend/connection-host.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

using ui_items::TabBarItem;

class NavigationDesktopTest : public DesktopInputTest {
 protected:
  void SetUp() override {
    DesktopInputTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    other_ = std::make_shared<mux::LocalDomain>("other");
    mux_->add_domain(other_);
    third_ = std::make_shared<mux::LocalDomain>("third");
    mux_->add_domain(third_);
    auto identity = std::make_shared<const mux::ClientId>(mux::ClientId::make_new());
    mux_->register_client(identity);
    (void)mux_->replace_identity(identity);
    app::install_term_windows();
  }
  // After the first window opened, which the front end then knows.
  void start_front_end() {
    auto front = frontend::GuiFrontEnd::try_new_with_host(std::make_shared<frontend::ConnectionHost>());
    ASSERT_TRUE(front.has_value()) << front.error().to_string();
    front_ = *front;
    const window::NativeWindow native = *window()->window();
    front_->record_known_window(native, mux_window_);
  }
  void TearDown() override {
    // Everything closes while the front end still follows the Mux, whose
    // notifications ask for it.
    // The window goes first, while the connection is there for what its
    // end posts.
    if (box_) {
      std::weak_ptr<TermWindowBox> gone = box_;
      if (auto native = window()->window()) native->close();
      box_.reset();
      turn_until([&] { return gone.expired(); }, 30s);
    }
    if (mux_) {
      for (const auto& pane : mux_->iter_panes()) mux_->remove_pane(pane->pane_id());
      for (mux::WindowId id : mux_->iter_windows()) mux_->kill_window(id);
    }
    if (conn_) turn_until([] { return false; }, 500ms);
    // A task under way may hold the front end (one creating a window for
    // what the closed one showed). The front end's end releases the
    // thread's connection: it comes here, between turns, once no task holds
    // it, and not inside a later turn whose next window task would find no
    // connection.
    if (conn_ && front_) {
      EXPECT_TRUE(turn_until([&] { return front_.use_count() <= 2; }, 60s))
          << "a task kept the front end";
    }
    front_.reset();
    frontend::shutdown_front_end();
    // The front end's end takes the connection out of the thread's slot;
    // the windows still close over it.
    if (conn_) {
      window::Connection::set_for_this_thread(conn_);
      // What the registry's end posts to the windows runs over the connection too.
      mux::Mux::shutdown();
      mux_.reset();
      turn_until([] { return false; }, 300ms);
    }
    other_.reset();
    third_.reset();
    DesktopInputTest::TearDown();
  }

  std::string config_script() const override {
    return "return { enable_tab_bar = true, use_fancy_tab_bar = false, font_size = 12.0, dpi = 96.0,\n"
           "  max_fps = 30, cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  default_prog = { 'bash', '--norc', '--noprofile' }, quit_when_all_windows_are_closed = false,\n"
           "  keys = {\n"
           "    { key = 'w', mods = 'CTRL|ALT', action = { SwitchToWorkspace = { name = 'second' } } },\n"
           "    { key = 'd', mods = 'CTRL|ALT', action = { SwitchToWorkspace = { name = 'default' } } },\n"
           "    { key = 's', mods = 'CTRL|ALT', action = { SplitPane = { direction = 'Right',\n"
           "        command = { domain = { DomainName = 'other' } } } } },\n"
           "    { key = 'a', mods = 'CTRL|ALT', action = { AttachDomain = 'third' } },\n"
           "    { key = 'u', mods = 'CTRL|ALT', action = { AttachDomain = 'nowhere' } },\n"
           "  } }\n";
  }

  // The Mux's tab count and active index for the window's multiplexer
  // window, and the same read off the tab bar it shows.
  struct Tabs {
    std::size_t count = 0;
    std::size_t active = 0;
    friend bool operator==(const Tabs&, const Tabs&) = default;
  };
  Tabs mux_tabs(mux::WindowId id) {
    auto w = mux_->get_window(id);
    return w ? Tabs{(*w)->tabs().size(), (*w)->get_active_idx()} : Tabs{};
  }
  Tabs shown_tabs() {
    Tabs t;
    for (const auto& entry : window()->tab_bar().state().items) {
      if (entry.item.kind != TabBarItem::Kind::Tab) continue;
      ++t.count;
      if (entry.item.active) t.active = entry.item.tab_idx;
    }
    return t;
  }
  // Waits until the Mux holds `want` and the window shows it.
  void expect_tabs(Tabs want, const std::string& step) {
    Tabs in_mux, shown;
    EXPECT_TRUE(turn_until([&] {
      in_mux = mux_tabs(window()->mux_window_id());
      shown = shown_tabs();
      return in_mux == want && shown == want;
    }, 60s)) << step << ": the Mux has " << in_mux.count << " tabs, active " << in_mux.active
             << "; the bar shows " << shown.count << ", active " << shown.active;
  }

  std::shared_ptr<mux::LocalDomain> other_;
  std::shared_ptr<mux::LocalDomain> third_;
  std::shared_ptr<frontend::GuiFrontEnd> front_;
};

TEST_F(NavigationDesktopTest, KeysOpenAndCycleTabsSwitchWorkspacesAndSplitIntoAnotherDomain) {
  open_focused_window();
  start_front_end();
  const std::string first_workspace = mux_->active_workspace();

  xdotool({"key", "ctrl+shift+t"});
  expect_tabs({2, 1}, "Ctrl+Shift+T");
  xdotool({"key", "ctrl+shift+t"});
  expect_tabs({3, 2}, "Ctrl+Shift+T again");
  xdotool({"key", "ctrl+Page_Up"});
  expect_tabs({3, 1}, "Ctrl+PageUp");
  xdotool({"key", "ctrl+Tab"});
  xdotool({"key", "ctrl+Tab"});
  expect_tabs({3, 0}, "Ctrl+Tab twice wraps to the first tab");

  // A workspace without windows gets one new window, and the GUI window
  // shows it.
  xdotool({"key", "ctrl+alt+w"});
  mux::WindowId second_window = 0;
  EXPECT_TRUE(turn_until([&] {
    if (mux_->active_workspace() != "second") return false;
    auto in_second = mux_->iter_windows_in_workspace("second");
    if (in_second.size() != 1) return false;
    second_window = in_second.front();
    return window()->mux_window_id() == second_window;
  })) << "the window does not show the new workspace's window; active workspace "
      << mux_->active_workspace();
  expect_tabs({1, 0}, "the new workspace");

  xdotool({"key", "ctrl+alt+d"});
  EXPECT_TRUE(turn_until([&] {
    return mux_->active_workspace() == first_workspace && window()->mux_window_id() == mux_window_;
  })) << "back: the window shows mux window " << window()->mux_window_id();
  expect_tabs({3, 0}, "back in the first workspace");
  EXPECT_EQ(mux_->iter_windows_in_workspace("second").size(), 1u) << "switching back spawned again";

  // A split whose new pane belongs to the other domain.
  xdotool({"key", "ctrl+alt+s"});
  std::shared_ptr<mux::Tab> tab;
  EXPECT_TRUE(turn_until([&] {
    tab = mux_->get_active_tab_for_window(mux_window_);
    return tab && tab->iter_panes().size() == 2;
  })) << "no split";
  ASSERT_NE(tab, nullptr);
  const auto panes = tab->iter_panes();
  ASSERT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[0].pane->domain_id(), local_->domain_id());
  EXPECT_EQ(panes[1].pane->domain_id(), other_->domain_id());
  EXPECT_TRUE(panes[1].is_active);
  // The window paints both panes side by side: the new one's left edge is
  // right of the first one's.
  EXPECT_GT(panes[1].left, panes[0].left + panes[0].width - 1);
  expect_tabs({3, 0}, "after the split");

  // Attaching a domain no pane belongs to opens its first tab here; a name
  // no domain has changes nothing (it comes first, so the count shows it).
  xdotool({"key", "ctrl+alt+u"});
  xdotool({"key", "ctrl+alt+a"});
  // The new tab comes last and the active one stays.
  expect_tabs({4, 0}, "AttachDomain");
  auto in_mux = mux_->get_window(mux_window_);
  ASSERT_TRUE(in_mux);
  const auto tabs = (*in_mux)->tabs();
  ASSERT_EQ(tabs.size(), 4u);
  EXPECT_EQ(tabs[3]->get_active_pane()->domain_id(), third_->domain_id());
}

}  // namespace
}  // namespace gui::term_window::testing
