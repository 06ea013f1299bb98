#pragma once

// A payload record as a frame body and back. Bodies of at most 32 bytes go
// plain; a longer one is also compressed (a zstd stream at level 3) and goes
// compressed only when that is strictly shorter.
// Decoding reads only the bytes the record needs, through a streaming
// decompressor when the body is compressed; bytes after the record are
// ignored. Decompression stops at 1 GiB of output (or the smaller limit a
// reader gives), with a window of at most 2^27 bytes, so that a small body
// cannot make the reader hold gigabytes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codec/payload/wire.h"
#include "errors/error.h"

namespace codec {

inline constexpr std::size_t kCompressionThreshold = 32;
inline constexpr int kCompressionLevel = 3;
inline constexpr std::uint64_t kMaxDecompressedBody = std::uint64_t{1} << 30;
inline constexpr int kMaxWindowLog = 27;

struct EncodedBody {
  std::vector<std::uint8_t> bytes;
  bool is_compressed = false;
};

// The zstd end of the body codec: `plain` as one zstd frame (level 3, no
// content size in its header, as a stream writes it).
errors::Result<std::vector<std::uint8_t>> compress_body(std::span<const std::uint8_t> plain);

class DecompressingSource final : public PayloadSource {
 public:
  static errors::Result<std::unique_ptr<DecompressingSource>> create(
      std::span<const std::uint8_t> compressed, std::uint64_t max_output = kMaxDecompressedBody);
  ~DecompressingSource() override;
  PayloadResult<std::size_t> read_some(std::span<std::uint8_t> buffer) override;
  PayloadResult<void> check_available(std::uint64_t count) override;

 private:
  DecompressingSource() = default;
  struct State;
  std::unique_ptr<State> state_;
};

// Logs "serialized+compress len {} vs {}" and picks the shorter form.
EncodedBody choose_body(std::vector<std::uint8_t> plain, std::vector<std::uint8_t> compressed);

template <class T>
errors::Result<EncodedBody> serialize(const T& record) {
  PayloadWriter plain;
  if (auto encoded = encode_value(plain, record); !encoded) {
    return std::unexpected(encoded.error().to_error());
  }
  if (plain.bytes().size() <= kCompressionThreshold) return EncodedBody{plain.take_bytes(), false};

  auto compressed = compress_body(plain.bytes());
  if (!compressed) return std::unexpected(std::move(compressed.error()));
  return choose_body(plain.take_bytes(), std::move(*compressed));
}

// `max_bytes` bounds both the decompressed body and the memory its values
// take.
template <class T>
errors::Result<T> deserialize(std::span<const std::uint8_t> body, bool is_compressed,
                              std::uint64_t max_bytes = kMaxDecompressedBody) {
  if (!is_compressed) {
    PayloadReader reader(body, max_bytes);
    auto record = decode_value<T>(reader);
    if (!record) return std::unexpected(record.error().to_error());
    return std::move(*record);
  }
  auto source = DecompressingSource::create(body, max_bytes);
  if (!source) return std::unexpected(std::move(source.error()));
  PayloadReader reader(**source, max_bytes);
  auto record = decode_value<T>(reader);
  if (!record) return std::unexpected(record.error().to_error());
  return std::move(*record);
}

}  // namespace codec
