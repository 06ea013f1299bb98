// One turn's bytes between a channel and its local sockets, against a
// channel of our own that records what it was offered: input goes out in
// full packets straight from the socket, bytes a channel does not take stay
// queued in order, and a full local reader holds the channel's output back.

#include "ssh/session/channel-pump.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ssh/session/session-inner.h"

namespace ssh {
namespace {

// Takes what its window allows; with `commit_then_block` it takes the first
// offer but answers "would block", as a library does whose packet went out
// only in part, and then expects that offer again.
class RecordingChannel : public BackendChannel {
 public:
  std::string received;
  std::vector<std::size_t> offers;
  std::size_t window = SIZE_MAX;
  std::size_t per_call = kChannelWriteChunk;
  bool commit_then_block = false;
  bool fail_writes = false;
  int eofs = 0;
  std::string output;  // handed out on stream 0
  std::size_t output_given = 0;
  // An offer after a committed one that did not start with its bytes.
  bool prefix_changed = false;

  errors::Result<void> request_agent_forwarding() override { return {}; }
  errors::Result<void> request_pty(const std::string&, pty::PtySize) override { return {}; }
  errors::Result<void> set_env(const std::string&, const std::string&) override { return {}; }
  errors::Result<void> exec(const std::string&) override { return {}; }
  errors::Result<void> shell() override { return {}; }
  errors::Result<void> resize(pty::PtySize) override { return {}; }
  errors::Result<void> signal(const std::string&) override { return {}; }
  ChannelIo read(int stream, std::span<char> buffer) override {
    if (stream != 0 || output_given == output.size()) return std::optional<std::size_t>();
    const std::size_t n = std::min(buffer.size(), output.size() - output_given);
    std::copy_n(output.data() + output_given, n, buffer.data());
    output_given += n;
    return std::optional<std::size_t>(n);
  }
  ChannelIo write(std::string_view bytes) override {
    offers.push_back(bytes.size());
    if (fail_writes) return errors::fail("the connection broke");
    if (committed_) {
      prefix_changed |= !bytes.starts_with(*committed_);
      const std::size_t n = committed_->size();
      received += *committed_;
      committed_.reset();
      return std::optional<std::size_t>(n);
    }
    const std::size_t n = std::min({bytes.size(), window, per_call});
    if (n == 0) return std::optional<std::size_t>();
    window -= n;
    if (commit_then_block) {
      commit_then_block = false;
      committed_ = std::string(bytes.substr(0, n));
      return std::optional<std::size_t>();
    }
    received += bytes.substr(0, n);
    return std::optional<std::size_t>(n);
  }
  void send_eof() override { ++eofs; }
  std::optional<pty::ExitStatus> exit_status() override { return std::nullopt; }
  bool is_closed() override { return false; }

 private:
  std::optional<std::string> committed_;
};

std::string pattern(std::size_t size) {
  std::string bytes;
  for (int i = 0; bytes.size() < size; ++i) bytes += std::to_string(i) + ",";
  bytes.resize(size);
  return bytes;
}

// A channel whose three descriptors are socket pairs; `user` holds the
// other ends, the writer's and the readers'.
struct Fixture {
  ChannelInfo info;
  RecordingChannel* channel = nullptr;
  std::array<std::optional<pty::FileDescriptor>, 3> user;
  std::vector<char> staging = std::vector<char>(kChannelWriteChunk);

  Fixture() {
    auto owned = std::make_unique<RecordingChannel>();
    channel = owned.get();
    info.channel = std::move(owned);
    for (int index = 0; index < 3; ++index) {
      int pair[2];
      EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
      info.descriptors[index].fd.emplace(pty::FileDescriptor::adopt(pair[0]));
      EXPECT_TRUE(info.descriptors[index].fd->set_non_blocking(true));
      user[index].emplace(pty::FileDescriptor::adopt(pair[1]));
      EXPECT_TRUE(user[index]->set_non_blocking(true));
    }
  }
  void type(std::string_view bytes) {
    auto written = user[0]->write(bytes);
    ASSERT_TRUE(written && *written == bytes.size()) << "the input socket took only part";
  }
  // What the local reader of stream `index` can read now.
  std::string drain(int index) {
    std::string got;
    char buffer[65536];
    for (;;) {
      auto n = user[index]->read(buffer);
      if (!n || *n == 0) return got;
      got.append(buffer, *n);
    }
  }
  bool turn() { return pump_channel(info, staging); }
};

TEST(ChannelPump, InputGoesOutInFullPacketsRingFirstAndInOrder) {
  Fixture f;
  const std::string sent = pattern(100'000);
  // Bytes the loop already holds come before those in the socket.
  const std::size_t in_ring = 5'000;
  std::copy_n(sent.data(), in_ring, f.info.descriptors[0].buf.space().data());
  f.info.descriptors[0].buf.commit(in_ring);
  f.type(std::string_view(sent).substr(in_ring));

  f.turn();
  EXPECT_TRUE(f.channel->received == sent) << "received " << f.channel->received.size();
  EXPECT_EQ(f.channel->offers, (std::vector<std::size_t>{32'768, 32'768, 32'768, 1'696}));
  EXPECT_EQ(f.info.descriptors[0].buf.len(), 0u);
  EXPECT_EQ(f.channel->eofs, 0);
}

TEST(ChannelPump, AChannelTakingOnePacketACallIsFedOnInTheSameTurn) {
  Fixture f;
  // One packet a call, each shorter than a chunk.
  f.channel->per_call = 20'000;
  const std::string sent = pattern(100'000);
  f.type(sent);

  f.turn();
  EXPECT_TRUE(f.channel->received == sent) << "received " << f.channel->received.size();
}

TEST(ChannelPump, BytesTheChannelDoesNotTakeStayQueuedInOrder) {
  struct Case {
    const char* name;
    std::size_t window;
    bool commit_then_block;
  };
  for (const Case& c :
       {Case{"a window shorter than the input", 40'000, false},
        Case{"a packet sent only in part", SIZE_MAX, true}, Case{"no window at all", 0, false}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.channel->window = c.window;
    f.channel->commit_then_block = c.commit_then_block;
    const std::string sent = pattern(100'000);
    f.type(sent);

    f.turn();
    EXPECT_LT(f.channel->received.size(), sent.size());
    EXPECT_TRUE(sent.starts_with(f.channel->received));
    EXPECT_LE(f.info.descriptors[0].buf.len(), RingBuffer::kCapacity);

    f.channel->window = SIZE_MAX;
    f.turn();
    f.turn();
    EXPECT_TRUE(f.channel->received == sent) << "received " << f.channel->received.size();
    EXPECT_FALSE(f.channel->prefix_changed) << "a retried offer began with other bytes";
  }
}

TEST(ChannelPump, TheEndOfInputFollowsItsLastBytesOnce) {
  Fixture f;
  f.type("last words");
  f.user[0].reset();

  f.turn();
  f.turn();
  EXPECT_EQ(f.channel->received, "last words");
  EXPECT_EQ(f.channel->eofs, 1);
  EXPECT_FALSE(f.info.descriptors[0].fd) << "the input descriptor stayed open";
}

TEST(ChannelPump, AFailedChannelWriteClosesTheInputWithoutAnEnd) {
  Fixture f;
  f.channel->fail_writes = true;
  f.type("lost");

  f.turn();
  EXPECT_FALSE(f.info.descriptors[0].fd) << "the input descriptor stayed open";
  EXPECT_EQ(f.info.descriptors[0].buf.len(), 0u);
  EXPECT_EQ(f.channel->eofs, 0);
  EXPECT_EQ(f.channel->offers.size(), 1u) << "the channel was offered bytes after it failed";
}

TEST(ChannelPump, OutputReachesTheReaderAndWaitsWhileItIsFull) {
  Fixture f;
  // More than the local socket holds: the channel is read only as far as
  // the socket and the ring take it.
  f.channel->output = pattern(1'000'000);

  f.turn();
  const std::size_t given = f.channel->output_given;
  EXPECT_GT(given, 0u);
  f.turn();
  EXPECT_EQ(f.channel->output_given, given)
      << "the channel was read on while its reader took nothing";

  std::string got;
  for (int turn = 0; turn < 10'000 && got.size() < f.channel->output.size(); ++turn) {
    got += f.drain(1);
    f.turn();
  }
  got += f.drain(1);
  EXPECT_TRUE(got == f.channel->output) << "read back " << got.size();
  EXPECT_EQ(f.drain(2), "");
}

TEST(ChannelPump, ATurnCutShortSaysThatBytesAreLeft) {
  Fixture f;
  // Room for more than one turn's allowance in the reader's socket.
  const int room = 1 << 20;
  ASSERT_EQ(
      ::setsockopt(f.info.descriptors[1].fd->raw(), SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
  int got_room = 0;
  socklen_t size = sizeof got_room;
  ::getsockopt(f.info.descriptors[1].fd->raw(), SOL_SOCKET, SO_SNDBUF, &got_room, &size);
  if (got_room < 400'000) GTEST_SKIP() << "the socket buffer cannot hold a turn's allowance";
  f.channel->output = pattern(300'000);

  // What is left sits in the channel, out of poll's sight.
  EXPECT_TRUE(f.turn()) << "a turn that ran out of allowance said nothing was left";
  EXPECT_LT(f.channel->output_given, f.channel->output.size());
  std::string got = f.drain(1);
  EXPECT_FALSE(f.turn()) << "a turn that emptied the channel said bytes were left";
  got += f.drain(1);
  EXPECT_TRUE(got == f.channel->output) << "read back " << got.size();
}

}  // namespace
}  // namespace ssh
