// Resolving a program: absolute paths, paths relative to the working
// directory, and names looked up in the command's PATH, with errors that list
// every candidate that was no good.

#include "pty/command/search-path.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"

namespace pty {
namespace {

// Each test gets its own temporary tree. It holds one executable, bin/tool, and several things
// that resemble programs but cannot be run: plain files without an execute bit and directories.
class SearchPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool = dir.file("bin/tool", "#!/bin/sh\n", 0755);
    data = dir.file("bin/data", "", 0644);
    dir.file("run.sh", "#!/bin/sh\n", 0644);
    dir.dir("sub");
    // The same name is a directory under a and a plain file under b, so one PATH lookup can
    // collect both kinds of note.
    dir.dir("a/prog");
    dir.file("b/prog", "", 0644);
  }

  // Joins as plain text and keeps "./" and ".." in place, because the resolver does not normalise
  // its results either.
  std::string at(const std::string& relative) const { return dir.path().string() + "/" + relative; }

  ::test_support::TempDir dir;
  std::string tool;
  std::string data;
};

TEST_F(SearchPathTest, FindsExecutables) {
  struct Case {
    std::string program;
    std::optional<std::string> path;
    std::string found;
  };
  // Absolute and dot-relative programs are given no PATH, which shows that it is not consulted for
  // them. "bin/tool" contains a slash but does not start with a dot, so unlike in a POSIX shell it
  // is still looked up in PATH.
  const Case cases[] = {
      {"/bin/sh", std::nullopt, "/bin/sh"},
      {tool, std::nullopt, tool},
      {"./bin/tool", std::nullopt, at("./bin/tool")},
      {"tool", "/nope:" + at("bin"), at("bin/tool")},
      {"tool", "/nope:bin", at("bin/tool")},    // relative entries start at the directory
      {"bin/tool", "/nope::", at("bin/tool")},  // an empty entry is the directory itself
      {"vim", "/nope:/usr/bin", "/usr/bin/vim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    auto found = search_path(c.program, dir.path().string(), c.path);
    ASSERT_TRUE(found.has_value()) << found.error().to_string();
    EXPECT_EQ(*found, c.found);
  }
  auto up = search_path("../bin/tool", at("sub"), std::nullopt);
  ASSERT_TRUE(up.has_value());
  // The ".." stays in the result: sub/../bin/tool is not shortened to bin/tool.
  EXPECT_EQ(*up, at("sub/../bin/tool"));
}

TEST_F(SearchPathTest, ExplainsWhyAProgramCannotBeStarted) {
  struct Case {
    std::string program;
    std::optional<std::string> path;
    std::string error;
  };
  // The wording of system errors belongs to the C library, so it is taken at run time rather than
  // written out.
  const std::string enoent = std::strerror(ENOENT);
  const std::string eacces = std::strerror(EACCES);
  // Absolute programs report the system error in brackets; dot-relative ones give only the reason.
  // In the "prog" row /nope adds no line of its own, since only candidates that exist are noted,
  // and the PATH line closes the list.
  const Case cases[] = {
      {dir.path().string(), std::nullopt,
       "Unable to spawn " + dir.path().string() + " because it is a directory"},
      {"/nonexistent/x", std::nullopt,
       "Unable to spawn /nonexistent/x because it doesn't exist on the filesystem (" + enoent +
           ")"},
      {data, std::nullopt,
       "Unable to spawn " + data + " because it is not executable (" + eacces + ")"},
      {"./run.sh", std::nullopt,
       "Unable to spawn " + at("./run.sh") + " because it is not executable"},
      {"./missing", std::nullopt,
       "Unable to spawn " + at("./missing") + " because it does not exist"},
      {"./sub", std::nullopt, "Unable to spawn " + at("./sub") + " because it is a directory"},
      {"prog", at("a") + ":" + at("b") + ":/nope",
       "Unable to spawn prog because:\n" + at("a/prog") + " exists but is a directory.\n" +
           at("b/prog") + " exists but is not executable.\nNo viable candidates found in PATH \"" +
           at("a") + ":" + at("b") + ":/nope\""},
      {"prog", std::nullopt, "Unable to spawn prog because:\nUnable to resolve the PATH"},
      {"nothing", "/nope",
       "Unable to spawn nothing because:\nNo viable candidates found in PATH \"/nope\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    auto found = search_path(c.program, dir.path().string(), c.path);
    ASSERT_FALSE(found.has_value()) << *found;
    EXPECT_EQ(found.error().to_string(), c.error);
  }
}

// The lone byte e9 becomes U+FFFD, which is ef bf bd in UTF-8. Only the start is compared, as the
// system's error text follows.
TEST_F(SearchPathTest, ShowsPathsThatAreNotUtf8WithReplacements) {
  auto found = search_path("/nonexistent/caf\xe9", dir.path().string(), std::nullopt);
  ASSERT_FALSE(found.has_value());
  EXPECT_TRUE(
      found.error().to_string().starts_with("Unable to spawn /nonexistent/caf\xef\xbf\xbd because"))
      << found.error().to_string();
}

}  // namespace
}  // namespace pty
