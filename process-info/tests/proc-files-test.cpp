// Reading /proc: pids, files and links of live processes, nothing for gone
// ones, and command lines split at zero bytes.

#include "process-info/proc-files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace process_info {
namespace {

TEST(ProcFilesTest, ListsThisProcessAndReadsItsFiles) {
  const auto pids = list_pids();
  EXPECT_NE(std::find(pids.begin(), pids.end(), ::getpid()), pids.end());
  const auto self = ::getpid();
  EXPECT_EQ(read_proc_link(self, "cwd"), std::filesystem::current_path().string());
  EXPECT_EQ(read_proc_link(self, "exe"), std::filesystem::canonical("/proc/self/exe").string());
  const auto comm = read_proc_file(self, "comm");
  ASSERT_TRUE(comm.has_value());
  EXPECT_FALSE(comm->empty());
}

TEST(ProcFilesTest, GoneProcessesGiveNothing) {
  EXPECT_EQ(read_proc_file(0x3fffffff, "stat"), std::nullopt);
  EXPECT_EQ(read_proc_link(0x3fffffff, "exe"), std::nullopt);
}

TEST(ProcFilesTest, CommandLinesSplitAtZeroBytes) {
  using Argv = std::vector<std::string>;
  struct Case {
    std::string bytes;
    Argv argv;
  };
  const Case cases[] = {
      {std::string("vim\0notes.txt\0", 14), Argv{"vim", "notes.txt"}},
      {std::string("a\0\0b\0", 5), Argv{"a", "", "b"}},
      {"no terminator", Argv{"no terminator"}},
      {"", Argv{""}},  // kernel threads have an empty command line
      {std::string("\0", 1), Argv{""}},
      {std::string("caf\xe9\0", 5), Argv{"caf\xef\xbf\xbd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(parse_cmdline(c.bytes), c.argv);
  }
}

}  // namespace
}  // namespace process_info
