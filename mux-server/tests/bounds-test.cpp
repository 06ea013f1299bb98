// The real program against a client that asks for too much: a size beyond
// its bounds, then the screen alignment test filling that pane, and small
// compressed frames that stand for writes of hundreds of megabytes. Each is
// refused with a plain error, the server's memory stays bounded, and the
// server and a second session go on.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "codec/body/body.h"
#include "codec/frame/frame.h"
#include "codec/payload/payload-writer.h"
#include "mux-server/tests/server-run.h"
#include "mux/pane/size-limit.h"
#include "test-support/eventually.h"

namespace mux_server::testing {
namespace {

using Kind = config::SpawnTabDomain::Kind;

std::size_t resident_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

const codec::SpawnResponse* spawn(test_support::ProtocolClient& client,
                                  std::vector<std::string> argv, Received& kept) {
  codec::SpawnV2 spawn;
  spawn.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
  spawn.command = pty::CommandBuilder::from_argv(std::move(argv));
  spawn.size = mux::TerminalSize{24, 80, 640, 384, 96};
  spawn.workspace = "default";
  kept = ServerRun::request(client, spawn);
  return as<codec::SpawnResponse>(kept);
}

// Whether the pane's rows, read through `client`, hold a row equal to `text`.
bool shows(test_support::ProtocolClient& client, mux::PaneId pane, const std::string& text) {
  auto reply = ServerRun::request(client, codec::GetLines{pane, {mux::RowRange{0, 24}}});
  const auto* lines = as<codec::GetLinesResponse>(reply);
  if (!lines) return false;
  const auto rows = line_texts(lines->lines);
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

codec::WriteToPane write_of(mux::PaneId pane, std::string_view text) {
  return codec::WriteToPane{pane, std::vector<std::uint8_t>(text.begin(), text.end())};
}

class ServerBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = run_.daemonize({"-n"});
    ASSERT_EQ(started.exit_status, 0) << started.err;
    first_ = run_.connect_when_ready();
    ASSERT_NE(first_, nullptr) << run_.log();
    second_ = run_.connect_when_ready();
    ASSERT_NE(second_, nullptr) << run_.log();
    // The second session's pane: it echoes every line written to it.
    const auto* other = spawn(*second_, {"cat"}, kept_other_);
    ASSERT_NE(other, nullptr);
    other_pane_ = other->pane_id;
  }

  std::size_t tab_count() {
    auto listed = as<codec::ListPanesResponse>(ServerRun::request(*first_, codec::ListPanes{}));
    return listed ? listed->tabs.size() : 0;
  }

  // The server and the second session are alive: it answers, no tab went
  // away, and what the second session writes to its pane comes back.
  void expect_both_alive(const std::string& marker, std::size_t tabs) {
    auto pid = run_.daemon_pid();
    ASSERT_TRUE(pid);
    EXPECT_EQ(::kill(*pid, 0), 0) << "the server is gone\n" << run_.log();
    ASSERT_NE(
        as<codec::UnitResponse>(ServerRun::request(*second_, write_of(other_pane_, marker + "\n"))),
        nullptr)
        << run_.log();
    EXPECT_TRUE(
        test_support::eventually([&] { return shows(*second_, other_pane_, marker); }, kDeadline))
        << "the second session's pane never echoed " << marker;
    EXPECT_EQ(tab_count(), tabs);
  }

  ServerRun run_;
  std::unique_ptr<test_support::ProtocolClient> first_;
  std::unique_ptr<test_support::ProtocolClient> second_;
  Received kept_other_;
  mux::PaneId other_pane_ = 0;
};

TEST_F(ServerBounds, ASizeBeyondTheBoundsIsRefusedAndThePaneKeepsItsOwn) {
  Received kept;
  // Fills its screen with "E" (the screen alignment test) once a line comes.
  const auto* pane = spawn(*first_, {"sh", "-c", "read x; printf '\\033#8'; exec sleep 600"}, kept);
  ASSERT_NE(pane, nullptr);
  const std::size_t tabs = tab_count();

  struct Case {
    std::size_t rows;
    std::size_t cols;
  };
  for (const Case& c : {Case{20000, 20000}, Case{mux::kMaxTerminalRows + 1, 80},
                        Case{24, mux::kMaxTerminalCols + 1}}) {
    SCOPED_TRACE(fmt::format("{}x{}", c.cols, c.rows));
    auto resized = ServerRun::request(
        *first_,
        codec::Resize{pane->tab_id, pane->pane_id, mux::TerminalSize{c.rows, c.cols, 0, 0, 96}});
    const auto* refused = as<codec::ErrorResponse>(resized);
    ASSERT_NE(refused, nullptr) << (resized ? codec::to_text(resized->pdu) : "no reply");
    EXPECT_EQ(refused->reason,
              fmt::format("Error: a terminal of {} rows and {} columns is larger than the limit of "
                          "2048 rows and 4096 columns",
                          c.rows, c.cols));
    auto dims = ServerRun::request(*first_, codec::GetPaneRenderableDimensions{pane->pane_id});
    const auto* d = as<codec::GetPaneRenderableDimensionsResponse>(dims);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dimensions.cols, 80u);
    EXPECT_EQ(d->dimensions.viewport_rows, 24u);
  }
  // A new tab of such a size is refused the same way, and none is added.
  codec::SpawnV2 huge;
  huge.domain = config::SpawnTabDomain{Kind::DefaultDomain, {}, 0};
  huge.command = pty::CommandBuilder::from_argv({"sleep", "600"});
  huge.size = mux::TerminalSize{20000, 20000, 0, 0, 96};
  huge.workspace = "default";
  auto spawned = ServerRun::request(*first_, huge);
  const auto* spawn_refused = as<codec::ErrorResponse>(spawned);
  ASSERT_NE(spawn_refused, nullptr) << (spawned ? codec::to_text(spawned->pdu) : "no reply");
  EXPECT_NE(
      spawn_refused->reason.find("a terminal of 20000 rows and 20000 columns is larger than the "
                                 "limit of 2048 rows and 4096 columns"),
      std::string::npos)
      << spawn_refused->reason;
  EXPECT_EQ(tab_count(), tabs);

  // The largest size there may be is taken.
  auto largest = ServerRun::request(
      *first_,
      codec::Resize{pane->tab_id, pane->pane_id,
                    mux::TerminalSize{mux::kMaxTerminalRows, mux::kMaxTerminalCols, 0, 0, 96}});
  ASSERT_NE(as<codec::UnitResponse>(largest), nullptr) << codec::to_text(largest->pdu);
  auto back = ServerRun::request(
      *first_, codec::Resize{pane->tab_id, pane->pane_id, mux::TerminalSize{24, 80, 640, 384, 96}});
  ASSERT_NE(as<codec::UnitResponse>(back), nullptr);

  ASSERT_NE(as<codec::UnitResponse>(ServerRun::request(*first_, write_of(pane->pane_id, "go\n"))),
            nullptr);
  EXPECT_TRUE(test_support::eventually(
      [&] { return shows(*first_, pane->pane_id, std::string(80, 'E')); }, kDeadline))
      << "the alignment test never filled the pane";
  expect_both_alive("after-resize", tabs);
}

TEST_F(ServerBounds, SmallCompressedFramesOfHugeWritesAreRefusedAndMemoryStaysBounded) {
  Received kept;
  const auto* pane = spawn(*first_, {"sleep", "600"}, kept);
  ASSERT_NE(pane, nullptr);
  const std::size_t tabs = tab_count();
  auto pid = run_.daemon_pid();
  ASSERT_TRUE(pid);
  const std::size_t before = resident_bytes(*pid);

  // A write of 256 MiB of zeros: its compressed body is about 8 KiB.
  constexpr std::size_t kData = std::size_t{256} << 20;
  std::vector<std::uint8_t> compressed;
  {
    codec::PayloadWriter header;
    header.write_u64(pane->pane_id);
    header.write_u64(kData);
    std::vector<std::uint8_t> plain(header.bytes().begin(), header.bytes().end());
    plain.resize(plain.size() + kData, 0);
    auto made = codec::compress_body(plain);
    ASSERT_TRUE(made);
    compressed = std::move(*made);
  }
  ASSERT_LT(compressed.size(), 16u * 1024);
  constexpr std::uint64_t kWriteToPane = 9;
  std::vector<std::uint8_t> frames;
  for (std::uint64_t serial = 1; serial <= 8; ++serial) {
    auto frame = codec::encode_raw_as_vec(kWriteToPane, serial, compressed, true);
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  auto attacker = test_support::ProtocolClient::connect(run_.socket());
  ASSERT_TRUE(attacker);
  ASSERT_TRUE((*attacker)->send_raw(frames));
  std::size_t most = 0;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        most = std::max(most, resident_bytes(*pid));
        for (std::uint64_t serial = 1; serial <= 8; ++serial) {
          if (!(*attacker)->reply(serial)) return false;
        }
        return true;
      },
      kDeadline))
      << "not every write was answered; the server grew to " << most << " bytes";
  for (std::uint64_t serial = 1; serial <= 8; ++serial) {
    const auto* refused = as<codec::ErrorResponse>((*attacker)->reply(serial));
    ASSERT_NE(refused, nullptr) << serial;
    EXPECT_EQ(refused->reason,
              "Error: decoding the request: decompressed body exceeds the limit of 16777216 bytes");
  }
  // Each write is refused once 16 MiB of it are out; a few of them at once
  // would be more than this.
  EXPECT_LT(most, before + (std::size_t{96} << 20)) << "from " << before;
  // Refused requests leave the connection open.
  EXPECT_FALSE((*attacker)->ended());
  expect_both_alive("after-frames", tabs);
}

}  // namespace
}  // namespace mux_server::testing
