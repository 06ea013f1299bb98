#include "codec/payload/payload-reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace codec {
namespace {

constexpr std::size_t kSourcePiece = 64 * 1024;

template <bool Signed>
PayloadResult<std::uint64_t> read_leb(PayloadReader& reader) {
  Leb128Decoder<Signed> decoder;
  for (;;) {
    auto byte = reader.read_byte();
    if (!byte) return payload_fail(std::move(byte.error()));
    switch (decoder.feed(*byte)) {
      case LebStep::More:
        break;
      case LebStep::Done:
        return decoder.value();
      case LebStep::Overflow:
        return payload_fail(PayloadCodecError::of_kind(PayloadErrorKind::LebOverflow));
    }
  }
}

PayloadCodecError out_of_range() {
  return PayloadCodecError::of_kind(PayloadErrorKind::NumberOutOfRange);
}

}  // namespace

PayloadReader::PayloadReader(PayloadSource& source, std::uint64_t budget)
    : cur_(nullptr), end_(nullptr), source_(&source), budget_(budget), limit_(budget) {}

PayloadResult<bool> PayloadReader::refill() {
  if (source_ == nullptr) return false;
  // Filled before it is read: no need to clear it.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kSourcePiece);
  auto got = source_->read_some({buffer_.get(), kSourcePiece});
  if (!got) return payload_fail(std::move(got.error()));
  cur_ = buffer_.get();
  end_ = cur_ + *got;
  return *got != 0;
}

PayloadCodecError PayloadReader::over_budget() const {
  return PayloadCodecError::message(
      fmt::format("decoded values exceed the limit of {} bytes in memory", limit_));
}

PayloadResult<std::uint8_t> PayloadReader::read_byte_slow() {
  auto more = refill();
  if (!more) return payload_fail(std::move(more.error()));
  if (!*more) return payload_fail(PayloadCodecError::short_input());
  return *cur_++;
}

PayloadResult<bool> PayloadReader::read_bool() {
  auto byte = read_byte();
  if (!byte) return payload_fail(std::move(byte.error()));
  if (*byte > 1) return payload_fail(PayloadCodecError::of_kind(PayloadErrorKind::InvalidBoolEncoding));
  return *byte == 1;
}

PayloadResult<std::uint64_t> PayloadReader::read_u64() {
  // One-byte values are the common case: counts, ids, small enums.
  if (cur_ != end_ && *cur_ < 0x80) return *cur_++;
  return read_leb<false>(*this);
}

PayloadResult<std::uint32_t> PayloadReader::read_u32() {
  if (cur_ != end_ && *cur_ < 0x80) return *cur_++;
  auto value = read_u64();
  if (!value) return payload_fail(std::move(value.error()));
  if (*value > std::numeric_limits<std::uint32_t>::max()) return payload_fail(out_of_range());
  return static_cast<std::uint32_t>(*value);
}

PayloadResult<std::uint16_t> PayloadReader::read_u16() {
  auto value = read_u64();
  if (!value) return payload_fail(std::move(value.error()));
  if (*value > std::numeric_limits<std::uint16_t>::max()) return payload_fail(out_of_range());
  return static_cast<std::uint16_t>(*value);
}

PayloadResult<std::int64_t> PayloadReader::read_i64() {
  auto value = read_leb<true>(*this);
  if (!value) return payload_fail(std::move(value.error()));
  return std::bit_cast<std::int64_t>(*value);
}

PayloadResult<std::int32_t> PayloadReader::read_i32() {
  auto value = read_i64();
  if (!value) return payload_fail(std::move(value.error()));
  if (*value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return payload_fail(out_of_range());
  }
  return static_cast<std::int32_t>(*value);
}

PayloadResult<float> PayloadReader::read_f32() {
  std::uint8_t le[4];
  if (end_ - cur_ >= 4) {
    std::memcpy(le, cur_, 4);
    cur_ += 4;
  } else if (auto read = read_exact(le); !read) {
    return payload_fail(std::move(read.error()));
  }
  const std::uint32_t bits = std::uint32_t{le[0]} | std::uint32_t{le[1]} << 8 |
                             std::uint32_t{le[2]} << 16 | std::uint32_t{le[3]} << 24;
  return std::bit_cast<float>(bits);
}

PayloadResult<char32_t> PayloadReader::read_char() {
  auto value = read_u32();
  if (!value) return payload_fail(std::move(value.error()));
  if ((*value >= 0xD800 && *value <= 0xDFFF) || *value > 0x10FFFF) {
    return payload_fail(PayloadCodecError::of_kind(PayloadErrorKind::InvalidCharEncoding));
  }
  return static_cast<char32_t>(*value);
}

PayloadResult<void> PayloadReader::read_exact(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    if (cur_ == end_) {
      auto more = refill();
      if (!more) return payload_fail(std::move(more.error()));
      if (!*more) return payload_fail(PayloadCodecError::short_input());
    }
    const std::size_t n = std::min<std::size_t>(out.size() - filled, end_ - cur_);
    std::memcpy(out.data() + filled, cur_, n);
    cur_ += n;
    filled += n;
  }
  return {};
}

PayloadResult<void> PayloadReader::read_into(std::uint64_t count, std::vector<std::uint8_t>& out) {
  const auto buffered = static_cast<std::uint64_t>(end_ - cur_);
  if (source_ == nullptr && count > buffered) return payload_fail(PayloadCodecError::short_input());
  if (source_ != nullptr && count > buffered) {
    if (auto available = source_->check_available(count - buffered); !available) {
      return payload_fail(std::move(available.error()));
    }
  }
  if (auto charged = charge(count); !charged) return payload_fail(std::move(charged.error()));
  out.reserve(out.size() + reserve_bound(count, 1));
  while (count > 0) {
    if (cur_ == end_) {
      auto more = refill();
      if (!more) return payload_fail(std::move(more.error()));
      if (!*more) return payload_fail(PayloadCodecError::short_input());
    }
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, static_cast<std::uint64_t>(end_ - cur_)));
    out.insert(out.end(), cur_, cur_ + n);
    cur_ += n;
    count -= n;
  }
  return {};
}

PayloadResult<std::string> PayloadReader::read_string() {
  auto count = read_u64();
  if (!count) return payload_fail(std::move(count.error()));
  std::string text;
  if (source_ == nullptr) {
    if (*count > static_cast<std::uint64_t>(end_ - cur_)) {
      return payload_fail(PayloadCodecError::short_input());
    }
    if (auto charged = charge(*count); !charged) return payload_fail(std::move(charged.error()));
    text.assign(reinterpret_cast<const char*>(cur_), static_cast<std::size_t>(*count));
    cur_ += *count;
  } else {
    std::vector<std::uint8_t> bytes;
    if (auto read = read_into(*count, bytes); !read) return payload_fail(std::move(read.error()));
    text.assign(bytes.begin(), bytes.end());
  }
  if (!utf8::is_valid(text)) {
    return payload_fail(PayloadCodecError::of_kind(PayloadErrorKind::InvalidUtf8Encoding));
  }
  return text;
}

PayloadResult<std::vector<std::uint8_t>> PayloadReader::read_bytes() {
  auto count = read_u64();
  if (!count) return payload_fail(std::move(count.error()));
  std::vector<std::uint8_t> bytes;
  if (auto read = read_into(*count, bytes); !read) return payload_fail(std::move(read.error()));
  return bytes;
}

PayloadResult<bool> PayloadReader::read_option_tag() {
  auto tag = read_byte();
  if (!tag) return payload_fail(std::move(tag.error()));
  if (*tag > 1) return payload_fail(PayloadCodecError::of_kind(PayloadErrorKind::InvalidTagEncoding));
  return *tag == 1;
}

PayloadResult<std::uint32_t> PayloadReader::read_variant_index() { return read_u32(); }

PayloadResult<std::uint32_t> PayloadReader::read_variant(std::size_t variant_count) {
  auto index = read_u32();
  if (!index) return payload_fail(std::move(index.error()));
  if (*index >= variant_count) {
    return payload_fail(PayloadCodecError::invalid_variant(*index, variant_count));
  }
  return *index;
}

}  // namespace codec
