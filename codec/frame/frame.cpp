#include "codec/frame/frame.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "metrics/recorder.h"

namespace codec {
namespace {

// Body buffers start at most this large and grow as the bytes arrive.
constexpr std::size_t kInitialBodyBuffer = 1024 * 1024;

errors::Error unexpected_eof(std::string message) {
  return errors::Error(std::move(message), errors::ErrorKind::UnexpectedEof);
}

void record_decode_size(bool is_compressed, std::uint64_t body_length) {
  metrics::histogram(is_compressed ? "pdu.decode.compressed.size" : "pdu.decode.size")
      .record(static_cast<double>(body_length));
}

// The checks between the header and the body, shared by both readers.
errors::Result<std::uint64_t> body_length(std::uint64_t length, std::uint64_t serial,
                                          std::uint64_t ident, bool async, std::uint64_t max_body) {
  const std::uint64_t header = encoded_length(ident) + encoded_length(serial);
  if (length < header) {
    std::string message =
        fmt::format("sizes don't make sense: len:{} serial:{} (enc={}) ident:{} (enc={})", length,
                    serial, encoded_length(serial), ident, encoded_length(ident));
    if (async) return std::unexpected(corrupt_response("decode_raw_async: " + message));
    return errors::fail(std::move(message));
  }
  const std::uint64_t body = length - header;
  if (body > max_body) {
    return std::unexpected(corrupt_response(
        fmt::format("decode_raw_async: body length {} exceeds the limit of {}", body, max_body)));
  }
  return body;
}

// Makes room for the next read of a body of `total` bytes: the room the
// buffer has, at least 4 KiB, never past the end. Returns the room's size.
std::size_t grow_body(std::vector<std::uint8_t>& body, std::uint64_t total) {
  const std::size_t have = body.size();
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>(total - have, std::max<std::size_t>(body.capacity() - have, 4096)));
  body.resize(have + want);
  return want;
}

std::string body_context(bool async, std::uint64_t body, std::uint64_t length,
                         std::uint64_t serial, std::uint64_t ident) {
  return fmt::format("{} {} bytes of data for PDU of length {} with serial={} ident={}",
                     async ? "decode_raw_async failed to read" : "reading", body, length, serial,
                     ident);
}

}  // namespace

errors::Error corrupt_response(std::string message) {
  return errors::Error("Corrupt Response: " + message);
}

std::vector<std::uint8_t> encode_raw_as_vec(std::uint64_t ident, std::uint64_t serial,
                                            std::span<const std::uint8_t> body,
                                            bool is_compressed) {
  const std::uint64_t length = body.size() + encoded_length(ident) + encoded_length(serial);
  const std::uint64_t length_field = is_compressed ? (length | COMPRESSED_FLAG) : length;
  std::vector<std::uint8_t> frame;
  frame.reserve(length + encoded_length(length_field));
  std::uint8_t header[3 * kMaxLeb128Bytes];
  std::size_t n = write_uleb128(length_field, header);
  n += write_uleb128(serial, header + n);
  n += write_uleb128(ident, header + n);
  frame.insert(frame.end(), header, header + n);
  frame.insert(frame.end(), body.begin(), body.end());
  metrics::histogram(is_compressed ? "pdu.encode.compressed.size" : "pdu.encode.size")
      .record(static_cast<double>(frame.size()));
  return frame;
}

executor::Task<errors::Result<std::size_t>> encode_raw_async(std::uint64_t ident,
                                                             std::uint64_t serial,
                                                             std::span<const std::uint8_t> body,
                                                             bool is_compressed,
                                                             AsyncStream& stream) {
  std::vector<std::uint8_t> frame = encode_raw_as_vec(ident, serial, body, is_compressed);
  std::size_t written = 0;
  while (written < frame.size()) {
    auto n = co_await stream.write_some(std::span(frame).subspan(written));
    if (!n) co_return std::unexpected(std::move(n.error()).add_context("writing pdu data buffer"));
    if (*n == 0) {
      co_return std::unexpected(
          errors::Error("failed to write whole buffer", errors::ErrorKind::WriteZero)
              .add_context("writing pdu data buffer"));
    }
    written += *n;
  }
  co_return frame.size();
}

executor::Task<errors::Result<std::uint64_t>> read_u64_leb128_async(AsyncStream& stream) {
  UnsignedLeb128Decoder decoder;
  std::uint8_t byte = 0;
  for (;;) {
    auto n = co_await stream.read_some(std::span(&byte, 1));
    if (!n) co_return std::unexpected(std::move(n.error()));
    if (*n == 0) co_return std::unexpected(unexpected_eof("EOF while reading leb128 encoded value"));
    switch (decoder.feed(byte)) {
      case LebStep::More:
        break;
      case LebStep::Done:
        co_return decoder.value();
      case LebStep::Overflow:
        co_return errors::fail("leb128 is too large");
    }
  }
}

executor::Task<errors::Result<RawFrame>> decode_raw_async(AsyncStream& stream,
                                                          std::optional<std::uint64_t> serial_limit,
                                                          std::uint64_t max_body) {
  auto length_field = co_await read_u64_leb128_async(stream);
  if (!length_field) {
    co_return std::unexpected(
        std::move(length_field.error()).add_context("decode_raw_async failed to read PDU length"));
  }
  RawFrame frame;
  frame.is_compressed = (*length_field & COMPRESSED_FLAG) != 0;
  const std::uint64_t length = *length_field & ~COMPRESSED_FLAG;

  auto serial = co_await read_u64_leb128_async(stream);
  if (!serial) {
    co_return std::unexpected(
        std::move(serial.error()).add_context("decode_raw_async failed to read PDU serial"));
  }
  frame.serial = *serial;
  if (serial_limit && *serial_limit != 0 && frame.serial > *serial_limit) {
    co_return std::unexpected(corrupt_response(
        fmt::format("decode_raw_async: serial {} is implausibly large (bigger than {})",
                    frame.serial, *serial_limit)));
  }

  auto ident = co_await read_u64_leb128_async(stream);
  if (!ident) {
    co_return std::unexpected(
        std::move(ident.error()).add_context("decode_raw_async failed to read PDU ident"));
  }
  frame.ident = *ident;

  auto body = body_length(length, frame.serial, frame.ident, true, max_body);
  if (!body) co_return std::unexpected(std::move(body.error()));
  record_decode_size(frame.is_compressed, *body);

  frame.body.reserve(std::min<std::uint64_t>(*body, kInitialBodyBuffer));
  while (frame.body.size() < *body) {
    const std::size_t have = frame.body.size();
    const std::size_t want = grow_body(frame.body, *body);
    auto n = co_await stream.read_some(std::span(frame.body).subspan(have, want));
    if (!n || *n == 0) {
      errors::Error error = n ? unexpected_eof("failed to fill whole buffer") : std::move(n.error());
      co_return std::unexpected(
          std::move(error).add_context(body_context(true, *body, length, frame.serial, frame.ident)));
    }
    frame.body.resize(have + *n);
  }
  co_return frame;
}

namespace {

// Fills `buffer` completely with blocking reads.
errors::Result<void> read_exact(int fd, std::uint8_t* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n = ::read(fd, buffer + filled, size - filled);
    if (n == 0) return std::unexpected(unexpected_eof("failed to fill whole buffer"));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errors::system_error("read", errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return {};
}

errors::Result<std::uint64_t> read_leb128_blocking(int fd) {
  UnsignedLeb128Decoder decoder;
  for (;;) {
    std::uint8_t byte = 0;
    if (auto read = read_exact(fd, &byte, 1); !read) {
      return std::unexpected(std::move(read.error()).add_context("reading leb128"));
    }
    switch (decoder.feed(byte)) {
      case LebStep::More:
        break;
      case LebStep::Done:
        return decoder.value();
      case LebStep::Overflow:
        return std::unexpected(errors::Error("The number being read is larger than can be represented")
                                   .add_context("reading leb128"));
    }
  }
}

}  // namespace

errors::Result<RawFrame> decode_raw(pty::FileDescriptor stream) {
  const int fd = stream.raw();
  auto length_field = with_context(read_leb128_blocking(fd), "reading PDU length");
  if (!length_field) return std::unexpected(std::move(length_field.error()));
  RawFrame frame;
  frame.is_compressed = (*length_field & COMPRESSED_FLAG) != 0;
  const std::uint64_t length = *length_field & ~COMPRESSED_FLAG;
  auto serial = with_context(read_leb128_blocking(fd), "reading PDU serial");
  if (!serial) return std::unexpected(std::move(serial.error()));
  frame.serial = *serial;
  auto ident = with_context(read_leb128_blocking(fd), "reading PDU ident");
  if (!ident) return std::unexpected(std::move(ident.error()));
  frame.ident = *ident;

  auto body = body_length(length, frame.serial, frame.ident, false, kMaxBodyLength);
  if (!body) return std::unexpected(std::move(body.error()));
  record_decode_size(frame.is_compressed, *body);

  frame.body.reserve(std::min<std::uint64_t>(*body, kInitialBodyBuffer));
  while (frame.body.size() < *body) {
    const std::size_t have = frame.body.size();
    const std::size_t want = grow_body(frame.body, *body);
    if (auto read = read_exact(fd, frame.body.data() + have, want); !read) {
      return std::unexpected(std::move(read.error())
                                 .add_context(body_context(false, *body, length, frame.serial, frame.ident)));
    }
  }
  return frame;  // the stream closes as `stream` goes
}

}  // namespace codec
