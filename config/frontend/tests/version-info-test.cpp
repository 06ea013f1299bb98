// The version texts and the WSL test.

#include "config/frontend/version-info.h"

#include <gtest/gtest.h>

#include <thread>

namespace config {
namespace {

// The version cells are process-wide and set once, so one test walks
// through their whole life.
TEST(VersionInfo, BeforeAndAfterAssignment) {
  EXPECT_EQ(version_info(), "someone forgot to call assign_version_info");
  EXPECT_EQ(target_triple(), "someone forgot to call assign_version_info");
  EXPECT_EQ(program_version(), "1.0.0-beta.1");

  assign_version_info("20261202-081312-03db35dd", "x86_64-unknown-linux-gnu");
  EXPECT_EQ(version_info(), "20261202-081312-03db35dd");
  EXPECT_EQ(target_triple(), "x86_64-unknown-linux-gnu");

  std::string_view first, second;
  std::thread a([&] { first = program_version(); });
  std::thread b([&] { second = program_version(); });
  a.join();
  b.join();
  EXPECT_EQ(first, "1.0.0-beta.1 (based on Corvane 20261202-081312-03db35dd)");
  // Composed once: every call sees the same text.
  EXPECT_EQ(first.data(), second.data());
  EXPECT_EQ(program_version().data(), first.data());

  EXPECT_DEATH(assign_version_info("again", "again"), "assign_version_info called twice");
}

TEST(RunningUnderWsl, KernelTexts) {
  struct Case {
    std::string_view release, version;
    bool wsl;
  };
  const Case cases[] = {
      {"5.15.153.1-microsoft-standard-WSL2", "#1 SMP Fri Mar 29 23:14:13 UTC 2024", true},
      {"4.4.0-19041-Microsoft", "#3996-Microsoft Thu Jan 01 00:00:00 PST 2020", true},
      {"6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC MICROSOFT build", true},
      {"6.1.0-18-amd64", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)", false},
      {"micro\xffsoft", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(running_under_wsl_from(c.release, c.version), c.wsl) << c.release << " " << c.version;
  }
  // This machine is no WSL kernel.
  EXPECT_FALSE(running_under_wsl());
}

}  // namespace
}  // namespace config
