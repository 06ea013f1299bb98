// Recordings are exchanged with asciinema, the peer that defines the format:
// one of its recordings replays here, and it prints the output of ours as we do.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/asciicast/asciicast-format.h"
#include "cli/tools/tests/model-terminal.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace cli::asciicast {
namespace {

using namespace std::chrono_literals;
using cli::testing::ModelOptions;
using cli::testing::ModelTerminal;

// The data of the "o" events of a recording, joined.
std::string recorded_output(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line, output;
  std::getline(in, line);
  EXPECT_TRUE(parse_header(line)) << line;
  while (std::getline(in, line)) {
    auto event = parse_event(line);
    EXPECT_TRUE(event) << line;
    if (event && event->code == "o") output += event->data;
  }
  return output;
}

TEST(AsciinemaPeerTest, RecordingsGoBothWays) {
  ASSERT_TRUE(test_support::program_available("asciinema"))
      << "asciinema is needed (install-deps --tests)";
  test_support::TempDir dir;
  const test_support::EnvOverrides env = {{"HOME", dir.path().string()},
                                          {"ASCIINEMA_CONFIG_HOME", (dir.path() / "cfg").string()}};

  const std::string theirs = (dir.path() / "theirs.cast").string();
  auto peer = ModelTerminal::start({"asciinema", "rec", "--quiet", "--overwrite", "-c",
                                    "printf 'from the peer \\342\\202\\254\\n'", theirs},
                                   ModelOptions{.env = env});
  ASSERT_TRUE(peer) << peer.error().to_string();
  ASSERT_EQ((*peer)->wait_exit(30s), 0) << (*peer)->output();
  auto ours_of_theirs = test_support::run_child({CLI_TOOL_PROGRAM, "replay", "--cat", theirs});
  ASSERT_TRUE(ours_of_theirs);
  EXPECT_EQ(ours_of_theirs->exit_status, 0);
  EXPECT_NE(ours_of_theirs->out.find("from the peer \xe2\x82\xac"), std::string::npos)
      << ours_of_theirs->out;
  EXPECT_EQ(ours_of_theirs->out, recorded_output(theirs));

  const std::string ours = (dir.path() / "ours.cast").string();
  auto recorder = ModelTerminal::start({CLI_TOOL_PROGRAM, "record", "-o", ours, "--", "printf",
                                        "\\033[1mours\\033[m \\303\\251\\t\\\\ \"q\"\\n"},
                                       ModelOptions{.env = env});
  ASSERT_TRUE(recorder);
  ASSERT_EQ((*recorder)->wait_exit(30s), 0) << (*recorder)->output();
  // asciinema cat wants a terminal; its standard output goes to a file.
  const std::string peer_out = (dir.path() / "peer-cat.out").string();
  auto peer_cat =
      ModelTerminal::start({"/bin/sh", "-c", "exec asciinema cat \"$0\" > \"$1\"", ours, peer_out},
                           ModelOptions{.env = env});
  ASSERT_TRUE(peer_cat);
  EXPECT_EQ((*peer_cat)->wait_exit(30s), 0) << (*peer_cat)->output();
  auto our_cat = test_support::run_child({CLI_TOOL_PROGRAM, "replay", "--cat", ours});
  ASSERT_TRUE(our_cat);
  EXPECT_NE(our_cat->out.find("\x1b[1mours\x1b[m \xc3\xa9\t\\ \"q\""), std::string::npos)
      << our_cat->out;
  std::ifstream peer_file(peer_out, std::ios::binary);
  std::stringstream peer_text;
  peer_text << peer_file.rdbuf();
  EXPECT_EQ(peer_text.str(), our_cat->out);
}

}  // namespace
}  // namespace cli::asciicast
