// Round trips over a unix socket pair: a Ping answered by a Pong, each end
// reading and writing through the buffered adapter, beside a raw echo of
// three bytes on the same kind of pair. Goal: the frames reach at least half
// the echo's rate.

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <benchmark/benchmark.h>

#include "codec/pdu/pdu.h"
#include "codec/stream/buffered-stream.h"
#include "codec/stream/fd-stream.h"
#include "executor/schedule/block-on.h"

namespace {

struct Pair {
  int a = -1;
  int b = -1;
  Pair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      a = fds[0];
      b = fds[1];
    }
  }
  ~Pair() {
    ::close(a);
    if (b >= 0) ::close(b);
  }
};

bool read_exact(int fd, std::uint8_t* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

void BM_RawThreeByteEcho(benchmark::State& state) {
  Pair pair;
  std::thread echo([fd = pair.b] {
    std::uint8_t buffer[3];
    while (read_exact(fd, buffer, 3)) {
      if (::write(fd, buffer, 3) != 3) break;
    }
  });
  const std::uint8_t ping[3] = {0x02, 0x01, 0x01};
  std::uint8_t answer[3];
  for (auto _ : state) {
    if (::write(pair.a, ping, 3) != 3 || !read_exact(pair.a, answer, 3)) {
      state.SkipWithError("echo failed");
      break;
    }
  }
  ::shutdown(pair.a, SHUT_WR);
  echo.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawThreeByteEcho)->UseRealTime();

executor::Task<bool> serve(codec::BufferedStream& stream) {
  for (;;) {
    auto request = co_await codec::Pdu::decode_async(stream, std::nullopt);
    if (!request) co_return true;
    if (!co_await codec::Pdu(codec::Pong{}).encode_async(stream, request->serial)) co_return false;
    if (!co_await stream.flush()) co_return false;
  }
}

// The whole timed loop runs inside one task, as a connection's task would.
executor::Task<void> ping_loop(benchmark::State& state, codec::BufferedStream& stream) {
  std::uint64_t serial = 0;
  const codec::Pdu ping(codec::Ping{});
  for (auto _ : state) {
    ++serial;
    bool ok = (co_await ping.encode_async(stream, serial)).has_value() &&
              (co_await stream.flush()).has_value();
    if (ok) {
      auto reply = co_await codec::Pdu::decode_async(stream, serial);
      ok = reply && reply->pdu.get_if<codec::Pong>() != nullptr;
    }
    if (!ok) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
}

void BM_PingPongFrames(benchmark::State& state) {
  Pair pair;
  std::thread server([fd = pair.b] {
    codec::FdStream socket(fd);
    codec::BufferedStream stream(socket);
    executor::block_on(serve(stream));
  });
  {
    codec::FdStream socket(pair.a);
    codec::BufferedStream stream(socket);
    executor::block_on(ping_loop(state, stream));
  }
  ::shutdown(pair.a, SHUT_WR);
  server.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PingPongFrames)->UseRealTime();

}  // namespace
