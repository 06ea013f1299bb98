// The real program serving clients on its unix socket: the environment its
// panes get, the "mux-startup" event deciding about the first program, and
// the windows such a handler makes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "mux-server/tests/server-run.h"
#include "test-support/eventually.h"

namespace mux_server::testing {
namespace {

using Kind = config::SpawnTabDomain::Kind;

// The match is anchored at the start of the row, so a row beginning with OLDPWD= does not count
// for the prefix PWD=. An empty list has no match.
bool has_row_starting(const std::vector<std::string>& rows, const std::string& prefix) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(prefix); });
}

// The rows of the pane once rows start with each of `prefixes`; what there
// was at the deadline otherwise.
std::vector<std::string> rows_once(test_support::ProtocolClient& client, mux::PaneId pane,
                                   const std::vector<std::string>& prefixes) {
  // Each poll that gets lines back replaces these rows, so after a time-out the caller receives
  // the last reading, or an empty list if there was none. The time-out itself is not reported
  // here, so callers check the rows again.
  std::vector<std::string> rows;
  test_support::eventually(
      [&] {
        auto reply = ServerRun::request(client, codec::GetLines{pane, {mux::RowRange{0, 200}}});
        const auto* lines = as<codec::GetLinesResponse>(reply);
        // Any other reply, or none, counts as "not yet" and leaves the rows of the previous poll
        // in place.
        if (!lines) return false;
        rows = line_texts(lines->lines);
        return std::all_of(prefixes.begin(), prefixes.end(),
                           [&](const std::string& prefix) { return has_row_starting(rows, prefix); });
      },
      kDeadline);
  return rows;
}

// The pane's program (the configured default program) prints its whole
// environment and stays, so its rows are what the server started it with.
TEST(ServerSessions, APaneAClientSpawnsGetsTheCleanedEnvironmentAndTheSocket) {
  ServerRun run;
  // fflush pushes the rows out before system blocks for 600 seconds; without it awk may hold them
  // in its buffer. The list names awk itself and no shell, which could add PWD, SHLVL or _ of its
  // own to the environment.
  const std::string print_environment =
      "default_prog={'awk', 'BEGIN { for (k in ENVIRON) print k \"=\" ENVIRON[k]; fflush(); system(\"exec sleep 600\") }'}";
  // MY_TOKEN is the one name removed by configuration. KEPT_VARIABLE shows that an unrelated
  // variable still passes through.
  auto started = run.daemonize({"-n", "--config", "mux_env_remove={\"MY_TOKEN\"}", "--config", print_environment},
                               {{"OLDPWD", "/old"},
                                {"PWD", "/somewhere"},
                                {"SHLVL", "7"},
                                {"TONDREL_TTY_PANE", "99"},
                                {"TONDREL_TTY_UNIX_SOCKET", "/stale/sock"},
                                {"MY_TOKEN", "t0ken"},
                                {"KEPT_VARIABLE", "kept"}});
  ASSERT_EQ(started.exit_status, 0) << started.err;
  auto client = run.connect_when_ready();
  ASSERT_NE(client, nullptr) << run.log();

  // No command is set, so the server falls back to default_prog, the awk program above.
  codec::SpawnV2 spawn;
  spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
  // The width matters: the socket variable's name and equals sign take 24 of the 200 columns,
  // leaving 176 for the path. A path that wrapped would no longer match as one row.
  spawn.size = mux::TerminalSize{100, 200, 1600, 1600, 0};
  spawn.workspace = "default";
  auto spawned = ServerRun::request(*client, spawn);
  const auto* response = as<codec::SpawnResponse>(spawned);
  ASSERT_NE(response, nullptr) << (spawned ? codec::to_text(spawned->pdu) : "no reply");

  // awk walks ENVIRON in no fixed order, so both variables are awaited. The socket is awaited by
  // name only: a stale value then ends the wait and shows up as a wrong value in the last check.
  const auto rows = rows_once(*client, response->pane_id, {"KEPT_VARIABLE=kept", "TONDREL_TTY_UNIX_SOCKET="});
  // This has to be an assertion, because on an empty list the checks for absent rows below would
  // pass without showing anything.
  ASSERT_TRUE(has_row_starting(rows, "KEPT_VARIABLE=kept")) << ::testing::PrintToString(rows);
  // For the pane variable only the inherited value 99 is ruled out; another number set for the new
  // pane is allowed.
  for (const char* removed : {"OLDPWD=", "PWD=", "SHLVL=", "MY_TOKEN=", "TONDREL_TTY_PANE=99", "_="}) {
    EXPECT_FALSE(has_row_starting(rows, removed)) << removed << " reached the pane";
  }
  EXPECT_TRUE(has_row_starting(rows, "TONDREL_TTY_UNIX_SOCKET=" + run.socket().string()))
      << ::testing::PrintToString(rows);
}

TEST(ServerSessions, AMuxStartupHandlerThatSpawnsAPaneSuppressesTheFirstProgram) {
  struct Case {
    const char* name;
    bool handler_spawns;
    const char* outcome;  // the start-up task's last record
    bool first_program_runs;
  };
  const Case cases[] = {
      {"a handler that spawns", true, "start-up done: the default domain has a pane, no first program", false},
      {"a handler that does not", false, "start-up done: first program started", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first program is decided on while a server starts, so each case needs a server of its
    // own.
    ServerRun run;
    const auto config = run.root() / "startup.lua";
    std::string lua = "local corvane = require 'corvane'\n";
    if (c.handler_spawns) {
      // The helper connects back to this same server while the handler waits for it, and exits 0
      // only after the spawn was answered. The pane therefore exists by the time the handler
      // returns.
      lua += "corvane.on('mux-startup', function()\n"
             "  local ok = corvane.run_child_process { '" SPAWN_PANE_HELPER "', '" + run.socket().string() + "' }\n"
             "  if not ok then error('the helper could not spawn') end\n"
             "end)\n";
    } else {
      // A handler is registered here too, which shows that the pane it makes is what counts, and
      // not its mere presence.
      lua += "corvane.on('mux-startup', function() end)\n";
    }
    lua += "return {}\n";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // daemon reads the file.
    std::ofstream(config) << lua;
    const auto first = run.root() / "first-ran";
    // The touched file is the evidence that the first program ran; sleep keeps its pane open so
    // that the listing below still finds the tab.
    auto started = run.daemonize({"--config-file", config.string(), "--", "sh", "-c",
                                  "touch " + first.string() + "; exec sleep 600"});
    ASSERT_EQ(started.exit_status, 0) << started.err;
    // The decision has been taken once this record is in the log. A listing made earlier could
    // find no tab yet.
    ASSERT_TRUE(test_support::eventually([&] { return run.log().find(c.outcome) != std::string::npos; }, kDeadline))
        << "the start-up task never ended with: " << c.outcome << "\n" << run.log();
    auto client = run.connect_when_ready();
    ASSERT_NE(client, nullptr);
    auto listed = ServerRun::request(*client, codec::ListPanes{});
    const auto* panes = as<codec::ListPanesResponse>(listed);
    ASSERT_NE(panes, nullptr);
    // One tab is right in both cases, made either by the helper or by the first program. Two would
    // mean that both ran.
    EXPECT_EQ(panes->tabs.size(), 1u);
    if (c.first_program_runs) {
      // The record says the program was started, not that its shell has already reached touch, so
      // the file is waited for.
      EXPECT_TRUE(test_support::eventually([&] { return std::filesystem::exists(first); }, kDeadline));
    } else {
      EXPECT_FALSE(std::filesystem::exists(first)) << "the first program ran after all";
    }
  }
}

// Windows made by corvane.mux.spawn_window, as a start-up handler makes
// them, each titled with the size of its tab: a size of nothing is one
// cell, and every window has the configured dpi, also one sized by the
// script.
TEST(ServerSessions, AScriptedWindowHasRoomForACellAndTheConfiguredDpi) {
  ServerRun run;
  const auto config = run.root() / "windows.lua";
  // The third size is empty and takes initial_cols and initial_rows, giving 70x20. The first, 0 by
  // 0, is raised to 1x1, and the second stays 100x30.
  std::ofstream(config)
      << "local corvane = require 'corvane'\n"
         "corvane.on('mux-startup', function()\n"
         "  local sizes = { { width = 0, height = 0 }, { width = 100, height = 30 }, {} }\n"
         "  for _, size in ipairs(sizes) do\n"
         "    size.args = { 'sleep', '600' }\n"
         "    local tab = corvane.mux.spawn_window(size)\n"
         "    local made = tab:get_size()\n"
         "    tab:set_title(made.cols .. 'x' .. made.rows .. ' at ' .. made.dpi)\n"
         "  end\n"
         "end)\n"
         "return { dpi = 144, initial_rows = 20, initial_cols = 70 }\n";
  // No program is named, and the handler's panes keep a first program from starting. One more
  // window would add a title and break the comparison below.
  auto started = run.daemonize({"--config-file", config.string()});
  ASSERT_EQ(started.exit_status, 0) << started.err;
  auto client = run.connect_when_ready();
  ASSERT_NE(client, nullptr);
  std::vector<std::string> sizes;
  // The order is that of text, not of size: "100x30" comes before "1x1" because the character 0
  // sorts before x.
  const std::vector<std::string> wanted{"100x30 at 144", "1x1 at 144", "70x20 at 144"};  // sorted
  test_support::eventually(
      [&] {
        // The handler titles each window in a step after making it, so a listing can catch it half
        // way; polling goes on until all three titles are there.
        auto listed = ServerRun::request(*client, codec::ListPanes{});
        const auto* panes = as<codec::ListPanesResponse>(listed);
        if (!panes) return false;
        sizes = panes->tab_titles;
        std::sort(sizes.begin(), sizes.end());
        return sizes == wanted;
      },
      kDeadline);
  EXPECT_EQ(sizes, wanted) << run.log();
}

// The working directory of `pane` as the listing shows it, or none.
std::optional<std::string> listed_directory(const std::vector<mux::PaneNode>& tabs,
                                            mux::PaneId pane) {
  // The lambda calls itself through this name, which needs a declared type: an auto variable
  // cannot be used in its own initializer.
  std::function<std::optional<std::string>(const mux::PaneNode&)> find =
      [&](const mux::PaneNode& node) -> std::optional<std::string> {
    if (const auto* leaf = node.as_leaf()) {
      // A pane without a directory gives the same result as a pane that is not in the tree.
      if (leaf->pane_id == pane && leaf->working_dir)
        return std::string(leaf->working_dir->as_str());
      return std::nullopt;
    }
    if (const auto* split = node.as_split()) {
      if (auto left = find(*split->left)) return left;
      return find(*split->right);
    }
    return std::nullopt;
  };
  for (const auto& tab : tabs) {
    if (auto found = find(tab)) return found;
  }
  return std::nullopt;
}

// A shell reports its directory (OSC 7) with a host: a split of its pane
// starts there when the host is this machine, and where new panes start
// otherwise, as when a shell over ssh reports a directory of the far side.
// The pane's listing keeps the reported directory all the same.
TEST(ServerSessions, ASplitStartsInTheReportedDirectoryOnlyWhenItIsOnThisMachine) {
  // gethostname need not terminate a name it cuts short. The array starts zeroed and the call is
  // given one byte less, so the last byte stays zero.
  char name[256] = {};
  ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
  const std::string this_host(name);
  struct Case {
    std::string host;
    bool starts_there;
  };
  const Case cases[] = {
      {"otherhost", false},
      {"", true},
      {"localhost", true},
      {this_host, true},
  };
  ServerRun run;
  auto started = run.daemonize({"-n"});
  ASSERT_EQ(started.exit_status, 0) << started.err;
  auto client = run.connect_when_ready();
  ASSERT_NE(client, nullptr) << run.log();
  const auto reported = run.root() / "reported";
  // The directory has to exist, or no shell could start in it.
  std::filesystem::create_directories(reported);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const std::string url = "file://" + c.host + reported.string();
    codec::SpawnV2 spawn;
    spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
    // The URL is passed as $0, so the shell does not parse it as script text. Once the escapes are
    // resolved, the pane receives ESC ] 7 ; URL ESC backslash.
    spawn.command = pty::CommandBuilder::from_argv(
        {"sh", "-c", "printf '\\033]7;%s\\033\\\\' \"$0\"; exec sleep 600", url});
    spawn.size = mux::TerminalSize{24, 80, 640, 384, 96};
    spawn.workspace = "default";
    auto spawned = ServerRun::request(*client, spawn);
    const auto* shell = as<codec::SpawnResponse>(spawned);
    ASSERT_NE(shell, nullptr);
    std::optional<std::string> shown;
    ASSERT_TRUE(test_support::eventually(
        [&] {
          const auto* panes =
              as<codec::ListPanesResponse>(ServerRun::request(*client, codec::ListPanes{}));
          if (panes) shown = listed_directory(panes->tabs, shell->pane_id);
          return shown && shown->find(reported.string()) != std::string::npos;
        },
        kDeadline))
        << "the reported directory never showed: " << shown.value_or("none");

    // The split must come after the directory has shown in the listing; sent earlier, it could run
    // before the server has read the shell's report.
    codec::SplitPane split;
    split.pane_id = shell->pane_id;
    split.command =
        pty::CommandBuilder::from_argv({"sh", "-c", "echo \"in:$(pwd)\"; exec sleep 600"});
    split.domain = config::SpawnTabDomain{Kind::CurrentPaneDomain, {}, 0};
    auto made = ServerRun::request(*client, split);
    const auto* pane = as<codec::SpawnResponse>(made);
    ASSERT_NE(pane, nullptr) << (made ? codec::to_text(made->pdu) : "no reply");
    // Only the marker is awaited, because the directory behind it differs from case to case.
    const auto rows = rows_once(*client, pane->pane_id, {"in:"});
    ASSERT_TRUE(has_row_starting(rows, "in:")) << ::testing::PrintToString(rows);
    // The comparison works both ways: for otherhost the row must not begin with the reported path,
    // for the other hosts it must.
    EXPECT_EQ(has_row_starting(rows, "in:" + reported.string()), c.starts_there)
        << ::testing::PrintToString(rows);
  }
}

}  // namespace
}  // namespace mux_server::testing
