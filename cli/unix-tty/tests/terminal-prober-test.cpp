/*
 * Runs TerminalProber against terminals whose answers are queued before any question is put, so
 * each test fixes the byte stream the prober will read. One fake is a socket pair that records the
 * queries, the other a pseudo-terminal that also has a kernel window size to fall back on. The
 * tests cover version names, sizes taken from reports, refused sizes, the window-size fallback and
 * a terminal that stays silent. Since answers are consumed in order, each script must follow the
 * order in which the prober asks.
 */
#include "cli/unix-tty/terminal-prober.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/unix-tty/raw-tty.h"

namespace cli::unix_tty {
namespace {

// A terminal that has its answers ready: they are written before the probe
// asks, and the queries are left unread on the other side.
class ScriptedTerminal : public ProbeWriter {
 public:
  explicit ScriptedTerminal(std::string_view answers) {
    // The prober reads from end 0 and the answers are put in at end 1. A socket has no window
    // size, so sizes in these tests can come from the answers alone.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_), 0);
    EXPECT_TRUE(write_all_fd(fds_[1], answers));
  }
  ~ScriptedTerminal() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  errors::Result<void> write_all(std::string_view bytes) override {
    // Queries are only recorded, which lets a test compare the whole conversation byte for byte.
    sent_ += bytes;
    return {};
  }
  errors::Result<void> flush() override { return {}; }
  int read_fd() const { return fds_[0]; }
  const std::string& sent() const { return sent_; }

 private:
  int fds_[2] = {-1, -1};
  std::string sent_;
};

TEST(TerminalProberTest, TmuxNames) {
  // The trailing space is part of the match: "tmux " counts although no version follows, while
  // "tmux" and "tmuxx 1" do not.
  const std::pair<const char*, bool> cases[] = {
      {"tmux 3.3a", true}, {"tmux ", true}, {"tmux", false}, {"tmuxx 1", false}, {"", false}};
  for (const auto& [text, tmux] : cases) EXPECT_EQ(is_tmux(text), tmux) << text;
}

TEST(TerminalProberTest, ScreenSizeFromTheAnswers) {
  struct Case {
    const char* name;
    std::string version_answer;
    std::string size_answer;
    std::string version;
    std::optional<ProbedScreenSize> size;  // nothing: "no size information available"
  };
  // The device attributes answer closes each batch of replies. A terminal that ignores the other
  // queries still sends it, so the prober knows when to stop reading.
  const std::string da = "\x1b[?62;22c";
  // Reports give height before width: "8;50;120" is 50 rows by 120 columns, and "6;20;10" is a
  // cell 20 pixels high and 10 wide. ProbedScreenSize takes rows, columns, cell width, cell
  // height, hence {50, 120, 10, 20}. For tmux 3.3a alone, "8;120;50" has to yield the same 50 rows
  // and 120 columns.
  const Case cases[] = {
      {"cells and pixels", "\x1bP>|term 1\x1b\\" + da, "\x1b[8;50;120t\x1b[6;20;10t" + da, "term 1",
       ProbedScreenSize{50, 120, 10, 20}},
      {"no pixel answer", da, "\x1b[8;50;120t" + da, "", ProbedScreenSize{50, 120, 0, 0}},
      {"tmux 3.3a swaps rows and columns", "\x1bP>|tmux 3.3a\x1b\\" + da,
       "\x1b[8;120;50t\x1b[6;20;10t" + da, "tmux 3.3a", ProbedScreenSize{50, 120, 10, 20}},
      {"tmux 3.4 does not", "\x1bP>|tmux 3.4\x1b\\" + da, "\x1b[8;50;120t" + da, "tmux 3.4",
       ProbedScreenSize{50, 120, 0, 0}},
      {"tmux 3.3b does not", "\x1bP>|tmux 3.3b\x1b\\" + da, "\x1b[8;50;120t" + da, "tmux 3.3b",
       ProbedScreenSize{50, 120, 0, 0}},
      {"a zero is ignored", da, "\x1b[8;0;80t" + da, "", std::nullopt},
      {"only device attributes", da, da, "", std::nullopt},
      {"a stray character ends the reading", da, "x\x1b[8;50;120t" + da, "", std::nullopt},
  };
  for (const Case& c : cases) {
    // The version answer is queued twice because screen_size asks for the version again before it
    // asks for sizes.
    ScriptedTerminal terminal(c.version_answer + c.version_answer + c.size_answer);
    TerminalProber prober(terminal.read_fd(), terminal);
    auto version = prober.xt_version();
    ASSERT_TRUE(version) << c.name << ": " << version.error().to_string();
    EXPECT_EQ(*version, c.version) << c.name;
    auto size = prober.screen_size();
    if (c.size) {
      ASSERT_TRUE(size) << c.name << ": " << size.error().to_string();
      EXPECT_EQ(*size, *c.size) << c.name;
    } else {
      ASSERT_FALSE(size) << c.name;
      EXPECT_EQ(size.error().to_string(), "no size information available") << c.name;
    }
    const bool tmux = is_tmux(c.version);
    // Under tmux the cell size query goes out a second time inside a passthrough sequence, where
    // the inner escape character must be doubled. The attributes query stays last in either case.
    EXPECT_EQ(terminal.sent(), std::string("\x1b[>q\x1b[c\x1b[>q\x1b[c\x1b[18t\x1b[16t") +
                                   (tmux ? "\x1bPtmux;\x1b\x1b[16t\x1b\\" : "") + "\x1b[c")
        << c.name;
  }
}

TEST(TerminalProberTest, ImpossibleSizesAreRefusedAndTheAnswersReadToTheirEnd) {
  const std::string da = "\x1b[?62;22c";
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[8;99999999999;80t", "the terminal reported an impossible text area size of 99999999999 by 80 cells"},
      // Would have become 1 row in 32 bits.
      {"\x1b[8;4294967297;80t", "the terminal reported an impossible text area size of 4294967297 by 80 cells"},
      {"\x1b[8;24;80t\x1b[6;20;70000t", "the terminal reported an impossible cell size of 20 by 70000 pixels"},
  };
  for (const auto& [answer, message] : cases) {
    // The first attributes answer serves the version query inside screen_size, the second ends the
    // size answers, and "after" stands for input that belongs to someone else.
    ScriptedTerminal terminal(da + answer + da + "after");
    TerminalProber prober(terminal.read_fd(), terminal);
    auto size = prober.screen_size();
    ASSERT_FALSE(size) << answer;
    EXPECT_EQ(size.error().to_string(), message);
    // Zero filling leaves a terminator behind the 5 bytes read, so the array can be turned into a
    // string.
    char rest[16] = {};
    EXPECT_EQ(::read(terminal.read_fd(), rest, sizeof rest), 5) << "the end marker was read";
    EXPECT_EQ(std::string(rest), "after");
  }
}

// A pseudo-terminal whose kernel window size is set, and whose master has
// the answers ready on the raw slave side.
struct WindowSizedTerminal : ProbeWriter {
  WindowSizedTerminal(winsize size, std::string_view answers) {
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    // Raw mode has to be set before the answers are written: in line mode they would be held back
    // until a newline, and none of them contains one.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    EXPECT_TRUE(write_all_fd(master, answers));
  }
  ~WindowSizedTerminal() override {
    ::close(master);
    ::close(slave);
  }
  errors::Result<void> write_all(std::string_view) override { return {}; }
  errors::Result<void> flush() override { return {}; }
  int master = -1;
  int slave = -1;
};

TEST(TerminalProberTest, WhatTheTerminalDoesNotTellComesFromTheWindowSize) {
  const std::string da = "\x1b[?62;22c";
  struct Case {
    const char* name;
    winsize window;
    std::string size_answer;
    std::optional<ProbedScreenSize> size;
  };
  // The window fields are rows, columns, width and height in pixels. With 80 columns over 640
  // pixels and 24 rows over 384, a cell is 8 by 16. When the terminal reports 50 by 120 cells, the
  // pixel size is still worked out from the kernel's own 80 by 24, so it remains 8 by 16.
  const Case cases[] = {
      {"no window reports", {24, 80, 640, 384}, da, ProbedScreenSize{24, 80, 8, 16}},
      {"no pixels in the window size", {24, 80, 0, 0}, da, ProbedScreenSize{24, 80, 0, 0}},
      {"reported cells win", {24, 80, 640, 384}, "\x1b[8;50;120t" + da, ProbedScreenSize{50, 120, 8, 16}},
      {"reported pixels win", {24, 80, 640, 384}, "\x1b[6;20;10t" + da, ProbedScreenSize{24, 80, 10, 20}},
      {"no window size either", {0, 0, 0, 0}, da, std::nullopt},
  };
  for (const Case& c : cases) {
    WindowSizedTerminal terminal(c.window, da + c.size_answer);
    TerminalProber prober(terminal.slave, terminal);
    auto size = prober.screen_size();
    if (c.size) {
      ASSERT_TRUE(size) << c.name << ": " << size.error().to_string();
      EXPECT_EQ(*size, *c.size) << c.name;
    } else {
      ASSERT_FALSE(size) << c.name;
      EXPECT_EQ(size.error().to_string(), "no size information available") << c.name;
    }
  }
}

TEST(TerminalProberTest, ATerminalThatNeverAnswersIsAnError) {
  ScriptedTerminal terminal("");
  // Both ends of the pair stay open, so the prober meets silence and not an end of file; 50 ms
  // keeps the wait short.
  TerminalProber prober(terminal.read_fd(), terminal, std::chrono::milliseconds(50));
  auto version = prober.xt_version();
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error().to_string(), kNoAnswerText);
}

}  // namespace
}  // namespace cli::unix_tty
