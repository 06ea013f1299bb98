// The real program serving clients on its unix socket: the environment its
// panes get, and the "mux-startup" event deciding about the first program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "mux-server/tests/server-run.h"
#include "test-support/eventually.h"

namespace mux_server::testing {
namespace {

using Kind = config::SpawnTabDomain::Kind;

bool has_row_starting(const std::vector<std::string>& rows, const std::string& prefix) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(prefix); });
}

// The rows of the pane once rows start with each of `prefixes`; what there
// was at the deadline otherwise.
std::vector<std::string> rows_once(test_support::ProtocolClient& client, mux::PaneId pane,
                                   const std::vector<std::string>& prefixes) {
  std::vector<std::string> rows;
  test_support::eventually(
      [&] {
        auto reply = ServerRun::request(client, codec::GetLines{pane, {mux::RowRange{0, 200}}});
        const auto* lines = as<codec::GetLinesResponse>(reply);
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
  const std::string print_environment =
      "default_prog={'awk', 'BEGIN { for (k in ENVIRON) print k \"=\" ENVIRON[k]; fflush(); system(\"exec sleep 600\") }'}";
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

  codec::SpawnV2 spawn;
  spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
  spawn.size = mux::TerminalSize{100, 200, 1600, 1600, 0};
  spawn.workspace = "default";
  auto spawned = ServerRun::request(*client, spawn);
  const auto* response = as<codec::SpawnResponse>(spawned);
  ASSERT_NE(response, nullptr) << (spawned ? codec::to_text(spawned->pdu) : "no reply");

  const auto rows = rows_once(*client, response->pane_id, {"KEPT_VARIABLE=kept", "TONDREL_TTY_UNIX_SOCKET="});
  ASSERT_TRUE(has_row_starting(rows, "KEPT_VARIABLE=kept")) << ::testing::PrintToString(rows);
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
    ServerRun run;
    const auto config = run.root() / "startup.lua";
    std::string lua = "local corvane = require 'corvane'\n";
    if (c.handler_spawns) {
      lua += "corvane.on('mux-startup', function()\n"
             "  local ok = corvane.run_child_process { '" SPAWN_PANE_HELPER "', '" + run.socket().string() + "' }\n"
             "  if not ok then error('the helper could not spawn') end\n"
             "end)\n";
    } else {
      lua += "corvane.on('mux-startup', function() end)\n";
    }
    lua += "return {}\n";
    std::ofstream(config) << lua;
    const auto first = run.root() / "first-ran";
    auto started = run.daemonize({"--config-file", config.string(), "--", "sh", "-c",
                                  "touch " + first.string() + "; exec sleep 600"});
    ASSERT_EQ(started.exit_status, 0) << started.err;
    ASSERT_TRUE(test_support::eventually([&] { return run.log().find(c.outcome) != std::string::npos; }, kDeadline))
        << "the start-up task never ended with: " << c.outcome << "\n" << run.log();
    auto client = run.connect_when_ready();
    ASSERT_NE(client, nullptr);
    auto listed = ServerRun::request(*client, codec::ListPanes{});
    const auto* panes = as<codec::ListPanesResponse>(listed);
    ASSERT_NE(panes, nullptr);
    EXPECT_EQ(panes->tabs.size(), 1u);
    if (c.first_program_runs) {
      EXPECT_TRUE(test_support::eventually([&] { return std::filesystem::exists(first); }, kDeadline));
    } else {
      EXPECT_FALSE(std::filesystem::exists(first)) << "the first program ran after all";
    }
  }
}

}  // namespace
}  // namespace mux_server::testing
