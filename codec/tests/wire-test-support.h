#pragma once

// Helpers of the codec's tests: bytes from hex text, a unix socket pair, a
// peer thread that writes one byte per system call, and a stream that
// delivers one byte per read.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "codec/payload/payload-reader.h"
#include "codec/payload/payload-writer.h"
#include "codec/payload/wire.h"
#include "codec/stream/async-stream.h"
#include "executor/schedule/block-on.h"

namespace codec::testing {

// "02 AC 02" to bytes.
inline std::vector<std::uint8_t> hex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

inline std::string to_hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t b : bytes) text += fmt::format("{}{:02X}", text.empty() ? "" : " ", b);
  return text;
}

template <class T>
std::vector<std::uint8_t> encode_bytes(const T& value) {
  PayloadWriter out;
  EXPECT_TRUE(encode_value(out, value).has_value());
  return out.take_bytes();
}

struct SocketPair {
  int ours = -1;
  int theirs = -1;
  SocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      ours = fds[0];
      theirs = fds[1];
    }
  }
  ~SocketPair() {
    close_ours();
    close_theirs();
  }
  void close_ours() {
    if (ours >= 0) ::close(ours);
    ours = -1;
  }
  void close_theirs() {
    if (theirs >= 0) ::close(theirs);
    theirs = -1;
  }
};

// Writes `bytes` into `fd` one byte per write(2), then optionally closes it.
class TricklingPeer {
 public:
  TricklingPeer(int fd, std::vector<std::uint8_t> bytes, bool close_after)
      : thread_([fd, bytes = std::move(bytes), close_after] {
          for (std::uint8_t b : bytes) {
            if (::write(fd, &b, 1) != 1) break;
          }
          if (close_after) ::shutdown(fd, SHUT_WR);
        }) {}
  ~TricklingPeer() { thread_.join(); }

 private:
  std::thread thread_;
};

// Hands out one byte per read and takes one byte per write.
class OneByteStream final : public AsyncStream {
 public:
  explicit OneByteStream(AsyncStream& inner) : inner_(inner) {}
  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override {
    co_return co_await inner_.read_some(buffer.first(std::min<std::size_t>(buffer.size(), 1)));
  }
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override {
    co_return co_await inner_.write_some(bytes.first(std::min<std::size_t>(bytes.size(), 1)));
  }

 private:
  AsyncStream& inner_;
};

// A stream over bytes in memory that counts what was read; writes are kept.
class MemoryStream final : public AsyncStream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> input = {}) : input_(std::move(input)) {}
  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min(buffer.size(), input_.size() - pos_);
    std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(pos_), n, buffer.begin());
    pos_ += n;
    co_return n;
  }
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override {
    if (fail_writes_) co_return std::unexpected(errors::Error("Broken pipe", errors::ErrorKind::BrokenPipe));
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    co_return bytes.size();
  }
  std::size_t consumed() const { return pos_; }
  const std::vector<std::uint8_t>& written() const { return written_; }
  void fail_writes() { fail_writes_ = true; }

 private:
  std::vector<std::uint8_t> input_;
  std::size_t pos_ = 0;
  std::vector<std::uint8_t> written_;
  bool fail_writes_ = false;
};

}  // namespace codec::testing

namespace codec::testing {

// One value of a golden-bytes table: it encodes to `bytes`, and those bytes
// decode to a value that encodes to them again.
struct WireCase {
  std::string label;
  std::string bytes;
  std::function<std::string()> encoded;
  std::function<std::string(const std::vector<std::uint8_t>&)> round_trip;
};

template <class T>
WireCase wire_case(std::string label, T value, std::string bytes) {
  auto shared = std::make_shared<T>(std::move(value));
  return WireCase{
      std::move(label), std::move(bytes), [shared] { return to_hex(encode_bytes(*shared)); },
      [](const std::vector<std::uint8_t>& in) -> std::string {
        PayloadReader reader(in);
        auto back = decode_value<T>(reader);
        if (!back) return "error: " + back.error().text();
        return to_hex(encode_bytes(*back));
      }};
}

inline void check_wire_cases(const std::vector<WireCase>& cases) {
  for (const WireCase& c : cases) {
    EXPECT_EQ(c.encoded(), c.bytes) << c.label;
    EXPECT_EQ(c.round_trip(hex(c.bytes)), c.bytes) << c.label;
  }
}

// Bytes that must not decode as T: the error text.
struct RefusalCase {
  std::string label;
  std::string bytes;
  std::function<std::string(const std::vector<std::uint8_t>&)> decode;
  std::string text;
};

template <class T>
RefusalCase refusal(std::string label, std::string bytes, std::string text) {
  return RefusalCase{std::move(label), std::move(bytes),
                     [](const std::vector<std::uint8_t>& in) -> std::string {
                       PayloadReader reader(in);
                       auto value = decode_value<T>(reader);
                       return value ? "decoded" : value.error().text();
                     },
                     std::move(text)};
}

inline void check_refusals(const std::vector<RefusalCase>& cases) {
  for (const RefusalCase& c : cases) EXPECT_EQ(c.decode(hex(c.bytes)), c.text) << c.label;
}

}  // namespace codec::testing
