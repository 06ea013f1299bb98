#pragma once

// Reads values of the payload body encoding, one operation per writer
// operation, each consuming exactly the bytes of its value. The source is
// either a body in memory or a `PayloadSource` (a decompressor) that the
// reader drains in pieces; either way the reader never looks past the
// value it reads beyond its own look-ahead buffer.
//
// Counts and lengths come from a peer: nothing is reserved for more than
// 1 MiB of elements ahead of the data (`reserve_bound`), and byte runs grow
// as their bytes arrive.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "codec/payload/leb128.h"
#include "codec/payload/payload-error.h"

namespace codec {

inline constexpr std::size_t kMaxReserveBytes = 1024 * 1024;
// What the values decoded from one body may hold in memory. A record can
// take more room in memory than on the wire (a two-byte row range is sixteen
// bytes), so a body within its own bound could still ask for many times as
// much; decoders charge what they build against this.
inline constexpr std::uint64_t kMaxDecodedMemory = std::uint64_t{1} << 30;

// How many elements of `element_size` bytes a decoder may reserve for a
// declared count.
constexpr std::size_t reserve_bound(std::uint64_t count, std::size_t element_size) {
  const std::size_t most = kMaxReserveBytes / (element_size == 0 ? 1 : element_size);
  return count < most ? static_cast<std::size_t>(count) : most;
}

class PayloadSource {
 public:
  virtual ~PayloadSource() = default;
  // Fills some of `buffer`; 0 means the source has ended.
  virtual PayloadResult<std::size_t> read_some(std::span<std::uint8_t> buffer) = 0;
  // Fails when the source can never deliver `count` more bytes, so that a
  // byte run it cannot complete is refused before it is gathered.
  virtual PayloadResult<void> check_available(std::uint64_t /*count*/) { return {}; }
};

class PayloadReader {
 public:
  // `budget`: what the values decoded from the body may hold in memory.
  explicit PayloadReader(std::span<const std::uint8_t> body,
                         std::uint64_t budget = kMaxDecodedMemory)
      : cur_(body.data()), end_(body.data() + body.size()), budget_(budget), limit_(budget) {}
  explicit PayloadReader(PayloadSource& source, std::uint64_t budget = kMaxDecodedMemory);
  PayloadReader(const PayloadReader&) = delete;
  PayloadReader& operator=(const PayloadReader&) = delete;

  PayloadResult<std::uint8_t> read_byte() {
    if (cur_ != end_) return *cur_++;
    return read_byte_slow();
  }
  // Whether the body has no byte left.
  PayloadResult<bool> at_end() {
    if (cur_ != end_) return false;
    auto more = refill();
    if (!more) return payload_fail(std::move(more.error()));
    return !*more;
  }
  PayloadResult<bool> read_bool();
  PayloadResult<std::uint64_t> read_u64();
  PayloadResult<std::uint32_t> read_u32();
  PayloadResult<std::uint16_t> read_u16();
  PayloadResult<std::int64_t> read_i64();
  PayloadResult<std::int32_t> read_i32();
  PayloadResult<float> read_f32();
  PayloadResult<char32_t> read_char();
  PayloadResult<std::string> read_string();
  PayloadResult<std::vector<std::uint8_t>> read_bytes();
  // true: a value follows.
  PayloadResult<bool> read_option_tag();
  PayloadResult<std::uint64_t> read_count() { return read_u64(); }
  // The index of a variant of an enumeration of `variant_count` variants.
  PayloadResult<std::uint32_t> read_variant(std::size_t variant_count);
  // Counts `bytes` of memory that a decoded value takes; fails once a body's
  // values would hold more than the budget.
  PayloadResult<void> charge(std::uint64_t bytes) {
    if (bytes > budget_) return payload_fail(over_budget());
    budget_ -= bytes;
    return {};
  }
  // charge() for hot loops: false, with nothing charged, where charge()
  // would fail.
  bool try_charge(std::uint64_t bytes) {
    if (bytes > budget_) return false;
    budget_ -= bytes;
    return true;
  }
  // The raw index, checked against 32 bits only.
  PayloadResult<std::uint32_t> read_variant_index();
  PayloadResult<void> read_exact(std::span<std::uint8_t> out);
  // The bytes buffered ahead, for codecs that parse many small values
  // straight from memory; `skip` consumes the first `count` of them.
  std::span<const std::uint8_t> ahead() const {
    return {cur_, static_cast<std::size_t>(end_ - cur_)};
  }
  void skip(std::size_t count) { cur_ += count; }
  template <std::size_t N>
  PayloadResult<std::array<std::uint8_t, N>> read_array() {
    std::array<std::uint8_t, N> out;
    if (auto read = read_exact(out); !read) return payload_fail(std::move(read.error()));
    return out;
  }

 private:
  PayloadResult<std::uint8_t> read_byte_slow();
  PayloadCodecError over_budget() const;
  PayloadResult<bool> refill();
  // Appends `count` bytes to `out`, growing it as they arrive.
  PayloadResult<void> read_into(std::uint64_t count, std::vector<std::uint8_t>& out);

  const std::uint8_t* cur_;
  const std::uint8_t* end_;
  PayloadSource* source_ = nullptr;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t budget_;
  std::uint64_t limit_;
};

}  // namespace codec
