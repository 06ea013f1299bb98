// A hundred clients that send garbage, stop inside a frame, leave in the
// middle of a request or never read, all at once, beside one good client:
// the good client is served, the one that never reads is ended when its
// queue passes the limit, and memory stays bounded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <string>

#include "escape-parser/base64/base64.h"
#include "mux-server-sessions/tests/server-fixture.h"
#include "test-support/capture-logger.h"

namespace mux_server_sessions::testing {
namespace {

using Kind = config::SpawnTabDomain::Kind;

std::size_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

class MisbehavingClientsTest : public ServerFixture {
 protected:
  std::optional<mux::PaneId> spawn(test_support::ProtocolClient& client, std::vector<std::string> argv,
                    mux::TerminalSize size) {
    codec::SpawnV2 spawn;
    spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
    spawn.command = pty::CommandBuilder::from_argv(std::move(argv));
    spawn.size = size;
    spawn.workspace = "default";
    auto reply = request(client, spawn);
    const auto* spawned = reply ? reply->pdu.get_if<codec::SpawnResponse>() : nullptr;
    EXPECT_NE(spawned, nullptr) << (reply ? codec::to_text(reply->pdu) : "no reply");
    if (!spawned) return std::nullopt;
    return spawned->pane_id;
  }
};

TEST_F(MisbehavingClientsTest, NoClientCostsAnotherItsService) {
  test_support::CaptureLogger::instance().clear();
  // A small limit, so that a client that reads nothing passes it within
  // the test; the programs default to kMaxQueuedBytes.
  constexpr std::size_t kLimit = 64 * 1024;
  start_listener(SessionOptions{kLimit});
  auto good = connect();
  const auto spawned_shell =
      spawn(*good, {"sh", "-c", "PS1='$ ' exec sh"}, mux::TerminalSize{24, 80, 0, 0, 96});
  ASSERT_TRUE(spawned_shell.has_value());
  const mux::PaneId shell = *spawned_shell;
  // Random rows, which no compression makes much smaller than the limit.
  codec::WriteToPane fill{shell, {}};
  for (char c : std::string("head -c 150000 /dev/urandom | base64; echo filled\n")) {
    fill.data.push_back(static_cast<std::uint8_t>(c));
  }
  ASSERT_NE(request(*good, fill), nullptr);
  // Reads only the rows on screen: the whole scrollback would pass the limit.
  auto screen_shows = [&](const std::string& text) {
    auto dims = request(*good, codec::GetPaneRenderableDimensions{shell});
    const auto* d = dims ? dims->pdu.get_if<codec::GetPaneRenderableDimensionsResponse>() : nullptr;
    if (!d) return false;
    const mux::StableRowIndex top = d->dimensions.physical_top;
    auto reply = request(*good, codec::GetLines{shell, {mux::RowRange{top, top + 24}}});
    const auto* lines = reply ? reply->pdu.get_if<codec::GetLinesResponse>() : nullptr;
    if (!lines) return false;
    const auto texts = line_texts(lines->lines);
    return std::count(texts.begin(), texts.end(), text) == 1;
  };
  ASSERT_TRUE(wait_until([&] { return screen_shows("filled"); })) << "the random rows never arrived";
  const std::size_t rss_before = resident_bytes();

  std::vector<std::unique_ptr<test_support::ProtocolClient>> bad;
  // It asks for the random rows and reads nothing: its queue passes the limit.
  auto stuck = connect(false);
  ASSERT_NE(stuck, nullptr);
  for (int i = 0; i < 4; ++i) stuck->send(codec::GetLines{shell, {mux::RowRange{0, 5000}}});
  for (int i = 0; i < 99; ++i) {
    auto client = connect(false);
    ASSERT_NE(client, nullptr);
    switch (i % 3) {
      case 0:  // garbage, among it a length far beyond any frame
        (void)client->send_raw(std::vector<std::uint8_t>(
            {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0x01, 0x01}));
        break;
      case 1:  // half a frame, and then silence
        (void)client->send_raw(std::vector<std::uint8_t>({0x0a, 0x01, 0x16, 0x01}));
        break;
      case 2:  // a request, and gone before the reply
        client->send(codec::GetLines{shell, {mux::RowRange{0, 24}}});
        client.reset();
        break;
    }
    if (client) bad.push_back(std::move(client));
  }
  // A pane that prints on and on: every session hears of its output.
  ASSERT_TRUE(spawn(*good, {"sh", "-c", "while :; do echo flood; done"},
                    mux::TerminalSize{4, 40, 0, 0, 96}));

  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const std::string marker = fmt::format("round-{}", round);
    codec::WriteToPane write{shell, {}};
    for (char c : "echo " + marker + "\n") write.data.push_back(static_cast<std::uint8_t>(c));
    auto written = request(*good, write);
    ASSERT_NE(written, nullptr) << "no reply to the write";
    ASSERT_NE(written->pdu.get_if<codec::UnitResponse>(), nullptr);
    ASSERT_TRUE(wait_until([&] { return screen_shows(marker); }))
        << "the good client never read " << marker;
  }

  bool ended = false;
  ASSERT_TRUE(wait_until([&] {
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      ended = ended || record.message.starts_with("the client reads too slowly");
    }
    return ended;
  })) << "the client that never reads was not ended";
  EXPECT_FALSE(good->ended());
  const std::size_t rss_after = resident_bytes();
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer's shadow memory is resident beside what it shadows, some
  // four times over: the queues up to their limit count so much more.
  constexpr std::size_t kGrowthAllowance = std::size_t{1} << 30;
#else
  constexpr std::size_t kGrowthAllowance = std::size_t{256} << 20;
#endif
  EXPECT_LT(rss_after, rss_before + kGrowthAllowance)
      << "resident memory grew from " << rss_before << " to " << rss_after;
}

// The limit as the programs have it. A client that asks for large replies
// and reads none is ended once 64 MiB of them wait for it: the queue gets
// there only through replies to requests the loop read before its first
// write stalled, so all of them go in one write, and each reply is the
// 4 MiB of one image's pixels, which compression cannot shrink and which
// cost little to encode. About 70 MiB must be queued to show the real
// limit; no smaller test can.
TEST_F(MisbehavingClientsTest, AClientThatReadsNothingIsEndedAtSixtyFourMebibytes) {
#if defined(__SANITIZE_THREAD__)
  // Some 70 MiB of replies pass through ThreadSanitizer's shadow memory: past
  // the wait under load. The AddressSanitizer lane runs it.
  GTEST_SKIP() << "too slow under ThreadSanitizer";
#endif
  test_support::CaptureLogger::instance().clear();
  start_listener();
  auto good = connect();
  const auto pixels_path = runtime_.path() / "pixels";
  {
    std::string pixels(std::size_t{1024} * 1024 * 4, '\0');
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i < pixels.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(pixels.data() + i, &word, 8);
    }
    std::ofstream(pixels_path, std::ios::binary) << pixels;
    std::ofstream(runtime_.path() / "show", std::ios::binary)
        << "\x1b_Ga=T,f=32,s=1024,v=1024,t=f,c=8,r=4,C=1,q=2;"
        << escape_parser::base64_encode(pixels_path.string()) << "\x1b\\";
  }
  const auto pane =
      spawn(*good, {"sh", "-c", "cat \"$0\"; exec sleep 600", (runtime_.path() / "show").string()},
            mux::TerminalSize{24, 80, 640, 384, 96});
  ASSERT_TRUE(pane.has_value());
  std::optional<codec::SerializedImageCell> placement;
  ASSERT_TRUE(wait_until([&] {
    auto reply = request(*good, codec::GetLines{*pane, {mux::RowRange{0, 24}}});
    const auto* lines = reply ? reply->pdu.get_if<codec::GetLinesResponse>() : nullptr;
    if (lines && !lines->lines.images.empty()) placement = lines->lines.images.front();
    return placement.has_value();
  })) << "the image never showed";

  auto stuck = connect(false);
  ASSERT_NE(stuck, nullptr);
  std::vector<std::uint8_t> requests;
  for (std::uint64_t serial = 1; serial <= 24; ++serial) {
    auto frame = frame_pdu(codec::Pdu(codec::GetImageCell{*pane, placement->line_idx,
                                                          placement->cell_idx, placement->data_hash}),
                           serial);
    ASSERT_TRUE(frame);
    requests.insert(requests.end(), frame->begin(), frame->end());
  }
  ASSERT_TRUE(stuck->send_raw(requests));

  std::optional<std::uint64_t> queued;
  const std::regex ended(
      R"(^the client reads too slowly: (\d+) bytes would wait for it, more than the limit of 67108864)");
  ASSERT_TRUE(wait_until([&] {
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      std::smatch match;
      if (std::regex_search(record.message, match, ended)) queued = std::stoull(match[1]);
    }
    return queued.has_value();
  }, std::chrono::seconds(60))) << "the client that reads nothing was not ended; the log:\n" << [] {
    std::string all;
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      all += record.message.substr(0, 200) + "\n";
    }
    return all;
  }();
  // Past the limit by less than the one reply that would have passed it.
  EXPECT_GT(*queued, kMaxQueuedBytes);
  EXPECT_LE(*queued, kMaxQueuedBytes + (std::size_t{5} << 20));
  // The others are served on.
  auto pong = request(*good, codec::Ping{});
  ASSERT_NE(pong, nullptr);
  EXPECT_NE(pong->pdu.get_if<codec::Pong>(), nullptr);
}

}  // namespace
}  // namespace mux_server_sessions::testing
