// A ProxyCommand's standard error on its own reading thread: all of it
// passed on as it comes, a bounded last part kept for the user, and an end
// that waits for no writer.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "ssh/transport/proxy-errors.h"
#include "test-support/eventually.h"

namespace ssh {
namespace {

struct Pipe {
  pty::FileDescriptor read;
  std::optional<pty::FileDescriptor> write;
};

Pipe make_pipe() {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  return {pty::FileDescriptor::adopt(fds[0]), pty::FileDescriptor::adopt(fds[1])};
}

void write_all(const pty::FileDescriptor& fd, std::string_view bytes) {
  while (!bytes.empty()) {
    auto n = fd.write(bytes);
    ASSERT_TRUE(n) << n.error().to_string();
    bytes.remove_prefix(*n);
  }
}

std::string read_available(const pty::FileDescriptor& fd) {
  (void)fd.set_non_blocking(true);
  std::string out;
  char buffer[65536];
  for (auto n = fd.read(buffer); n && *n > 0; n = fd.read(buffer)) out.append(buffer, *n);
  return out;
}

TEST(ProxyErrors, KeepsTheLastPartFromALineStartAndPassesAllOn) {
  std::string many;
  for (int i = 0; many.size() < 3 * ProxyErrors::kKeptBytes; ++i) many += "line " + std::to_string(i) + "\n";
  const std::string last = "the last words";
  struct Case {
    const char* name;
    std::string said;
    std::string kept;  // for more than is kept: its last line
  };
  const Case cases[] = {
      {"nothing", "", ""},
      {"one line", "sh: 1: exec: /nonexistent/proxy: not found\n", "sh: 1: exec: /nonexistent/proxy: not found"},
      {"no line end", "half a line", "half a line"},
      {"line ends", "a\r\nb\n\n", "a\r\nb"},
      {"more than is kept", many + last + "\n", last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe command = make_pipe();
    Pipe ours = make_pipe();
    // Ours holds all of it; the command's pipe far less, so that the thread
    // must read as it comes.
    ASSERT_GE(::fcntl(ours.write->raw(), F_SETPIPE_SZ, 1024 * 1024), 0);
    auto errors = ProxyErrors::start(std::move(command.read), ours.write->raw());
    ASSERT_TRUE(errors) << errors.error().to_string();
    write_all(*command.write, c.said);
    command.write.reset();
    const std::string kept = (*errors)->kept(std::chrono::seconds(10));
    if (c.said.size() <= ProxyErrors::kKeptBytes) {
      EXPECT_EQ(kept, c.kept);
    } else {
      // "(N earlier bytes ... left out)", then whole lines to the end.
      const std::size_t first_line = kept.find('\n');
      ASSERT_NE(first_line, std::string::npos);
      EXPECT_TRUE(kept.starts_with("(")) << kept.substr(0, 100);
      EXPECT_TRUE(kept.substr(0, first_line).ends_with(" earlier bytes of the ProxyCommand's standard error left out)"))
          << kept.substr(0, 100);
      EXPECT_TRUE(kept.substr(first_line + 1).starts_with("line ")) << kept.substr(0, 100);
      EXPECT_TRUE(kept.ends_with("\n" + c.kept)) << kept.substr(kept.size() - 100);
      EXPECT_LE(kept.size() - first_line - 1, ProxyErrors::kKeptBytes);
      // Every byte is either kept or counted as left out.
      EXPECT_EQ(std::stoul(kept.substr(1)) + (kept.size() - first_line - 1) + 1, c.said.size());
    }
    EXPECT_EQ(read_available(ours.read), c.said);
  }
}

TEST(ProxyErrors, NothingIsKeptOnceTheSessionIsSetUp) {
  Pipe command = make_pipe();
  Pipe ours = make_pipe();
  auto errors = ProxyErrors::start(std::move(command.read), ours.write->raw());
  ASSERT_TRUE(errors);
  write_all(*command.write, "before\n");
  ASSERT_TRUE(test_support::eventually([&] { return read_available(ours.read) == "before\n"; }));
  (*errors)->stop_keeping();
  write_all(*command.write, "after\n");
  command.write.reset();
  EXPECT_EQ((*errors)->kept(std::chrono::seconds(10)), "");
  EXPECT_TRUE(test_support::eventually([&] { return read_available(ours.read) == "after\n"; }));
}

// A command (or a child of it) that keeps its standard error open: what it
// said is given after the patience, and the end does not wait for it.
TEST(ProxyErrors, AWriterThatStaysDoesNotHoldTheEndUp) {
  Pipe command = make_pipe();
  Pipe ours = make_pipe();
  auto errors = ProxyErrors::start(std::move(command.read), ours.write->raw());
  ASSERT_TRUE(errors);
  write_all(*command.write, "still here\n");
  EXPECT_EQ((*errors)->kept(std::chrono::milliseconds(200)), "still here");
  // Returns with the writer still there.
  errors->reset();
  EXPECT_TRUE(command.write.has_value());
}

}  // namespace
}  // namespace ssh
