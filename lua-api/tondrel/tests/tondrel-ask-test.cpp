// Asking with terminal context, and the session events, against fake panes:
// the bytes typed into the assistant's pane, the context file (its JSON, its
// mode, its creation), the sweep of stale files by name, and the rule that a
// pane which only claims to be a session pane receives nothing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "lua-api/tondrel/private-file.h"
#include "lua-api/tondrel/tests/tondrel-test-context.h"
#include "startup-env/environment.h"
#include "test-support/temp-dir.h"

namespace lua_api::tondrel_test {
namespace {

// Drives the layer's event handlers through Lua chunks run against fake panes, tabs and windows,
// then checks what the fakes recorded: sent text, splits, messages and actions. The fixture puts a
// stub program in a temporary directory and points the socket variable into its run directory,
// where context files are expected; the Lua globals CLI and RUN carry both paths into the chunks.
// Globals set by one run call, such as shell, stay visible to the next, so kShellPane has to run
// before a chunk that uses shell. The last two tests leave Lua out and call write_private_file
// directly.
class TondrelAskTest : public TondrelContext {
 protected:
  void SetUp() override {
    TondrelContext::SetUp();
    ASSERT_FALSE(dir_.path().empty());
    cli_ = (dir_.path() / "bin" / "tondi").string();
    std::filesystem::create_directories(dir_.path() / "bin");
    std::filesystem::create_directories(dir_.path() / "run");
    // The stub only has to exist: the version text comes from fake.version, and the
    // missing-program case points cli at a path ending in .gone.
    std::ofstream(cli_) << "#!/bin/sh\n";
    saved_socket_ = startup_env::env_get("TONDREL_TTY_UNIX_SOCKET");
    // No socket is created here. Only the directory part matters, since the tests look for context
    // files beside this path.
    startup_env::env_set("TONDREL_TTY_UNIX_SOCKET", (dir_.path() / "run" / "sock").string());
    lua_pushstring(L, cli_.c_str());
    lua_setglobal(L, "CLI");
    lua_pushstring(L, (dir_.path() / "run").c_str());
    lua_setglobal(L, "RUN");
    // Runs after the globals are set because apply reads CLI. The raw string passes '\27' on
    // unchanged, and Lua reads it as decimal 27, the escape byte.
    run(R"(
      corvane = require 'corvane'
      tondrel = require 'tondrel'
      tondrel.apply({}, { cli = CLI })
      ESC = '\27'
    )");
  }
  // The environment belongs to the whole process, so a value left behind would reach later tests
  // in the same binary.
  void TearDown() override {
    if (saved_socket_) {
      startup_env::env_set("TONDREL_TTY_UNIX_SOCKET", *saved_socket_);
    } else {
      startup_env::env_unset("TONDREL_TTY_UNIX_SOCKET");
    }
  }

  test_support::TempDir dir_;
  std::string cli_;
  // Empty when the variable was unset before the test, which is not the same as set to an empty
  // string; TearDown unsets it in that case.
  std::optional<std::string> saved_socket_;
};

// A shell pane with one finished command and the prompt after it.
constexpr const char* kShellPane = R"(
  local function zone(kind, y, text) return { semantic_type = kind, start_y = y, start_x = 0, text = text } end
  shell = fake.pane({ id = 1, fg = '/usr/bin/bash', cwd = 'file://host/home/me/my%20src', zones = {
    zone('Prompt', 0), zone('Input', 0, 'make test'), zone('Output', 1, 'FAILED: 2\n'), zone('Prompt', 3),
  } })
)";

TEST_F(TondrelAskTest, QuestionGoesToTheVerifiedSessionPaneWithAPrivateContextFile) {
  run(kShellPane);
  // The question loses its outer blanks and newline, is wrapped in the bracketed paste marks
  // ESC[200~ and ESC[201~, and is submitted by the final \r. The command naming the context file
  // goes first with its own \r. In the file, my%20src is decoded to "my src" and the output drops
  // its last newline. The gsub escapes punctuation in RUN so that the path matches literally. The
  // second question adds no entry to fake.runs, so the version answer is reused.
  run(R"(
    session = fake.pane({ id = 2, fg = '/opt/bin/tondi', vars = { tondi_session = 's1', tondi_state = 'idle' } })
    fake.tab({ shell, session })
    window = fake.window()
    corvane.emit('tondrel-ask-line', window, shell, '  why did it fail?\n')
    assert(#window:messages() == 0, window:messages()[1])
    assert(#shell.sent == 0 and #shell.splits == 0)
    assert(#session.sent == 1)
    local sent = session.sent[1]
    path = sent:match('^/terminal%-context (' .. RUN:gsub('%p', '%%%0') .. '/context%-%d+%-%x+%.json)\r')
    assert(path, sent)
    assert(#path:match('%-(%x+)%.json$') == 32)
    local want = '/terminal-context ' .. path .. '\r' .. ESC .. '[200~why did it fail?' .. ESC .. '[201~\r'
    assert(sent == want, sent)
    assert(fake.read(path) == '{"version":1,"pane":1,"cwd":"/home/me/my src","shell":"bash",'
      .. '"blocks":[{"command":"make test","exit":null,"output":"FAILED: 2"}]}', fake.read(path))
    assert(fake.runs[1] == CLI .. ' --version' and #fake.runs == 1)
    corvane.emit('tondrel-ask-line', window, shell, 'again')
    assert(#fake.runs == 1)
  )");
  // The chunk leaves path global so it can be read here. It is copied before the pop, because Lua
  // may free the string once it is off the stack.
  lua_getglobal(L, "path");
  const std::string path = lua_tostring(L, -1);
  lua_pop(L, 1);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so an extra bit of
  // any kind fails the comparison.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(TondrelAskTest, PaneThatOnlyClaimsToBeASessionPaneReceivesNothing) {
  run(kShellPane);
  // The impostor sets both session variables, but its foreground program is bash. The message
  // comes from the toggle, since the question opens a split instead. That split is third in the
  // tab's list, after shell and impostor. "thinking" releases nothing, the first "idle" delivers
  // the question, and the second finds nothing queued.
  run(R"(
    impostor = fake.pane({ id = 2, fg = '/usr/bin/bash', vars = { tondi_session = 's1', tondi_state = 'idle' } })
    fake.tab({ shell, impostor })
    window = fake.window()
    corvane.emit('tondrel-ask-line', window, shell, 'why?')
    corvane.emit('tondrel-toggle-display', window, shell)
    corvane.emit('tondrel-ask-line', window, impostor, 'typed into itself?')
    assert(#impostor.sent == 0, impostor.sent[1])
    assert(window:messages()[1] == 'There is no Tondrel pane in this tab.\r\n', window:messages()[1])
    -- The question started a session of its own beside the pane instead.
    local split = shell.splits[1]
    assert(split.direction == 'Right' and split.size == 0.45 and split.cwd == '/home/me/my src')
    assert(split.args[1] == CLI and split.args[2] == '--terminal-context' and split.args[3]:find(RUN, 1, true))
    started = fake.tab and shell.owner.list[3]
    assert(started.fg == CLI)
    -- Queued until the new session reports idle; delivered once.
    assert(#started.sent == 0)
    corvane.emit('user-var-changed', window, started, 'tondi_state', 'thinking')
    corvane.emit('user-var-changed', window, started, 'tondi_state', 'idle')
    corvane.emit('user-var-changed', window, started, 'tondi_state', 'idle')
    assert(#started.sent == 1 and started.sent[1] == ESC .. '[200~why?' .. ESC .. '[201~\r', started.sent[1])
    -- A pane the layer started counts as a session pane by that alone.
    started.vars = { tondi_session = 's2', tondi_state = 'idle' }
    started.fg = '/usr/bin/node'
    corvane.emit('tondrel-toggle-display', window, shell)
    local last = window.actions[#window.actions]
    assert(last.pane == started and last.action.SendKey.key == 'd' and last.action.SendKey.mods == 'ALT')
  )");
}

TEST_F(TondrelAskTest, StaleSweepRemovesOnlyOldFilesOfTheContextForm) {
  const auto run_dir = dir_.path() / "run";
  const long now = static_cast<long>(::time(nullptr));
  // The flag says whether the file survives. All five are created just now, so the 601-second-old
  // one can only be judged by the time in its name. The others stay because they are too young,
  // have a non-hex part (xyz), end in .bak or lack the form altogether.
  const std::vector<std::pair<std::string, bool>> files = {
      {"context-" + std::to_string(now - 601) + "-ab12.json", false},
      {"context-" + std::to_string(now - 100) + "-cd34.json", true},
      {"context-" + std::to_string(now - 5000) + "-xyz.json", true},
      {"context-" + std::to_string(now - 5000) + "-ab12.json.bak", true},
      {"notes.txt", true},
  };
  for (const auto& [name, kept] : files) std::ofstream(run_dir / name) << "x";
  run(kShellPane);
  // Asking writes a new context file, and that is what sets off the sweep.
  run(R"(
    fake.tab({ shell })
    corvane.emit('tondrel-ask-line', fake.window(), shell, 'why?')
  )");
  for (const auto& [name, kept] : files) {
    EXPECT_EQ(std::filesystem::exists(run_dir / name), kept) << name;
  }
}

TEST_F(TondrelAskTest, PrivatePasswordAndUnwritableContextSendTheQuestionAlone) {
  run(kShellPane);
  // Each call of ask_from uses a new window, so messages()[1] belongs to that question. One
  // argument means the program was started bare; with context there would be three: program,
  // option and path.
  run(R"(
    local messages = tondrel.core.messages
    local function ask_from(pane)
      fake.tab({ pane })
      local window = fake.window()
      corvane.emit('tondrel-ask-line', window, pane, 'why?')
      return window:messages(), pane.splits[1].args
    end

    corvane.emit('tondrel-private', fake.window(), shell)
    local shown, args = ask_from(shell)
    assert(shown[1] == messages.private .. '\r\n' and #args == 1, shown[1])

    local typing = fake.pane({ meta = { password_input = true } })
    shown, args = ask_from(typing)
    assert(shown[1] == messages.password .. '\r\n' and #args == 1, shown[1])

    -- A context directory that does not exist: the reason is shown.
    local lost = fake.pane({ screen = 'top of the screen' })
    local saved = RUN
    tondrel.context_dir = function() return saved .. '/missing' end
    shown, args = ask_from(lost)
    assert(#args == 1, #args)
    assert(shown[1]:find('^The terminal context could not be written %(.*/missing/context%-%d+%-%x+%.json: No such'), shown[1])
  )");
}

TEST_F(TondrelAskTest, ScreenContextAndFullScreenPrograms) {
  run(kShellPane);
  // The screen question leaves blocks empty and keeps the screen text with its final newline. For
  // the editor, with alt set, the file holds neither screen text nor a shell name, so "secret
  // buffer" stays out of it.
  run(R"(
    fake.tab({ shell })
    shell.screen = '$ make test\nFAILED: 2\n'
    corvane.emit('tondrel-ask-screen-line', fake.window(), shell, 'and this?')
    local path = shell.splits[1].args[3]
    assert(fake.read(path):find('"blocks":[],"screen":"$ make test\\nFAILED: 2\\n"}', 1, true), fake.read(path))

    local editor = fake.pane({ fg = '/usr/bin/vim', alt = true, screen = 'secret buffer' })
    fake.tab({ editor })
    corvane.emit('tondrel-ask-line', fake.window(), editor, 'what now?')
    path = editor.splits[1].args[3]
    assert(fake.read(path) == '{"version":1,"pane":' .. editor.id .. ',"cwd":"/home/me/src","blocks":[]}', fake.read(path))
  )");
}

TEST_F(TondrelAskTest, ProgramMissingTooOldOrRemoteEndsTheAction) {
  run(kShellPane);
  // fake.version changes before any question gets as far as CLI, because an accepted version is
  // reused. The remote pane is asked while the old version is still set, yet gets messages.remote,
  // so that check comes before the version's.
  run(R"(
    local messages = tondrel.core.messages
    fake.tab({ shell })
    local window = fake.window()
    tondrel.apply({}, { cli = CLI .. '.gone' })
    corvane.emit('tondrel-ask-line', window, shell, 'one')
    corvane.emit('tondrel-new-session', window, shell)
    local shown = window:messages()
    assert(shown[1] == messages.cli_missing .. '\r\n' and shown[2] == messages.cli_missing_short .. '\r\n')

    tondrel.apply({}, { cli = CLI })
    fake.version = 'tondi 2.0.0-beta.17'
    window = fake.window()
    corvane.emit('tondrel-ask-line', window, shell, 'two')
    assert(window:messages()[1]:find('it is tondi 2.0.0-beta.17, and 2.0.0-beta.18 or newer', 1, true))

    local remote = fake.pane({ domain = 'SSH:far' })
    fake.tab({ remote })
    window = fake.window()
    corvane.emit('tondrel-ask-line', window, remote, 'three')
    assert(window:messages()[1] == messages.remote .. '\r\n')
    assert(#shell.splits == 0 and #remote.splits == 0)
  )");
}

TEST_F(TondrelAskTest, ResumeOffersTheListedSessionsAndFallsBackToTheProgramsOwnList) {
  run(kShellPane);
  // "bad id" contains a space and is left out of the choices, and the pick handler refuses "a b"
  // on its own as well. Without a session list the program starts bare and /sessions is queued as
  // plain typed text, not as a paste. Moving the queue time back 61 seconds passes the one-minute
  // limit without waiting.
  run(R"(
    fake.tab({ shell })
    local window = fake.window()
    corvane.json_parse = function(text)
      assert(text == 'JSON')
      return { sessions = { { id = 's1', title = 'Fix build' }, { id = 'bad id' } } }
    end
    fake.sessions = 'JSON'
    corvane.emit('tondrel-resume', window, shell)
    local selector = window.actions[1].action.InputSelector
    assert(selector.title == 'Tondrel: resume a session' and selector.fuzzy == true)
    assert(#selector.choices == 1 and selector.choices[1].label == 'Fix build')
    assert(selector.action.EmitEvent == 'tondrel-resume-pick')

    corvane.emit('tondrel-resume-pick', window, shell, 'a b')
    assert(#shell.splits == 0)
    corvane.emit('tondrel-resume-pick', window, shell, 's1')
    assert(table.concat(shell.splits[1].args, ' ') == CLI .. ' -s s1')

    fake.sessions = nil
    corvane.emit('tondrel-resume', window, shell)
    local started = shell.owner.list[#shell.owner.list]
    assert(table.concat(shell.splits[2].args, ' ') == CLI)
    corvane.emit('user-var-changed', window, started, 'tondi_state', 'idle')
    assert(started.sent[1] == '/sessions\r')

    -- Queued texts older than a minute are dropped silently.
    corvane.emit('tondrel-resume', window, shell)
    local late = shell.owner.list[#shell.owner.list]
    corvane.GLOBAL.tondrel_pending_at['p' .. late.id] = os.time() - 61
    corvane.emit('user-var-changed', window, late, 'tondi_state', 'idle')
    assert(#late.sent == 0)
  )");
}

TEST(PrivateFileTest, CreatedWithMode0600WhateverTheUmask) {
  test_support::TempDir dir;
  const std::string path = (dir.path() / "context-1-ab.json").string();
  // A strict umask would hide a wrong mode: under 077, a file created with 0666 also ends up as
  // 0600.
  const mode_t saved = ::umask(0);
  auto written = write_private_file(path, "{\"a\":1}");
  ::umask(saved);
  // Checked only once the umask is back, since a failed ASSERT leaves the test at once.
  ASSERT_TRUE(written) << written.error().to_string();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(path), "{\"a\":1}");
}

TEST(PrivateFileTest, NeverWritesThroughAnExistingFileOrLink) {
  test_support::TempDir dir;
  const auto target = dir.path() / "target";
  std::ofstream(target) << "keep";
  const auto link = dir.path() / "link";
  std::filesystem::create_symlink(target, link);
  // The link is tried as well as the file, because opening a link normally follows it to the
  // target.
  for (const auto& path : {target, link}) {
    auto written = write_private_file(path.string(), "new");
    ASSERT_FALSE(written) << path;
    EXPECT_EQ(written.error().to_string(), path.string() + ": File exists");
  }
  EXPECT_EQ(read_file(target), "keep");
  // Catches a writer that replaces the link with a new file, which would leave the target's text
  // intact.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace lua_api::tondrel_test
