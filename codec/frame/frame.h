#pragma once

// The frame around every protocol data unit: three unsigned LEB128 integers
// (length, serial, ident) and the body. The length counts the body and the
// shortest forms of serial and ident, not its own bytes; its bit 63 marks a
// compressed body. There is no magic, version or checksum, and the next
// frame starts right after the body.
//
// The readers take one byte per read call for the header and at most the
// missing count for the body, so they never consume a byte of the next
// frame. A failure leaves the stream inside a frame: callers end the
// connection. Every chain that ends in an input/output failure keeps that
// failure innermost, with its kind (UnexpectedEof for a peer that closed).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/payload/leb128.h"
#include "codec/stream/async-stream.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "pty/descriptors/file-descriptor.h"

namespace codec {

inline constexpr std::uint64_t COMPRESSED_FLAG = std::uint64_t{1} << 63;
// A peer cannot make a reader hold more than this for one body.
inline constexpr std::uint64_t kMaxBodyLength = std::uint64_t{1} << 30;
// What a server takes for one request: its body on the wire, decompressed
// and decoded. Requests carry input and commands, none of them large, and
// a small compressed body can stand for this much, so each session holds
// little; replies (lines, images) keep the larger limit.
inline constexpr std::uint64_t kMaxRequestBody = std::uint64_t{16} << 20;

struct RawFrame {
  std::uint64_t ident = 0;
  std::uint64_t serial = 0;
  std::vector<std::uint8_t> body;  // still compressed when flagged
  bool is_compressed = false;
  friend bool operator==(const RawFrame&, const RawFrame&) = default;
};

// "Corrupt Response: {message}": a frame that cannot be right.
errors::Error corrupt_response(std::string message);

// The whole frame in one buffer allocated at its final size; records its
// size in "pdu.encode.size" or "pdu.encode.compressed.size".
std::vector<std::uint8_t> encode_raw_as_vec(std::uint64_t ident, std::uint64_t serial,
                                            std::span<const std::uint8_t> body,
                                            bool is_compressed);

// Writes the frame; returns its size in bytes. Does not flush.
executor::Task<errors::Result<std::size_t>> encode_raw_async(std::uint64_t ident,
                                                             std::uint64_t serial,
                                                             std::span<const std::uint8_t> body,
                                                             bool is_compressed,
                                                             AsyncStream& stream);

executor::Task<errors::Result<std::uint64_t>> read_u64_leb128_async(AsyncStream& stream);

// Reads one frame. A serial above a non-zero `serial_limit` fails before the
// ident is read, a body longer than `max_body` before it is read.
executor::Task<errors::Result<RawFrame>> decode_raw_async(AsyncStream& stream,
                                                          std::optional<std::uint64_t> serial_limit,
                                                          std::uint64_t max_body = kMaxBodyLength);

// Reads one frame with blocking reads and closes the stream before it returns.
errors::Result<RawFrame> decode_raw(pty::FileDescriptor stream);

}  // namespace codec
