// The program lookup and the error texts of starting a child.

#include "lua-api/spawn-funcs/child-start.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "test-support/temp-dir.h"

namespace lua_api::spawn_funcs {
namespace {

// The first directory holds a decoy for each name and the second a runnable match for some, so a
// lookup that stopped at the first name found would fail.
TEST(FindProgramTest, LooksUpNamesWithoutASlashAsExecWould) {
  test_support::TempDir dir;
  const std::string first = dir.dir("first");
  const std::string second = dir.dir("second");
  const std::string runnable = dir.file("second/tool", "#!/bin/sh\n", 0755);
  dir.file("first/tool", "not executable\n", 0644);
  dir.dir("first/dir-tool");
  dir.file("second/dir-tool", "#!/bin/sh\n", 0755);
  // With no runnable copy in the second directory, the EACCES noted here survives to the end of
  // the search.
  dir.file("first/locked", "#!/bin/sh\n", 0644);
  const std::string path = first + ":" + second;
  struct Case {
    std::string program;
    std::optional<std::string> search_path;
    std::expected<std::string, int> expected;
  };
  // The empty name fails before any directory is joined to it. Names with a slash come back
  // unchanged, even /no/such/file, since exec is left to report those. ":" + second tries ./tool
  // first, then finds the runnable one.
  const Case cases[] = {
      {"tool", path, runnable},
      {"dir-tool", path, second + "/dir-tool"},
      {"locked", path, std::unexpected(EACCES)},
      {"absent", path, std::unexpected(ENOENT)},
      {"", path, std::unexpected(ENOENT)},
      {"./relative/name", path, "./relative/name"},
      {"/no/such/file", path, "/no/such/file"},
      {"tool", ":" + second, runnable},
      {"sh", std::nullopt, "/bin/sh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_program(c.program, c.search_path), c.expected) << c.program;
  }
}

TEST(FindProgramTest, AnEmptyEntryIsTheWorkingDirectory) {
  test_support::TempDir dir;
  dir.file("here-tool", "#!/bin/sh\n", 0755);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The middle entry of "/nowhere::/also-nowhere" is empty and becomes ".", so the result is
  // relative. EXPECT rather than ASSERT lets a failure still reach the line that restores the
  // process-wide working directory.
  EXPECT_EQ(find_program("here-tool", "/nowhere::/also-nowhere"), "./here-tool");
  std::filesystem::current_path(previous);
}

TEST(StartChildTest, FailuresReadAsTheSystemDescribesThem) {
  EXPECT_EQ(os_error(ENOENT).to_string(), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error(EACCES).to_string(), "Permission denied (os error 13)");
  // The slash skips the search, so this error comes from posix_spawn itself, after the pipes were
  // made, and not from find_program.
  auto missing = start_child({"/nonexistent/tondrel-tool"}, ChildInput::Null, ChildOutput::Pipes);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_string(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace lua_api::spawn_funcs
