// vttest run against the terminal through a pseudo-terminal: its menus are
// driven by typed keys, and the screen at every stop is compared with the
// committed screens in tests/data/vttest/ (reviewed by eye: each vttest
// screen says what it should show).
//
// TONDREL_RECORD_VTTEST=1 rewrites the committed screens instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "term/reports/tests/answers-test-support.h"
#include "term/terminal/tests/pty-terminal-harness.h"

namespace term {
namespace {

namespace fs = std::filesystem;
using testing::PtyTerminalHarness;

constexpr std::string_view kMainMenu = "Enter choice number (0 - 12)";
constexpr std::string_view kSubMenu = "Enter choice number (0 - ";
constexpr std::string_view kPushReturn = "Push <RETURN>";
constexpr std::string_view kPushTheReturnKey = "Push the RETURN key";

fs::path fixture_path(std::string_view name) {
  return fs::path(TONDREL_TEST_DATA_DIR) / "vttest" / (std::string(name) + ".txt");
}

bool recording() {
  const char* value = std::getenv("TONDREL_RECORD_VTTEST");
  return value != nullptr && std::string_view(value) == "1";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One vttest session on an 80x24 terminal; vttest is told the width never
// changes (the terminal does not switch to 132 columns).
class VttestSession {
 public:
  bool start() {
    if (std::system("command -v vttest >/dev/null 2>&1") != 0) return false;
    auto config = std::make_shared<testing::ReportsConfig>();
    config->answerback = "corvane answerback";
    TerminalSize size;
    size.cols = 80;
    size.rows = 24;
    size.pixel_width = 800;
    size.pixel_height = 480;
    testing::PtyProgram vttest;
    vttest.argv = {"vttest", "24x80.80"};
    auto started = PtyTerminalHarness::start(vttest, size, config);
    if (!started) {
      ADD_FAILURE() << started.error().to_string();
      return false;
    }
    harness_ = std::move(*started);
    return true;
  }

  PtyTerminalHarness& harness() { return *harness_; }

  // Waits for `text`, failing the test with the screen when it never shows.
  bool expect(std::string_view text) {
    if (harness_->wait_for(text)) return true;
    ADD_FAILURE() << "vttest never showed \"" << text << "\"; the screen:\n"
                  << harness_->screen_text();
    return false;
  }

  // Records the screen under a heading (with line sizes when they matter).
  void capture(std::string_view heading) {
    transcript_ += "=== " + std::string(heading) + "\n" + harness_->screen_text(line_sizes_);
  }

  void show_line_sizes() { line_sizes_ = true; }

  // From a menu prompt: runs item `key` and records every screen that asks
  // for Return until a menu prompt comes back. Screens are numbered as they
  // are recorded: a look that finds vttest still at work (waiting for a
  // report, on a busy machine) counts for none.
  bool run_item(std::string_view key, std::string_view label) {
    type(std::string(key) + "\r");
    int recorded = 0;
    for (int look = 1; look <= 40; ++look) {
      if (!harness_->wait_for("", std::chrono::seconds(20))) break;
      if (harness_->screen_contains(kPushReturn) || harness_->screen_contains(kPushTheReturnKey)) {
        capture(std::string(label) + ", screen " + std::to_string(++recorded));
        type("\r");
        continue;
      }
      if (harness_->screen_contains(kSubMenu)) return true;
    }
    ADD_FAILURE() << label << ": neither a screen to confirm nor a menu; the screen:\n"
                  << harness_->screen_text();
    return false;
  }

  // Compares the transcript with the committed one (or records it).
  void check(std::string_view fixture) {
    const fs::path path = fixture_path(fixture);
    if (recording()) {
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << transcript_;
      return;
    }
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; record it with TONDREL_RECORD_VTTEST=1";
    EXPECT_EQ(transcript_, read_file(path)) << "screens differ from " << path;
  }

  void type(std::string_view keys) {
    if (!harness_->type(keys)) ADD_FAILURE() << "the terminal could not send keys";
  }

  void quit() {
    type("0\r");
    harness_->wait_for_exit(std::chrono::seconds(5));
  }

 private:
  std::unique_ptr<PtyTerminalHarness> harness_;
  std::string transcript_;
  bool line_sizes_ = false;
};

#define START_VTTEST(session)                                                             \
  VttestSession session;                                                                  \
  if (!session.start()) GTEST_SKIP() << "vttest is not installed (scripts/install-deps)"; \
  ASSERT_TRUE(session.expect(kMainMenu))

TEST(Vttest, CursorMovements) {
  START_VTTEST(session);
  ASSERT_TRUE(session.run_item("1", "cursor movements"));
  session.check("cursor-movements");
  session.quit();
}

TEST(Vttest, ScreenFeatures) {
  START_VTTEST(session);
  ASSERT_TRUE(session.run_item("2", "screen features"));
  session.check("screen-features");
  session.quit();
}

TEST(Vttest, DoubleSizedCharacters) {
  START_VTTEST(session);
  session.show_line_sizes();
  ASSERT_TRUE(session.run_item("4", "double-sized characters"));
  session.check("double-sized-characters");
  session.quit();
}

TEST(Vttest, InsertDelete) {
  START_VTTEST(session);
  ASSERT_TRUE(session.run_item("8", "insert/delete"));
  session.check("insert-delete");
  session.quit();
}

TEST(Vttest, TerminalReports) {
  START_VTTEST(session);
  session.type("6\r");
  ASSERT_TRUE(session.expect("Enter choice number (0 - "));
  session.capture("terminal reports menu");
  for (const char* item : {"1", "2", "3", "4", "5", "6", "7"}) {
    ASSERT_TRUE(session.run_item(item, std::string("terminal reports item ") + item));
  }
  session.check("terminal-reports");
  session.type("0\r");
  ASSERT_TRUE(session.expect(kMainMenu));
  session.quit();
}

}  // namespace
}  // namespace term
