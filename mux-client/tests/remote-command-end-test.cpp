// What the SSH transport keeps of its remote command: nothing to tell while
// it runs, then its standard error (its first 16 KiB) and how it ended, with
// what to do when the far side has no such program.

#include "mux-client/client/remote-command-end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace mux_client {
namespace {

using namespace std::chrono_literals;

TEST(RemoteCommandEnd, ToldOnceTheCommandHasEndedAndItsStandardErrorClosed) {
  struct Case {
    const char* name;
    std::string stderr_text;
    bool stderr_closed;
    std::optional<std::string> how;
    std::string hint;
    std::optional<std::string> told;
  };
  const Case cases[] = {
      {"still running", "starting\n", false, std::nullopt, "", std::nullopt},
      {"ended, its standard error still open", "x\n", false, "exited with status 1", "",
       std::nullopt},
      {"not found", "bash: line 1: p: command not found", true, "exited with status 127",
       "Install p.\n",
       "bash: line 1: p: command not found\nThe remote command \"p proxy\" exited with status 127 "
       "before the "
       "connection was set up.\nInstall p.\n"},
      {"silent", "", true, "was ended by signal Killed", "",
       "The remote command \"p proxy\" was ended by signal Killed before the connection was set "
       "up.\n"},
  };
  for (const Case& c : cases) {
    RemoteCommandEnd end("p proxy");
    end.add_stderr(c.stderr_text);
    if (c.stderr_closed) end.stderr_closed();
    if (c.how) end.ended(*c.how, c.hint);
    EXPECT_EQ(end.report_once_ended(10ms), c.told) << c.name;
  }
}

TEST(RemoteCommandEnd, KeepsTheFirstWordsOfAStandardErrorThatGoesOnAndOn) {
  RemoteCommandEnd end("p proxy");
  end.add_stderr("first\n");
  for (int i = 0; i < 100; ++i) end.add_stderr(std::string(1000, 'x'));
  end.stderr_closed();
  end.ended("exited with status 1");
  const auto told = end.report_once_ended(10ms);
  ASSERT_TRUE(told);
  EXPECT_TRUE(told->starts_with("first\nxxx")) << told->substr(0, 20);
  EXPECT_LT(told->size(), 17u * 1024);
}

}  // namespace
}  // namespace mux_client
