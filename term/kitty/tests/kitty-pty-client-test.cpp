// A kitty graphics client on a pseudo-terminal whose other side is a
// Terminal: the client asks whether each transfer medium works, sends images
// inline in 4096-byte chunks, from a file, from a temporary file and from
// shared memory, and reads every answer from its terminal as a real client
// does. The client is this test program started again with
// TONDREL_KITTY_PTY_CLIENT naming a directory that holds its script.

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "term/kitty/tests/kitty-media-support.h"
#include "term/kitty/tests/kitty-test-support.h"
#include "term/terminal/tests/pty-terminal-harness.h"

namespace term::kitty_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kClientVariable = "TONDREL_KITTY_PTY_CLIENT";

// The script is a list of steps: 'S' with bytes to send, or 'A' to read one
// answer (up to ESC backslash) and append it, and a newline, to the answers.
void add_step(std::string& script, char op, std::string_view bytes = {}) {
  script += op;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  script.append(reinterpret_cast<const char*>(&size), sizeof size);
  script += bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// ---- the client side

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string read_answer(int fd) {
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!answer.ends_with("\x1b\\")) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd pfd{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
      return "TIMEOUT after " + answer;
    }
    char c = 0;
    if (::read(fd, &c, 1) != 1) return "EOF after " + answer;
    answer += c;
  }
  return answer;
}

int run_client(const std::string& dir) {
  const std::string script = read_file(dir + "/script");
  // Raw and without echo, so the answers reach the client unchanged and are
  // not sent back to the terminal.
  termios mode{};
  if (::tcgetattr(0, &mode) != 0) return 2;
  ::cfmakeraw(&mode);
  if (::tcsetattr(0, TCSANOW, &mode) != 0) return 3;
  std::string answers;
  std::size_t at = 0;
  while (at + 5 <= script.size()) {
    const char op = script[at];
    std::uint32_t size = 0;
    std::memcpy(&size, script.data() + at + 1, sizeof size);
    at += 5;
    const std::string_view bytes(script.data() + at, size);
    at += size;
    if (op == 'S') {
      if (!write_all(1, bytes)) return 4;
    } else {
      answers += read_answer(0);
      answers += '\n';
    }
  }
  std::ofstream(dir + "/answers", std::ios::binary) << answers;
  return 0;
}

[[maybe_unused]] const int client_exit = [] {
  if (const char* dir = std::getenv(kClientVariable)) ::_exit(run_client(dir));
  return 0;
}();

// ---- the terminal side

std::string name_of(const std::string& path) { return b64(Bytes(path.begin(), path.end())); }

TEST(KittyPtyClient, EveryTransferMediumRoundTripsThroughAPseudoTerminal) {
  MediaDir dir;
  const Bytes png_rgba = noise(64, 48, 4, 11);
  const Bytes png_file = png(64, 48, png_rgba);
  const Bytes rgb = noise(40, 30, 3, 12);
  const Bytes temp_rgba = noise(16, 20, 4, 13);
  const Bytes shm_rgba = noise(25, 10, 4, 14);
  const std::string file = dir.write("picture.png", png_file);
  const std::string temp = dir.write("icat-tty-graphics-protocol-1.rgba", temp_rgba);
  const std::string probe_temp = dir.write("probe-tty-graphics-protocol.rgb", {1, 2, 3});
  const std::string shm = make_shm(shm_rgba);
  const std::string probe_shm = make_shm({1, 2, 3});
  ASSERT_FALSE(shm.empty());
  ASSERT_FALSE(probe_shm.empty());

  std::string script;
  const auto step = [&](std::string_view bytes) {
    add_step(script, 'S', bytes);
    add_step(script, 'A');
  };
  // Which media work?
  step(apc("a=q,i=31,s=1,v=1,t=d,f=24", "AAAA"));
  step(apc("a=q,i=32,s=1,v=1,t=t,f=24", name_of(probe_temp)));
  step(apc("a=q,i=33,s=1,v=1,t=s,f=24", name_of(probe_shm)));
  step(apc("a=q,i=34,t=f", name_of(dir.path())));
  // One image per medium, each at its own place and leaving the cursor there.
  step("\x1b[1;1H" + client_transmission("a=T,f=100,t=d,I=1,C=1", png_file));
  step("\x1b[1;11H" + client_transmission("a=T,f=24,s=40,v=30,o=z,t=d,I=2,C=1", zlib(rgb)));
  step("\x1b[5;1H" + apc("a=T,f=100,t=f,I=3,C=1", name_of(file)));
  step("\x1b[5;11H" + apc("a=T,f=32,s=16,v=20,t=t,I=4,C=1", name_of(temp)));
  step("\x1b[9;1H" + apc("a=T,f=32,s=25,v=10,t=s,S=1000,I=5,C=1", name_of(shm)));
  {
    std::ofstream out(dir.path() + "/script", std::ios::binary);
    out << script;
  }

  TerminalSize size;
  size.rows = 24;
  size.cols = 80;
  size.pixel_width = 800;  // cells of 10x20 pixels
  size.pixel_height = 480;
  auto config = std::make_shared<KittyConfig>();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  auto harness = term::testing::PtyTerminalHarness::start(
      term::testing::PtyProgram{{self}, {std::string(kClientVariable) + "=" + dir.path()}, {}},
      size, config);
  ASSERT_TRUE(harness) << harness.error().to_string();
  ASSERT_TRUE((*harness)->wait_for_exit(60s));

  EXPECT_EQ(read_file(dir.path() + "/answers"),
            "\x1b_Gi=31;OK\x1b\\\n"
            "\x1b_Gi=32;OK\x1b\\\n"
            "\x1b_Gi=33;OK\x1b\\\n"
            "\x1b_Gi=34;ERROR:not a regular file\x1b\\\n"
            "\x1b_GI=1,i=1;OK\x1b\\\n"
            "\x1b_GI=2,i=2;OK\x1b\\\n"
            "\x1b_GI=3,i=3;OK\x1b\\\n"
            "\x1b_GI=4,i=4;OK\x1b\\\n"
            "\x1b_GI=5,i=5;OK\x1b\\\n");

  Terminal& terminal = (*harness)->terminal();
  struct Expected {
    std::uint32_t id;
    std::uint32_t width, height;
    const Bytes& rgba;
    std::int64_t row;
    std::size_t col;
  };
  const Bytes rgb_as_rgba = rgb_to_rgba(rgb);
  const Expected images[] = {
      {1, 64, 48, png_rgba, 0, 0},   {2, 40, 30, rgb_as_rgba, 0, 10}, {3, 64, 48, png_rgba, 4, 0},
      {4, 16, 20, temp_rgba, 4, 10}, {5, 25, 10, shm_rgba, 8, 0},
  };
  for (const auto& e : images) {
    SCOPED_TRACE(e.id);
    const StoredPixels stored = stored_pixels(terminal.kitty.state(), e.id);
    EXPECT_EQ(stored.width, e.width);
    EXPECT_EQ(stored.height, e.height);
    EXPECT_TRUE(stored.rgba == e.rgba);
    EXPECT_EQ(cells_showing(terminal, e.id),
              rectangle(e.row, e.col, (e.height + 19) / 20, (e.width + 9) / 10));
  }

  EXPECT_TRUE(fs::exists(file)) << "a plain file is the client's to remove";
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_FALSE(fs::exists(probe_temp));
  EXPECT_FALSE(shm_exists(shm));
  EXPECT_FALSE(shm_exists(probe_shm));
  remove_shm(shm);
  remove_shm(probe_shm);
}

}  // namespace
}  // namespace term::kitty_testing
