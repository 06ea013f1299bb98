// The pipe ends of a selection transfer, against real pipes.

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "window/wayland/clipboard-pipes.h"

namespace window::wayland {
namespace {

using std::chrono::milliseconds;

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read = fds[0];
    write = fds[1];
  }
};

// What the other client writes before closing, and what the paste gives.
TEST(ClipboardPipesTest, TheWholeTextIsReadUntilTheWriterCloses) {
  struct Case {
    std::string written;
    std::size_t limit;
    std::string result;  // the text, or the error
    bool ok;
  };
  const std::string big(20000, 'x');  // more than one read
  const Case cases[] = {
      {"hello", 100, "hello", true},
      {"", 100, "", true},
      {std::string(2 << 20, 'z'), 1 << 20, "clipboard data exceeds 1 MiB", false},
      {big, 20000, big, true},
      {big, 19999, "clipboard data exceeds 19999 bytes", false},
      {"ok\xff", 100, "invalid utf-8 sequence of 1 bytes from index 2", false},
  };
  for (const Case& c : cases) {
    Pipe p;
    // The writer fails with a broken pipe where the reader gave up early.
    std::thread writer([&] { (void)write_pipe_with_timeout(p.write, c.written); });
    auto read = read_pipe_with_timeout(p.read, c.limit);
    writer.join();
    ASSERT_EQ(read.has_value(), c.ok) << c.result;
    EXPECT_EQ(c.ok ? *read : read.error().to_string(), c.result);
  }
}

TEST(ClipboardPipesTest, ASilentOwnerOrAReaderThatStopsTimesOut) {
  Pipe silent;
  auto read = read_pipe_with_timeout(silent.read, 100, milliseconds(50));
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().to_string(), "timed out reading from pipe");
  ::close(silent.write);

  Pipe stuck;  // nobody reads: the pipe's buffer fills up
  auto written = write_pipe_with_timeout(stuck.write, std::string(1 << 20, 'y'), milliseconds(50));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().to_string(), "timed out writing to pipe");
  ::close(stuck.read);
}

TEST(ClipboardPipesTest, AReaderThatGoesAwayFailsTheWriteWithoutEndingTheProgram) {
  Pipe p;
  ::close(p.read);
  auto written = write_pipe_with_timeout(p.write, "text");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().to_string(), "error writing to pipe: Broken pipe");
}

TEST(ClipboardPipesTest, ADroppedUriListGivesTheLocalPathsInOrder) {
  EXPECT_EQ(dropped_paths("# from a file manager\r\nfile:///tmp/a%20b.txt\r\n\r\n"
                          "file://otherhost/etc/passwd\nfile://localhost/home/u/c\n"),
            (std::vector<std::string>{"/tmp/a b.txt", "/home/u/c"}));
  EXPECT_TRUE(dropped_paths("").empty());
}

TEST(ClipboardPipesTest, PastedLineEndsBecomeLineFeeds) {
  EXPECT_EQ(normalize_newlines("a\r\nb\rc\n\r\n"), "a\nb\rc\n\n");
}

}  // namespace
}  // namespace window::wayland
