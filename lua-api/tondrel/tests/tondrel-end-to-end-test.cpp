// The Tondrel layer end to end: real local panes on pseudo-terminals, the
// real corvane functions the layer calls, and a stand-in `tondi` found on
// PATH. The test plays the GUI: it emits the layer's events from a
// coroutine with a small Lua window, turns the loop while handlers wait, and
// tells the layer when a pane's user variable changes. The stand-in switches
// its terminal to raw mode and records every byte it reads, so what the
// layer types is checked byte for byte.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "lua-api/filesystem/filesystem-functions.h"
#include "lua-api/logging/logging-functions.h"
#include "lua-api/mux/tests/async-lua.h"
#include "lua-api/serialization/serde-functions.h"
#include "lua-api/share-data/share-data.h"
#include "lua-api/spawn-funcs/spawn-funcs.h"
#include "lua-api/vantile-funcs/vantile-funcs.h"
#include "startup-env/environment.h"
#include "test-support/temp-dir.h"

namespace lua_api::testing {
namespace {

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Sets a user variable the way the assistant program does.
constexpr std::string_view kSetVar =
    "setvar() { printf '\\033]1337;SetUserVar=%s=%s\\007' \"$1\" \"$(printf %s \"$2\" | base64)\"; "
    "}\n";

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Restores an environment variable at the end of a test.
class SavedEnv {
 public:
  explicit SavedEnv(std::string name)
      : name_(std::move(name)), value_(startup_env::env_get(name_)) {}
  ~SavedEnv() {
    if (value_) {
      startup_env::env_set(name_, *value_);
    } else {
      startup_env::env_unset(name_);
    }
  }
  const std::optional<std::string>& value() const { return value_; }

 private:
  std::string name_;
  std::optional<std::string> value_;
};

class TondrelEndToEndTest : public AsyncLuaFixture {
 protected:
  void SetUp() override {
    AsyncLuaFixture::SetUp();
    ASSERT_FALSE(dir_.path().empty());
    bin_ = dir_.dir("bin");
    rec_ = dir_.dir("rec");
    run_ = dir_.dir("run");
    work_ = std::filesystem::canonical(dir_.dir("work")).string();
    dir_.file("bin/tondi", tondi_script(), 0755);
    // A chmod that notes being run: the context file must need none.
    dir_.file("bin/chmod",
              "#!/bin/sh\necho \"$@\" >> '" + rec_ + "/chmod-calls'\nexec /bin/chmod \"$@\"\n",
              0755);
    startup_env::env_set("PATH", bin_ + ":" + path_.value().value_or("/usr/bin:/bin"));
    startup_env::env_set("TONDREL_TTY_UNIX_SOCKET", run_ + "/sock");

    use_corvane_context();
    for (auto setup :
         {share_data::register_module, spawn_funcs::register_module, serialization::register_module,
          filesystem::register_module, logging::register_module, vantile_funcs::register_module}) {
      auto registered = setup(L());
      ASSERT_TRUE(registered) << registered.error().to_string();
    }
    // The shared tree outlives the test; the layer starts as in a fresh
    // process, so panes of earlier tests (whose ids differ) count for nothing.
    ASSERT_EQ(eval(R"(
      corvane = require 'corvane'
      for _, name in ipairs { 'started', 'pending_kind', 'pending_at', 'pending_text', 'told',
                              'cli_version', 'private', 'bar' } do
        corvane.GLOBAL['tondrel_' .. name] = nil
      end
      tondrel = require 'tondrel'
      tondrel.apply({}, {})
      window = { actions = {}, targets = {}, statuses = {} }
      function window:window_id() return 1 end
      function window:perform_action(action, pane)
        self.actions[#self.actions + 1] = action
        self.targets[#self.actions] = pane:pane_id()
      end
      function window:set_right_status(text) self.statuses[#self.statuses + 1] = text end
      return 'ready'
    )"),
              "ready");
  }
  void TearDown() override {
    ::umask(umask_);
    AsyncLuaFixture::TearDown();
  }

  // Answers --version and `sessions --json`; anything else is a session: it
  // notes its arguments, goes raw, says it is idle and records its input.
  std::string tondi_script() const {
    std::string script = R"(#!/bin/sh
case "$1" in
  --version) echo 'tondi 2.1.0'; exit 0 ;;
  sessions) echo '[{"id":"s-1","title":"First talk","model":"m1"}]'; exit 0 ;;
esac
printf '%s\n' "$@" > 'REC/args.part' && mv 'REC/args.part' 'REC/args'
stty raw -echo
setvar tondi_session s-1
setvar tondi_state idle
exec cat > 'REC/input'
)";
    for (std::size_t at = 0; (at = script.find("REC", at)) != std::string::npos;
         at += rec_.size()) {
      script.replace(at, 3, rec_);
    }
    return script.insert(script.find('\n') + 1, kSetVar);
  }

  // A shell with one finished command in its semantic zones, in work_.
  std::shared_ptr<mux::LocalPane> spawn_asking_shell() {
    auto pane = spawn({"/bin/sh", "-c",
                       "printf '\\033]133;A\\007$ \\033]133;B\\007echo hi\\033]133;C\\007\\r\\nhi"
                       "\\r\\n\\033]133;A\\007$ \\033]133;B\\007'; exec /bin/sh"},
                      {24, 80, 0, 0, 96}, work_);
    EXPECT_TRUE(pane && screen_shows(*pane, kPrompt));
    if (!pane) return nullptr;
    EXPECT_TRUE(run_until([&] {
      return pane->get_foreground_process_name(mux::CachePolicy::FetchNow)
          .value_or("")
          .ends_with("/" + shell_);
    }));
    set_pane_global(pane->pane_id(), "shell");
    return pane;
  }

  // Emits `event` with the window, the Lua pane `pane` and `extra`, as the
  // GUI does, and lets its handlers wait as long as they need.
  void emit(const std::string& event, const std::string& pane, const std::string& extra = "") {
    const std::string code = "return tostring(corvane.emit('" + event + "', window, " + pane +
                             (extra.empty() ? "" : ", " + extra) + "))";
    ASSERT_EQ(eval_async(code), "true") << event;
  }

  // The panes that are not in `known`.
  std::vector<mux::PaneId> new_panes(const std::set<mux::PaneId>& known) {
    std::vector<mux::PaneId> ids;
    for (const auto& pane : mux_->iter_panes()) {
      if (!known.contains(pane->pane_id())) ids.push_back(pane->pane_id());
    }
    return ids;
  }

  // Waits until `id` says it is idle, then tells the layer as the GUI would.
  void announce_idle(mux::PaneId id) {
    auto pane = mux_->get_pane(id);
    ASSERT_TRUE(pane);
    ASSERT_TRUE(run_until([&] {
      auto vars = pane->get_user_vars();
      return vars.contains("tondi_state") && vars["tondi_state"] == "idle";
    }));
    set_pane_global(id, "changed");
    emit("user-var-changed", "changed", "'tondi_state', 'idle'");
  }

  // Waits for `path` to hold at least `size` bytes; returns them.
  std::string wait_for_bytes(const std::filesystem::path& path, std::size_t size) {
    std::string bytes;
    run_until([&] { return (bytes = read_bytes(path)).size() >= size; });
    return bytes;
  }

  // The names in the context directory.
  std::set<std::string> context_dir_names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The context file a shell from spawn_asking_shell gives (the pane
  // reports its directory as a directory URL, with the final slash).
  std::string expected_context(mux::PaneId id) const {
    return "{\"version\":1,\"pane\":" + std::to_string(id) + ",\"cwd\":\"" + work_ +
           "/\",\"shell\":\"" + shell_ +
           "\",\"blocks\":[{\"command\":\"echo hi\",\"exit\":null,\"output\":\"hi\"}]}";
  }

  test_support::TempDir dir_;
  SavedEnv path_{"PATH"};
  SavedEnv socket_{"TONDREL_TTY_UNIX_SOCKET"};
  // Handlers run under the GUI's umask.
  mode_t umask_ = ::umask(077);
  std::string bin_, rec_, run_, work_;
  const std::string shell_ = std::filesystem::canonical("/bin/sh").filename().string();
};

// The context file named by `path` exists as the layer's own private file.
void expect_private_context_file(const std::string& path, const std::string& run_dir) {
  EXPECT_TRUE(std::regex_match(path, std::regex(run_dir + "/context-[0-9]+-[0-9a-f]{32}\\.json")))
      << path;
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_uid, ::getuid());
}

TEST_F(TondrelEndToEndTest, AskingStartsASessionAndTypesEachQuestionIntoIt) {
  auto shell = spawn_asking_shell();
  ASSERT_TRUE(shell);
  // Under umask 0 a file made the ordinary way and restricted afterwards
  // would be readable by everybody until then.
  ::umask(0);
  emit("tondrel-ask-line", "shell", "'  why did it fail?  '");

  // The session starts beside the shell with the context file.
  const std::vector<mux::PaneId> started = new_panes({shell->pane_id()});
  ASSERT_EQ(started.size(), 1u);
  auto session_place = mux_->resolve_pane_id(started[0]);
  ASSERT_TRUE(session_place);
  EXPECT_EQ(session_place->tab_id, mux_->resolve_pane_id(shell->pane_id())->tab_id);
  ASSERT_TRUE(run_until([&] { return std::filesystem::exists(rec_ + "/args"); }));
  const std::string args = read_bytes(rec_ + "/args");
  ASSERT_TRUE(args.starts_with("--terminal-context\n")) << args;
  const std::string first_path = args.substr(19, args.size() - 20);
  expect_private_context_file(first_path, run_);
  EXPECT_EQ(read_bytes(first_path), expected_context(shell->pane_id()));

  // The question waits until the assistant is idle, then goes as one paste.
  const std::string input = rec_ + "/input";
  EXPECT_EQ(read_bytes(input), "");
  announce_idle(started[0]);
  std::string expected =
      std::string(kPasteStart) + "why did it fail?" + std::string(kPasteEnd) + "\r";
  EXPECT_EQ(wait_for_bytes(input, expected.size()), expected);

  // A second question from the shell goes to the running session, after the
  // command that hands it the new context file.
  emit("tondrel-ask-line", "shell", "'and now?'");
  const std::string command = "/terminal-context ";
  std::string bytes;
  ASSERT_TRUE(run_until([&] {
    return (bytes = read_bytes(input)).find('\r', expected.size()) != std::string::npos;
  }));
  ASSERT_EQ(bytes.substr(expected.size(), command.size()), command) << bytes;
  const std::size_t path_at = expected.size() + command.size();
  const std::string second_path = bytes.substr(path_at, bytes.find('\r', path_at) - path_at);
  EXPECT_NE(second_path, first_path);
  expect_private_context_file(second_path, run_);
  EXPECT_EQ(read_bytes(second_path), expected_context(shell->pane_id()));
  expected += command + second_path + "\r" + std::string(kPasteStart) + "and now?" +
              std::string(kPasteEnd) + "\r";

  // Asked in the session pane itself, the question goes there alone.
  set_pane_global(started[0], "session");
  emit("tondrel-ask-line", "session", "'one more\\nline'");
  expected += std::string(kPasteStart) + "one more\nline" + std::string(kPasteEnd) + "\r";
  EXPECT_EQ(wait_for_bytes(input, expected.size()), expected);
  EXPECT_FALSE(std::filesystem::exists(rec_ + "/chmod-calls"));
  EXPECT_EQ(new_panes({shell->pane_id(), started[0]}).size(), 0u);

  // The session bar shows the session's state.
  emit("update-status", "session");
  EXPECT_NE(eval("return window.statuses[#window.statuses]").find("idle"), std::string::npos);
}

TEST_F(TondrelEndToEndTest, WritingAContextFileSweepsStaleOnesByName) {
  const long now = static_cast<long>(std::time(nullptr));
  const std::string stale = "context-" + std::to_string(now - 3600) + "-0a1b.json";
  const std::string fresh = "context-" + std::to_string(now - 60) + "-2c3d.json";
  const std::set<std::string> kept = {
      fresh,
      "context-" + std::to_string(now - 3600) + "-notes.json",  // not the layer's name
      "context-" + std::to_string(now - 3600) + "-0a1b.json.bak",
      "notes.txt",
  };
  for (const std::string& name : kept) dir_.file("run/" + name, "x");
  dir_.file("run/" + stale, "x");

  auto shell = spawn_asking_shell();
  ASSERT_TRUE(shell);
  emit("tondrel-ask-line", "shell", "'what now?'");
  ASSERT_TRUE(run_until([&] { return std::filesystem::exists(rec_ + "/args"); }));

  std::set<std::string> names = context_dir_names();
  std::vector<std::string> written;
  for (const std::string& name : names) {
    if (!kept.contains(name)) written.push_back(name);
  }
  EXPECT_FALSE(names.contains(stale));
  for (const std::string& name : kept) EXPECT_TRUE(names.contains(name)) << name;
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(read_bytes(rec_ + "/args"), "--terminal-context\n" + run_ + "/" + written[0] + "\n");
}

TEST_F(TondrelEndToEndTest, APaneThatOnlyClaimsToBeASessionReceivesNothing) {
  auto shell = spawn_asking_shell();
  ASSERT_TRUE(shell);
  // A plain shell beside it sets the session variables and records its input.
  const std::string spoof = rec_ + "/spoof-input";
  lua_pushstring(L(), (std::string(kSetVar) +
                       "stty raw -echo\nsetvar tondi_session s-9\nsetvar tondi_state idle\n"
                       "cat > '" +
                       spoof + "'\n")
                          .c_str());
  lua_setglobal(L(), "SPOOF");
  ASSERT_EQ(
      eval_async("spoof = shell:split { direction = 'Bottom', args = { '/bin/sh', '-c', SPOOF } } "
                 "return 'split'"),
      "split");
  const std::vector<mux::PaneId> spoofs = new_panes({shell->pane_id()});
  ASSERT_EQ(spoofs.size(), 1u);
  auto spoof_pane = mux_->get_pane(spoofs[0]);
  ASSERT_TRUE(run_until([&] {
    auto vars = spoof_pane->get_user_vars();
    return vars.contains("tondi_state") && vars["tondi_state"] == "idle";
  }));

  // The session keys find no session pane in the tab.
  emit("tondrel-toggle-display", "shell");
  EXPECT_EQ(
      eval("local last = window.actions[#window.actions] return last.InputSelector.description"),
      "There is no Tondrel pane in this tab.\r\n");
  emit("user-var-changed", "spoof", "'tondi_state', 'idle'");

  // Asking starts a real session instead, which gets the question.
  emit("tondrel-ask-line", "shell", "'is this safe?'");
  const std::vector<mux::PaneId> started = new_panes({shell->pane_id(), spoofs[0]});
  ASSERT_EQ(started.size(), 1u);
  announce_idle(started[0]);
  const std::string expected =
      std::string(kPasteStart) + "is this safe?" + std::string(kPasteEnd) + "\r";
  EXPECT_EQ(wait_for_bytes(rec_ + "/input", expected.size()), expected);

  // Toggling the display now goes to the real session.
  emit("tondrel-toggle-display", "spoof");
  EXPECT_EQ(eval("local last = window.actions[#window.actions].SendKey "
                 "return last.key .. ' ' .. last.mods .. ' ' .. window.targets[#window.actions]"),
            "d ALT " + std::to_string(started[0]));
  // Whatever had been typed there would come before the test's own text.
  ASSERT_EQ(eval("spoof:send_text('end') return 'sent'"), "sent");
  EXPECT_EQ(wait_for_bytes(spoof, 3), "end");
}

TEST_F(TondrelEndToEndTest, ResumeListsTheProgramsSessionsAndStartsThePickedOne) {
  auto shell = spawn_asking_shell();
  ASSERT_TRUE(shell);
  emit("tondrel-resume", "shell");
  EXPECT_EQ(eval("local s = window.actions[#window.actions].InputSelector "
                 "return #s.choices .. ' ' .. s.choices[1].id .. ' ' .. s.choices[1].label"),
            "1 s-1 First talk  ·  m1");
  EXPECT_TRUE(new_panes({shell->pane_id()}).empty());

  // An id that could pass for an option starts nothing.
  emit("tondrel-resume-pick", "shell", "'-rf'");
  EXPECT_TRUE(new_panes({shell->pane_id()}).empty());

  emit("tondrel-resume-pick", "shell", "'s-1'");
  ASSERT_EQ(new_panes({shell->pane_id()}).size(), 1u);
  ASSERT_TRUE(run_until([&] { return std::filesystem::exists(rec_ + "/args"); }));
  EXPECT_EQ(read_bytes(rec_ + "/args"), "-s\ns-1\n");
}

}  // namespace
}  // namespace lua_api::testing
