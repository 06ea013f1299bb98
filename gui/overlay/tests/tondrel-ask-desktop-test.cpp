// The Tondrel layer's question asked the way a person asks it: Ctrl+Shift+A
// in a window, a question typed into the prompt, Enter. With an assistant
// program on PATH (a script standing in for it) the program starts in a
// split beside the pane with the pane's context file and is handed the
// question; without one the install hint is shown over the tab.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "gui/lua-gui/gui-win.h"
#include "gui/overlay/tests/overlay-desktop-fixture.h"
#include "lua-api/startup/program-modules.h"
#include "lua-support/module-registry.h"
#include "mux/tab/tab.h"
#include "test-support/scoped-environment.h"

namespace gui::term_window::testing {
namespace {

// Answers --version like a current program; otherwise writes its
// arguments, tells the terminal it is idle and writes the first line it
// is sent. Each file appears whole.
constexpr std::string_view kFakeTondi = R"sh(#!/bin/sh
out="$(dirname "$0")"
if [ "$1" = "--version" ]; then echo "tondi 2.1.0"; exit 0; fi
printf '%s\n' "$@" > "$out/args.part" && mv "$out/args.part" "$out/args"
printf '\033]1337;SetUserVar=tondi_state=%s\007' "$(printf idle | base64)"
IFS= read -r line
printf '%s' "$line" > "$out/question.part" && mv "$out/question.part" "$out/question"
sleep 60
)sh";

class TondrelAskDesktopTest : public OverlayWindowTest {
 protected:
  std::string config_script() const override {
    return "local config = { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false }\n"
           "require('tondrel').apply(config)\n"
           "return config\n";
  }

  void SetUp() override {
    // The Lua modules of the program, which the layer uses (GLOBAL, child
    // processes).
    register_program_lua_modules();
    // The context files go beside the socket the layer is told of.
    environment_.set("TONDREL_TTY_UNIX_SOCKET", (dir_.path() / "sock").string());
    OverlayWindowTest::SetUp();
  }

  // The directory of the stand-in program, or none, on PATH with the
  // system's programs.
  void use_path(const std::optional<std::filesystem::path>& tondi_dir) {
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    if (tondi_dir) path = tondi_dir->string() + ":" + path;
    environment_.set("PATH", path);
  }

  void ask(const std::string& question) {
    key("ctrl+shift+a");
    ASSERT_TRUE(overlay_shows("Ask Tondrel. It is given the last commands of this pane")) << current_overlay_text();
    ASSERT_TRUE(overlay_shows("ask>")) << current_overlay_text();
    type(question);
    key("Return");
  }

  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  test_support::ScopedEnvironment environment_;
};

TEST_F(TondrelAskDesktopTest, WithoutTheProgramTheInstallHintIsShown) {
  ASSERT_FALSE(std::filesystem::exists("/usr/local/bin/tondi") || std::filesystem::exists("/usr/bin/tondi"));
  use_path(std::nullopt);
  ASSERT_TRUE(pane_->write_input("echo before asking\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "before asking\ntest$")) << screen_text(*pane_);

  ask("why is the sky blue");
  // The first hint of the process is the long one; a later one is short.
  ASSERT_TRUE(overlay_shows("The Tondrel CLI (tondi) ")) << current_overlay_text() << recent_logs();
  const std::string hint = current_overlay_text();
  EXPECT_TRUE(hint.find("The Tondrel CLI (tondi) was not found: not beside this terminal") != std::string::npos ||
              hint.find("The Tondrel CLI (tondi) is still not found. Install it") != std::string::npos)
      << hint;
  EXPECT_NE(hint.find("OK"), std::string::npos) << hint;
  if (hint.find("was not found") != std::string::npos) {
    // The whole hint: how to install the program, and how to name it.
    EXPECT_NE(hint.find("\nInstall it with:\n"), std::string::npos) << hint;
    EXPECT_NE(hint.find("  curl -fsSL "), std::string::npos) << hint;
    EXPECT_NE(hint.find("or set its path:"), std::string::npos) << hint;
  }
  key("Return");
  ASSERT_TRUE(turn_until([&] { return tab_overlay() == nullptr; })) << current_overlay_text();

  ask("and now");
  ASSERT_TRUE(overlay_shows("The Tondrel CLI (tondi) is still not found. Install it, or set the `cli`\noption."))
      << current_overlay_text() << recent_logs();
  key("Escape");
  ASSERT_TRUE(turn_until([&] { return tab_overlay() == nullptr; })) << current_overlay_text();
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->iter_panes().size(), 1u) << "nothing is started without the program";
  for (const auto& record : test_support::CaptureLogger::instance().records()) {
    EXPECT_EQ(record.message.find("attempt to call a nil value"), std::string::npos) << record.message;
  }
}

TEST_F(TondrelAskDesktopTest, WithTheProgramTheQuestionReachesItInASplit) {
  const auto bin = dir_.path() / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "tondi") << kFakeTondi;
  std::filesystem::permissions(bin / "tondi", std::filesystem::perms::owner_all);
  use_path(bin);
  ASSERT_TRUE(pane_->write_input("echo visible context\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "visible context\ntest$")) << screen_text(*pane_);

  ask("why is the sky blue");
  ASSERT_TRUE(turn_until([&] { return std::filesystem::exists(bin / "args"); }))
      << "the program never started\n" << recent_logs();
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->iter_panes().size(), 2u) << "the program runs in a split beside the pane";

  // Its arguments name the context file, private to the user, which holds
  // what the pane showed.
  const std::string args = read_file(bin / "args");
  ASSERT_TRUE(args.starts_with("--terminal-context\n")) << args;
  const std::filesystem::path context = args.substr(19, args.size() - 20);
  EXPECT_EQ(context.parent_path(), dir_.path()) << args;
  struct stat info{};
  ASSERT_EQ(::stat(context.c_str(), &info), 0) << context;
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(read_file(context).find("visible context"), std::string::npos) << read_file(context);

  // Once the program says it is idle, the question is sent to it pasted.
  ASSERT_TRUE(turn_until([&] { return std::filesystem::exists(bin / "question"); }))
      << "the question never reached the program\n" << recent_logs();
  EXPECT_EQ(read_file(bin / "question"), "\x1b[200~why is the sky blue\x1b[201~");
  EXPECT_EQ(tab_overlay(), nullptr);
}

TEST_F(TondrelAskDesktopTest, ThePrivateMarkerFollowsItsKeyAtOnce) {
  use_path(std::nullopt);
  // Well within the time an unrelated refresh (focus, an overlay closing)
  // would take to come by, which is how long the marker lagged.
  constexpr auto kPrompt = std::chrono::seconds(3);
  // The window idle for a while first: nothing else refreshes it then.
  turn_until([] { return false; }, std::chrono::seconds(3));
  key("ctrl+shift+h");
  EXPECT_TRUE(turn_until([&] { return window()->right_status().find("private") != std::string::npos; }, kPrompt))
      << "status: \"" << window()->right_status() << "\"\n" << recent_logs();
  key("ctrl+shift+h");
  EXPECT_TRUE(turn_until([&] { return window()->right_status().find("private") == std::string::npos; }, kPrompt))
      << "status: \"" << window()->right_status() << "\"";
}

}  // namespace
}  // namespace gui::term_window::testing
