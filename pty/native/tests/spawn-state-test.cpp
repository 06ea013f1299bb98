// The process state a program starts with on a local pseudo-terminal. A
// helper parent spoils its own state (ignored and blocked signals, leaked
// descriptors, umask 077) and starts a bash probe; the probe must be a
// session leader owning its terminal, with default signal actions, an empty
// mask, only descriptors 0-2 and the configured umask.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include <sstream>

#include <gtest/gtest.h>

#include "pty/native/tests/pty-test-helpers.h"
#include "test-support/child-process.h"

namespace pty {
namespace {

// Each line names what it shows, so the test can pick the values out.
constexpr const char* kProbe =
    "echo \"pid: $$\"; "
    "echo \"ids: $(ps -o sid=,pgid=,tpgid= $$)\"; "
    "grep -E '^Sig(Blk|Ign):' /proc/self/status; "
    "echo \"fds: $(ls /proc/self/fd | tr '\\n' ' ')\"; "
    "echo \"umask: $(umask)\"";

struct ProbeReport {
  std::string pid;
  std::vector<std::string> ids;  // sid, pgid, tpgid
  std::string sig_blk;
  std::string sig_ign;
  std::string fds;
  std::string umask;
  std::string status;
};

std::string field(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::erase(line, '\r');
    if (line.starts_with(name + ":")) {
      std::string value = line.substr(name.size() + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t") + 1);
      return value;
    }
  }
  return "(missing)";
}

ProbeReport run_probe(std::vector<std::string> options) {
  std::vector<std::string> argv{PTY_SPAWN_PROBE_PARENT};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(kProbe);
  const auto run = ::test_support::run_child(argv).value_or(::test_support::ChildOutput{});
  EXPECT_EQ(run.exit_status, 0) << run.out;
  ProbeReport report{field(run.out, "pid"),    {},
                     field(run.out, "SigBlk"), field(run.out, "SigIgn"),
                     field(run.out, "fds"),    field(run.out, "umask"),
                     field(run.out, "status")};
  std::istringstream ids(field(run.out, "ids"));
  for (std::string id; ids >> id;) report.ids.push_back(id);
  return report;
}

TEST(SpawnStateTest, ProbeIsASessionLeaderOwningItsTerminalWithACleanState) {
  const ProbeReport report = run_probe({"--umask", "0022"});
  EXPECT_EQ(report.ids, (std::vector<std::string>{report.pid, report.pid, report.pid}));
  EXPECT_EQ(report.sig_blk, "0000000000000000");
  EXPECT_EQ(report.sig_ign, "0000000000000000");
  EXPECT_EQ(report.fds, "0 1 2 3");  // 3 is the listing's own directory
  EXPECT_EQ(report.umask, "0022");
  EXPECT_EQ(report.status, "Success");
}

TEST(SpawnStateTest, WithoutAConfiguredMaskTheChildKeepsTheParentsMask) {
  // The helper runs under 077 like the programs and gives its child the
  // saved mask: the one it was started with, which is this process's.
  const ProbeReport report = run_probe({});
  const mode_t started_with = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }();
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04o", started_with);
  EXPECT_EQ(report.umask, expected);
}

}  // namespace
}  // namespace pty
