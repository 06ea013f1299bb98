// Opening a link with the mouse in a real window under Xvfb: hovering an
// OSC 8 link makes it the window's highlight, a click runs "open-uri" with
// its URI, and the desktop's opener (a stand-in xdg-open on PATH) gets the
// URI unless the handler prevented it.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class LinkOpenDesktopTest : public DesktopInputTest {
 protected:
  void SetUp() override {
    // The opener the window finds first on PATH records what it was given.
    const auto bin = dir_.path() / "bin";
    std::filesystem::create_directories(bin);
    opened_ = (dir_.path() / "opened").string();
    {
      std::ofstream opener(bin / "xdg-open");
      opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_ << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (bin.string() + ":" + old_path_).c_str(), 1);
    DesktopInputTest::SetUp();
  }
  void TearDown() override {
    DesktopInputTest::TearDown();
    ::setenv("PATH", old_path_.c_str(), 1);
  }

  std::string config_script() const override {
    return "local corvane = require 'corvane'\n"
           "corvane.on('open-uri', function(window, pane, uri)\n"
           "  window:set_left_status('asked ' .. uri)\n"
           "  return uri:find('stay') == nil\n"
           "end)\n"
           "return { font_size = 12.0, dpi = 96.0, max_fps = 30, cursor_blink_rate = 0,\n"
           "  automatically_reload_config = false, enable_tab_bar = false }\n";
  }

  // The cell of the last row that shows `word`.
  std::pair<int, int> cell_of(const std::string& word) {
    std::vector<std::string> rows;
    std::istringstream text(screen_text(*pane_));
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r) {
      const auto at = rows[static_cast<std::size_t>(r)].find(word);
      if (at != std::string::npos) return {static_cast<int>(at) + 1, r};
    }
    return {-1, -1};
  }

  void click_on(const std::string& word) {
    const auto [col, row] = cell_of(word);
    ASSERT_GE(col, 0) << word << " is not on the screen:\n" << screen_text(*pane_);
    mouse_to(col, row);
    xdotool({"click", "1"});
  }

  std::string opened() { return read_file(opened_); }

  std::string opened_;
  std::string old_path_;
};

TEST_F(LinkOpenDesktopTest, AClickOnALinkRunsOpenUriAndOpensItUnlessPrevented) {
  open_focused_window();
  // The words come from printf's own escapes so that the command line does
  // not show them as links.
  ASSERT_TRUE(pane_->write_input("clear; printf '\\033]8;;https://example.com/stay\\033\\\\%s\\033]8;;\\033\\\\ "
                                 "\\033]8;;https://example.com/go?a=1\\033\\\\%s\\033]8;;\\033\\\\\\n' "
                                 "KEEPHERE GOTHERE\r")
                  .has_value());
  // After the clear the links are the first row; before it the same words
  // show on the command line, as plain text.
  ASSERT_TRUE(turn_until([&] { return screen_text(*pane_).starts_with("KEEPHERE GOTHERE\n"); }))
      << screen_text(*pane_);

  click_on("KEEPHERE");
  EXPECT_TRUE(turn_until([&] { return window()->left_status() == "asked https://example.com/stay"; }))
      << "left status: " << window()->left_status() << "\n" << recent_logs();

  click_on("GOTHERE");
  EXPECT_TRUE(turn_until([&] { return window()->left_status() == "asked https://example.com/go?a=1"; }))
      << "left status: " << window()->left_status() << "\n" << recent_logs();
  std::string got;
  EXPECT_TRUE(turn_until([&] { return !(got = opened()).empty(); }, 30s)) << "the opener never ran";
  EXPECT_EQ(got, "https://example.com/go?a=1\n") << "the prevented link was opened, or the URI changed";
  EXPECT_NE(recent_logs().find("clicking https://example.com/go?a=1"), std::string::npos) << recent_logs();
}

}  // namespace
}  // namespace gui::term_window::testing
