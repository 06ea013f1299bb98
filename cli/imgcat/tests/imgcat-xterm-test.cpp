// imgcat in xterm under Xvfb, as a person runs it there: xterm answers the
// version and device-attributes queries but, without window operations
// allowed (its default), none about its size.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test-support/child-process.h"
#include "test-support/images/image-writer.h"
#include "test-support/temp-dir.h"
#include "test-support/xvfb-server.h"

namespace cli::imgcat {
namespace {

using namespace std::chrono_literals;

// A file that doesn't exist reads as an empty string, so an empty "err" proves little by itself;
// the status compared before it shows that the command really ran.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ImgcatInXterm, TheImageIsWrittenWithAndWithoutAGivenSize) {
  if (!test_support::XvfbServer::available() || !test_support::program_available("xterm")) {
    GTEST_SKIP() << "needs Xvfb and xterm";
  }
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x);
  test_support::TempDir dir;
  const std::vector<std::uint8_t> png = test_support::encode_png(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  const std::string image = dir.file("test.png", std::string(png.begin(), png.end()));

  const std::vector<std::vector<std::string>> option_sets{{}, {"--width", "20", "--height", "6"}};
  for (std::size_t i = 0; i < option_sets.size(); ++i) {
    // Each option set gets its own directory, so that one run can't be judged by files the other
    // left.
    const auto run = dir.path() / std::to_string(i);
    std::filesystem::create_directory(run);
    // The image goes to a file; the probe still talks to xterm's terminal.
    std::vector<std::string> argv{"xterm", "-geometry", "80x24", "-xrm", "XTerm*allowWindowOps: false",
                                  "-e", "/bin/sh", "-c",
                                  "cd \"$1\"; shift; \"$0\" imgcat \"$@\" > out 2> err; echo $? > status",
                                  CLI_TOOL_PROGRAM, run.string()};
    // After the script, the program is $0 and the run directory $1. The shift drops the directory
    // once cd has used it, so "$@" holds just these options and the image path, which has to come
    // last.
    argv.insert(argv.end(), option_sets[i].begin(), option_sets[i].end());
    argv.push_back(image);
    test_support::RunOptions options;
    options.argv = argv;
    options.env = {{"DISPLAY", x->display()}};
    options.quiet_timeout = 60s;
    auto ran = test_support::run_child(options);
    ASSERT_TRUE(ran) << "xterm did not end";
    // The shell records imgcat's status in a file, as the end of xterm doesn't tell how the
    // command inside it went.
    EXPECT_EQ(read_file(run / "status"), "0\n") << read_file(run / "err");
    EXPECT_EQ(read_file(run / "err"), "");
    const std::string out = read_file(run / "out");
    // The announced size equals the length of the original file, as expected when a small image is
    // sent without encoding it again.
    EXPECT_NE(out.find("\x1b]1337;File=size=" + std::to_string(png.size())), std::string::npos) << out;
    if (i == 1) {
      EXPECT_NE(out.find(";width=20;height=6;inline=1:"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace cli::imgcat
