// Real programs in local panes: a shell and vim, a pipeline whose first
// command ended, the working directory, a password prompt, answers to a
// printed file that must not become commands, the exit message, a flood of
// bells, and tmux handing its session over in control mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "escape-parser/base64/base64.h"
#include "mux/local/control-handler.h"
#include "mux/local/exit-message.h"
#include "mux/local/tests/local-pane-fixture.h"
#include "mux/tmux/tmux-domain.h"
#include "pty/command/search-path.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace mux::testing {
namespace {

using namespace std::chrono_literals;

class LocalProgramsTest : public LocalPaneFixture {
 protected:
  // bash without start-up files, its prompt shown.
  std::shared_ptr<LocalPane> shell() {
    auto pane = spawn(std::vector<std::string>{"bash", "--norc", "--noprofile"});
    if (pane) {
      EXPECT_TRUE(screen_shows(*pane, kPrompt)) << screen_text(*pane);
    }
    return pane;
  }
  static void type(const LocalPane& pane, std::string_view text) {
    ASSERT_TRUE(pane.write_input(text).has_value());
  }
  static std::optional<bool> password_input(const LocalPane& pane) {
    const dynamic_value::Value metadata = pane.get_metadata();
    const auto* object = metadata.as_object();
    const auto* value = object ? object->get_by_str("password_input") : nullptr;
    if (!value || !value->as_bool()) return std::nullopt;
    return *value->as_bool();
  }
};

// The file name of the program that PATH finds for `name`, links resolved:
// the name a pane shows for it.
std::string installed_program_name(const std::string& name) {
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    std::error_code error;
    auto path = std::filesystem::canonical(std::filesystem::path(dir) / name, error);
    if (!error) return path.filename().string();
  }
  return name;
}

TEST_F(LocalProgramsTest, TheForegroundProgramNamesAnUntitledPane) {
  auto pane = shell();
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->get_title(), "bash");
  // Debian installs vim as vim.basic behind a link; the pane shows the file
  // the program runs from.
  const std::string vim = installed_program_name("vim");
  type(*pane, "vim -u NONE -N\r");
  EXPECT_TRUE(run_until([&] { return pane->get_title() == vim; })) << pane->get_title();
  type(*pane, "\x1b:qa!\r");
  EXPECT_TRUE(run_until([&] { return pane->get_title() == "bash"; })) << pane->get_title();
  // A title the program sets wins. On a loaded machine readline at times
  // swallowed the line typed right after vim quit (most likely the answers
  // to vim's queries, come after vim had gone): a ^C starts a clean line.
  type(*pane, "\x03");
  ASSERT_TRUE(screen_shows(*pane, std::string("^C\n") + std::string(kPrompt))) << screen_text(*pane);
  type(*pane, "printf '\\033]2;my title\\033\\\\'\r");
  EXPECT_TRUE(run_until([&] { return pane->get_title() == "my title"; }))
      << pane->get_title() << "\n"
      << screen_text(*pane);
}

TEST_F(LocalProgramsTest, APipelineWhoseFirstCommandEndedIsNamedAfterItsLiveProgram) {
  auto pane = shell();
  ASSERT_TRUE(pane);
  // bash's job control puts the pipeline in a group of its own, led by
  // `true`, which ends at once.
  type(*pane, "true | sleep 30\r");
  const std::string sleep = installed_program_name("sleep");
  EXPECT_TRUE(run_until([&] { return pane->get_title() == sleep; })) << pane->get_title();
  const auto foreground = pane->get_foreground_process_info(CachePolicy::FetchNow);
  ASSERT_TRUE(foreground.has_value());
  EXPECT_EQ(foreground->argv, (std::vector<std::string>{"sleep", "30"}));
  type(*pane, "\x03");
  EXPECT_TRUE(run_until([&] { return pane->get_title() == "bash"; })) << pane->get_title();
}

TEST_F(LocalProgramsTest, TheWorkingDirectoryComesFromProcOrFromTheProgram) {
  auto pane = shell();
  ASSERT_TRUE(pane);
  type(*pane, "cd /tmp\r");
  EXPECT_TRUE(run_until([&] {
    return pane->get_current_working_dir(CachePolicy::FetchNow) == "file:///tmp/";
  })) << pane->get_current_working_dir(CachePolicy::FetchNow).value_or("none");
  EXPECT_FALSE(pane->with_terminal([](term::Terminal& t) { return t.current_dir; }));

  // Announced by the shell (OSC 7) after every command: preferred to /proc.
  type(*pane, "PROMPT_COMMAND='printf \"\\033]7;file://%s/\\033\\\\\" \"$PWD\"'; cd /\r");
  type(*pane, "cd /tmp\r");
  EXPECT_TRUE(run_until([&] {
    return pane->with_terminal([](term::Terminal& t) { return t.current_dir; }) == "file:///tmp/";
  }));
  EXPECT_EQ(pane->get_current_working_dir(CachePolicy::AllowCached), "file:///tmp/");
  type(*pane, "PROMPT_COMMAND='printf \"\\033]7;file:///announced\\033\\\\\"'\r");
  EXPECT_TRUE(run_until([&] {
    return pane->get_current_working_dir(CachePolicy::FetchNow) == "file:///announced";
  }));
}

TEST_F(LocalProgramsTest, ASilentReadIsPasswordInput) {
  auto pane = shell();
  ASSERT_TRUE(pane);
  // The line editor reads in raw mode: no password.
  EXPECT_EQ(password_input(*pane), false);
  type(*pane, "read -s secret; echo got-it\r");
  EXPECT_TRUE(run_until([&] { return password_input(*pane) == true; }));
  type(*pane, "hunter2\r");
  EXPECT_TRUE(screen_shows(*pane, "got-it"));
  EXPECT_TRUE(run_until([&] { return password_input(*pane) == false; }));
  EXPECT_EQ(screen_text(*pane).find("hunter2"), std::string::npos);
}

TEST_F(LocalProgramsTest, AProgramThatHidesTheCursorHidesItInThePane) {
  using surface::CursorVisibility;
  auto pane = shell();
  ASSERT_TRUE(pane);
  auto visibility = [&] { return pane->get_cursor_position().visibility; };
  EXPECT_EQ(visibility(), CursorVisibility::Visible);
  type(*pane, "tput -T xterm-256color civis; echo hidden\r");
  EXPECT_TRUE(screen_shows(*pane, "\nhidden"));
  EXPECT_EQ(visibility(), CursorVisibility::Hidden);
  type(*pane, "tput -T xterm-256color cnorm; echo shown\r");
  EXPECT_TRUE(screen_shows(*pane, "\nshown"));
  EXPECT_EQ(visibility(), CursorVisibility::Visible);
  // A full-screen program hides it while it runs and shows it when it ends.
  type(*pane, "TERM=xterm-256color htop; echo htop-ended\r");
  EXPECT_TRUE(screen_shows(*pane, "F10Quit")) << screen_text(*pane);
  EXPECT_EQ(visibility(), CursorVisibility::Hidden);
  type(*pane, "q");
  EXPECT_TRUE(screen_shows(*pane, "\nhtop-ended")) << screen_text(*pane);
  EXPECT_EQ(visibility(), CursorVisibility::Visible);
}

TEST_F(LocalProgramsTest, TypedTextKeepsItsPlaceBehindAPasteTheProgramHasNotReadYet) {
  test_support::TempDir dir;
  const std::filesystem::path received = dir.path() / "received";
  const std::string paste(64 * 1024, 'p');
  const std::string typed = "typed";
  // Raw input so that no line limit applies; nothing is read for a while, so
  // the paste waits in the terminal's queue when the typed text comes.
  auto pane = spawn(std::vector<std::string>{
      "sh", "-c", "stty raw -echo; echo ready; sleep 0.5; exec head -c \"$1\" > \"$0\"",
      received.string(), std::to_string(paste.size() + typed.size())});
  ASSERT_TRUE(pane);
  ASSERT_TRUE(screen_shows(*pane, "ready")) << screen_text(*pane);
  ASSERT_TRUE(pane->send_paste(paste).has_value());
  type(*pane, typed);
  ASSERT_TRUE(run_until([&] {
    std::error_code error;
    return std::filesystem::file_size(received, error) == paste.size() + typed.size();
  }));
  std::ifstream in(received, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), paste.size() + typed.size());
  EXPECT_EQ(bytes.find(typed), paste.size()) << "the typed text overtook part of the paste";
}

// A file that a user prints asks kitty graphics queries whose media names
// hold ESC backslash, line ends and a command: bash reads the answers as
// typed input, and none of it may become a command line.
TEST_F(LocalProgramsTest, PrintingAFileWhoseQueriesNameACommandRunsNothing) {
  test_support::TempDir dir;
  const std::string marks = dir.path().string();
  std::string printed;
  for (const auto& [medium, mark] : {std::pair{"f", "file"}, {"t", "temporary"}, {"s", "shm"}}) {
    const std::string name = "/nonexistent\x1b\\\r\ntouch " + marks + "/pwned-" + mark + "\r\nx";
    printed += std::string("\x1b_Ga=q,i=31,t=") + medium + ";" +
               escape_parser::base64_encode(name) + "\x1b\\";
  }
  printed += "end-of-the-file\r\n";
  const std::string file = dir.file("hostile.txt", printed);
  auto pane = shell();
  ASSERT_TRUE(pane);
  type(*pane, "cat " + file + "\r");
  // Once the file's end shows, its answers are queued before anything typed.
  ASSERT_TRUE(screen_shows(*pane, "end-of-the-file")) << screen_text(*pane);
  // Ctrl+U drops what the answers left on the line; once the echo shows,
  // bash has read every answer, and whatever they ran has run.
  type(*pane, "\025echo read-$((6*7))\r");
  ASSERT_TRUE(screen_shows(*pane, "\nread-42")) << screen_text(*pane);
  for (const char* mark : {"file", "temporary", "shm"}) {
    EXPECT_FALSE(std::filesystem::exists(marks + "/pwned-" + mark))
        << mark << "\n" << screen_text(*pane);
  }
}

TEST_F(LocalProgramsTest, AFailedExitShowsItsMessageAndHoldsThePane) {
  MuxOptions options;
  options.exit_behavior = config::ExitBehavior::CloseOnCleanExit;
  set_options(options);
  auto pane = shell();
  ASSERT_TRUE(pane);
  const PaneId id = pane->pane_id();
  EXPECT_EQ(pane->command_description(), "\"bash --norc --noprofile\" in domain \"local-test\"");

  type(*pane, "exit 2\r");
  EXPECT_TRUE(screen_shows(*pane, "didn't exit cleanly")) << screen_text(*pane);
  const std::string text = screen_text(*pane);
  EXPECT_NE(text.find("⚠️  Process \"bash --norc --noprofile\" in domain \"local-test\" didn't exit "
                      "cleanly\nExited with code 2.\nThis message is shown because "
                      "exit_behavior=\"CloseOnCleanExit\""),
            std::string::npos)
      << text;
  // "exit_behavior" in the hint is a link to its documentation.
  const auto link = pane->with_terminal([](term::Terminal& t) -> std::optional<std::string> {
    const term::Screen& screen = t.active_screen();
    for (std::size_t row = 0; row < screen.line_count(); ++row) {
      const surface::Line& line = screen.line(row);
      const std::string row_text(line.as_str().view());
      const auto at = row_text.find("because exit_behavior");
      if (at == std::string::npos) continue;
      auto cell = line.get_cell(at + std::string_view("because ").size());
      if (cell && cell->attrs().hyperlink()) return cell->attrs().hyperlink()->uri;
    }
    return std::nullopt;
  });
  EXPECT_EQ(link, std::string(kExitBehaviorDocumentation));

  // The pane stays until it is killed.
  drain();
  EXPECT_TRUE(mux_->get_pane(id));
  EXPECT_FALSE(pane->is_dead());
  pane->kill();
  EXPECT_TRUE(pane->is_dead());
}

TEST_F(LocalProgramsTest, TheExitMessageComesBelowOutputStillUnreadWhenTheProgramEnded) {
  MuxOptions options;
  options.exit_behavior = config::ExitBehavior::CloseOnCleanExit;
  set_options(options);
  // Carriage returns, which move nothing off the screen and are slow to apply, are
  // still being parsed when the program has gone; its last words follow.
  auto pane = spawn(
      std::vector<std::string>{
          "sh", "-c", "head -c 20000 /dev/zero | tr '\\0' '\\r'; printf 'last words'; exit 3"},
      TerminalSize{24, 200, 0, 0, 96});
  ASSERT_TRUE(pane);
  ASSERT_TRUE(screen_shows(*pane, "Exited with code 3.")) << screen_text(*pane);
  const std::string text = screen_text(*pane);
  EXPECT_EQ(text.find("last words\n⚠️  Process \"sh -c "), 0u) << text;
  EXPECT_NE(text.find("didn't exit cleanly\nExited with code 3.\nThis message is shown because "),
            std::string::npos)
      << text;
}

TEST_F(LocalProgramsTest, BellsThatCameWhileTheMainThreadWasBusyRingOnce) {
  // 100,000 bells, as much random output holds in 25 MB; the main thread
  // turns only once they are all on the screen. They start once spawn's own
  // turns are over: on a loaded machine those could still be running, and
  // told the bells that had come by each turn.
  auto pane = spawn(std::vector<std::string>{
      "sh", "-c",
      "sleep 1; head -c 100000 /dev/zero | tr '\\0' '\\a'; echo flood-done; exec sleep 600"});
  ASSERT_TRUE(pane);
  ASSERT_TRUE(test_support::eventually(
      [&] { return screen_text(*pane).find("flood-done") != std::string::npos; }))
      << screen_text(*pane);
  drain();
  int bells = 0;
  for (const MuxNotification& seen : recorder_->all()) {
    const auto* alert = seen.get<MuxNotification::Alert>();
    if (alert && alert->pane_id == pane->pane_id() &&
        std::holds_alternative<term::Alert::Bell>(alert->alert.value)) {
      ++bells;
    }
  }
  EXPECT_EQ(bells, 1);
}

class TmuxControlModeTest : public LocalProgramsTest {
 protected:
  void TearDown() override {
    const std::string kill = "tmux -S '" + socket_ + "' kill-server >/dev/null 2>&1";
    [[maybe_unused]] int ignored = std::system(kill.c_str());
    LocalProgramsTest::TearDown();
  }
  test_support::TempDir dir_;
  std::string socket_ = (dir_.path() / "tmux.sock").string();
};

TEST_F(TmuxControlModeTest, TheSessionIsHandedToATmuxDomainUntilTmuxDetaches) {
  auto pane = shell();
  ASSERT_TRUE(pane);
  type(*pane, "tmux -S '" + socket_ + "' -f /dev/null -CC new-session\r");
  EXPECT_TRUE(screen_shows(*pane, kTmuxControlModeNoticeLine)) << screen_text(*pane);
  ASSERT_TRUE(run_until([&] { return pane->tmux_domain() != nullptr; }));
  auto domain = std::dynamic_pointer_cast<TmuxDomain>(mux_->get_domain_by_name("tmux"));
  ASSERT_TRUE(domain);
  EXPECT_EQ(domain->shared_state(), pane->tmux_domain());
  EXPECT_EQ(domain->domain_id(), pane->tmux_domain()->domain_id());

  // A pane standing for one of tmux's.
  auto mirrored = new_pane(domain->domain_id());
  ASSERT_TRUE(mux_->add_pane(mirrored).has_value());

  // While tmux runs, only q reaches it, as its detach command.
  EXPECT_FALSE(pane->get_cursor_position().visibility == surface::CursorVisibility::Visible);
  EXPECT_TRUE(pane->send_paste("ignored").has_value());
  EXPECT_TRUE(pane->key_down(input_types::KeyCode::Char(U'x'), input_types::Modifiers::NONE));
  ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(U'q'), input_types::Modifiers::NONE));

  EXPECT_TRUE(run_until([&] { return pane->tmux_domain() == nullptr; })) << screen_text(*pane);
  EXPECT_TRUE(run_until([&] { return mux_->get_pane(mirrored->pane_id()) == nullptr; }));
  EXPECT_TRUE(mux_->get_domain(domain->domain_id()));
  // Keys typed now reach the shell once tmux has left the foreground and
  // the shell has shown its prompt again. What of "detach" tmux left unread
  // reaches the shell as fresh lines first, as many as the timing made:
  // those come before the keys typed next, so no count of prompts is waited for.
  const std::string notice(kTmuxControlModeNoticeLine);
  EXPECT_TRUE(run_until([&] {
    const auto program = pane->get_foreground_process_name(CachePolicy::FetchNow);
    const std::string text = screen_text(*pane);
    const auto shown = text.find(notice);
    return program && std::filesystem::path(*program).filename() == "bash" &&
           shown != std::string::npos && text.find(kPrompt, shown + notice.size()) != std::string::npos;
  })) << "the shell did not come back to the foreground with a prompt:\n" << screen_text(*pane);
  // Keys reach the shell again.
  for (char c : std::string_view("echo back-in-bash\r")) {
    ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(static_cast<char32_t>(c)),
                               input_types::Modifiers::NONE));
  }
  EXPECT_TRUE(screen_shows(*pane, "\nback-in-bash\n")) << screen_text(*pane);
}

}  // namespace
}  // namespace mux::testing
