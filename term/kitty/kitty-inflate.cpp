#include "term/kitty/kitty-inflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string>

namespace term::kitty {
namespace {

constexpr std::size_t kWindow = 32768;  // deflate's farthest reference back
constexpr std::size_t kPiece = std::size_t{256} << 10;
constexpr std::size_t kPatternBlock = std::size_t{64} << 10;  // a multiple of 4
constexpr std::size_t kMaxFeed = std::size_t{1} << 30;      // avail_in is 32-bit

// Bits [at, at + count) of `data`, first bit lowest, as deflate reads them;
// count <= 56, and the bits lie inside `data`.
std::uint64_t bits_at(std::span<const std::uint8_t> data, std::uint64_t at, unsigned count) {
  const std::size_t byte = at / 8;
  const std::size_t n = std::min<std::size_t>(8, data.size() - byte);
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{data[byte + i]} << (8 * i);
  return (word >> (at % 8)) & ((std::uint64_t{1} << count) - 1);
}

bool same_bits(std::span<const std::uint8_t> data, std::uint64_t a, std::uint64_t b,
               std::uint64_t count) {
  while (count > 0) {
    const auto n = static_cast<unsigned>(std::min<std::uint64_t>(count, 56));
    if (bits_at(data, a, n) != bits_at(data, b, n)) return false;
    a += n;
    b += n;
    count -= n;
  }
  return true;
}

// Appends, growing by doubling up to the limit, so that the largest output
// allowed costs at most one copy of half of it.
void append_bytes(std::vector<std::uint8_t>& out, const std::uint8_t* piece, std::size_t n,
                  std::size_t limit) {
  const std::size_t needed = out.size() + n;
  if (needed > out.capacity()) {
    out.reserve(std::min(limit, std::max({needed, out.capacity() * 2, std::size_t{1} << 16})));
  }
  out.insert(out.end(), piece, piece + n);
}

// Copies of the run's pixel laid out from a multiple of 4, and the Adler-32
// of a block of them at each of the four phases, made when first needed.
class RunPattern {
 public:
  void use(const cell::Pixel& pixel) {
    if (ready_ && pixel == pixel_) return;
    pixel_ = pixel;
    bytes_.resize(kPatternBlock + 3);
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = pixel[i % 4];
    block_adler_.fill(std::nullopt);
    ready_ = true;
  }
  // `kWindow` bytes of the run that end at output position `at`.
  const std::uint8_t* window_before(std::size_t at) const { return bytes_.data() + at % 4; }
  // The checksum after the run's bytes at output positions [at, at + n).
  uLong extend(uLong adler, std::size_t at, std::size_t n) {
    const std::size_t phase = at % 4;
    auto& block = block_adler_[phase];
    if (n >= kPatternBlock && !block) {
      block = adler32(adler32(0, nullptr, 0), bytes_.data() + phase, kPatternBlock);
    }
    for (; n >= kPatternBlock; n -= kPatternBlock) {
      adler = adler32_combine(adler, *block, static_cast<z_off_t>(kPatternBlock));
    }
    return adler32(adler, bytes_.data() + phase, static_cast<uInt>(n));
  }

 private:
  bool ready_ = false;
  cell::Pixel pixel_{};
  std::vector<std::uint8_t> bytes_;
  std::array<std::optional<uLong>, 4> block_adler_{};
};

// One inflation: zlib's raw decoder block by block, the zlib header and
// trailer read here so that the checksum can count repeated blocks.
class RunInflater {
 public:
  RunInflater(std::span<const std::uint8_t> data, std::size_t limit) : data_(data), limit_(limit) {}
  RunInflater(const RunInflater&) = delete;
  RunInflater& operator=(const RunInflater&) = delete;
  ~RunInflater() {
    if (started_) inflateEnd(&stream_);
  }

  errors::Result<InflatedBytes> run();

 private:
  // Where a block began and what the output was then.
  struct BlockStart {
    std::uint64_t bit = 0;
    std::size_t total = 0;
    std::size_t run_bytes = 0;
    std::uint64_t run_serial = 0;
  };
  // A block decoded over a window of the run that only extended it, and how
  // many of it came one after another.
  struct RepeatedBlock {
    std::uint64_t bit = 0;
    std::uint64_t bits = 0;
    std::size_t out = 0;
    std::size_t copies = 0;
  };

  errors::Result<void> header();
  void feed();
  void append(const std::uint8_t* piece, std::size_t n);
  std::size_t run_continues(const std::uint8_t* piece, std::size_t n) const;
  void start_run_in(const std::uint8_t* piece, std::size_t n);
  void flush_run();
  errors::Result<void> block_ended(std::uint64_t end);
  errors::Result<bool> count_copies(std::uint64_t& at);
  errors::Result<void> restart_at(std::uint64_t at);
  errors::Result<void> trailer();
  BlockStart mark(std::uint64_t bit) const {
    return {bit, out_.size(), out_.run_bytes, run_serial_};
  }
  std::unexpected<errors::Error> too_much() const { return errors::failf("inflated data exceeds {} bytes", limit_); }

  std::span<const std::uint8_t> data_;
  std::size_t limit_;
  z_stream stream_{};
  bool started_ = false;
  InflatedBytes out_;
  uLong adler_ = 1;
  std::uint64_t run_serial_ = 0;  // changes whenever a run ends
  RunPattern pattern_;
  BlockStart block_;
  std::optional<RepeatedBlock> repeated_;
};

errors::Result<void> RunInflater::header() {
  // zlib's own checks and words, in its order.
  if (data_.size() < 2) return errors::fail("unexpected end of stream");
  const unsigned cmf = data_[0];
  const unsigned flg = data_[1];
  if ((cmf * 256 + flg) % 31 != 0) return errors::fail("incorrect header check");
  if ((cmf & 15) != Z_DEFLATED) return errors::fail("unknown compression method");
  if ((cmf >> 4) + 8 > 15) return errors::fail("invalid window size");
  // A preset dictionary, which a transfer cannot carry.
  if (flg & 0x20) return errors::fail("corrupt deflate stream");
  return {};
}

void RunInflater::feed() {
  if (stream_.avail_in > 0) return;
  const auto at = static_cast<std::size_t>(stream_.next_in - data_.data());
  stream_.avail_in = static_cast<uInt>(std::min(data_.size() - at, kMaxFeed));
}

std::size_t RunInflater::run_continues(const std::uint8_t* piece, std::size_t n) const {
  const std::size_t at = out_.size();
  const std::size_t head = std::min<std::size_t>(n, 4);
  for (std::size_t i = 0; i < head; ++i) {
    if (piece[i] != out_.run_pixel[(at + i) % 4]) return i;
  }
  if (n <= 4 || std::memcmp(piece, piece + 4, n - 4) == 0) return n;
  // Find where the period of 4 breaks, a page at a time.
  std::size_t i = 4;
  constexpr std::size_t kStep = 4096;
  while (i + kStep <= n && std::memcmp(piece + i - 4, piece + i, kStep) == 0) i += kStep;
  while (i < n && piece[i] == piece[i - 4]) ++i;
  return i;
}

void RunInflater::start_run_in(const std::uint8_t* piece, std::size_t n) {
  // The run begins at a multiple of 4 inside the piece and goes to its end.
  const std::size_t base = out_.bytes.size();
  const std::size_t first = (4 - base % 4) % 4;
  const std::size_t last_group = (base + n) / 4 * 4 - base;
  if (last_group < first + 4 || last_group > n) {
    append_bytes(out_.bytes, piece, n, limit_);
    return;
  }
  cell::Pixel pixel;
  std::memcpy(pixel.data(), piece + last_group - 4, 4);
  for (std::size_t i = last_group; i < n; ++i) {
    if (piece[i] != pixel[i - last_group]) {
      append_bytes(out_.bytes, piece, n, limit_);
      return;
    }
  }
  std::size_t start = last_group - 4;
  if (std::memcmp(piece + first, piece + first + 4, start - first) == 0) {
    start = first;
  } else {
    while (start >= first + 4 && std::memcmp(piece + start - 4, pixel.data(), 4) == 0) start -= 4;
  }
  append_bytes(out_.bytes, piece, start, limit_);
  out_.run_pixel = pixel;
  out_.run_bytes = n - start;
}

void RunInflater::flush_run() {
  if (out_.run_bytes == 0) return;
  const std::size_t at = out_.bytes.size();
  const std::size_t needed = at + out_.run_bytes;
  if (needed > out_.bytes.capacity()) {
    out_.bytes.reserve(std::min(limit_, std::max(needed, out_.bytes.capacity() * 2)));
  }
  out_.bytes.resize(needed);
  const auto run = std::span(out_.bytes).subspan(at);
  cell::fill_pixels(run, out_.run_pixel);
  for (std::size_t i = run.size() / 4 * 4; i < run.size(); ++i) run[i] = out_.run_pixel[i % 4];
  out_.run_bytes = 0;
  ++run_serial_;
}

void RunInflater::append(const std::uint8_t* piece, std::size_t n) {
  std::size_t continued = 0;
  if (out_.run_bytes > 0) continued = run_continues(piece, n);
  if (continued == n && n >= kPatternBlock) {
    pattern_.use(out_.run_pixel);
    adler_ = pattern_.extend(adler_, out_.size(), n);
  } else {
    adler_ = adler32_z(adler_, piece, n);
  }
  out_.run_bytes += continued;
  if (continued == n) return;
  flush_run();
  start_run_in(piece + continued, n - continued);
}

errors::Result<void> RunInflater::restart_at(std::uint64_t at) {
  pattern_.use(out_.run_pixel);
  if (inflateReset(&stream_) != Z_OK ||
      inflateSetDictionary(&stream_, pattern_.window_before(out_.size()), kWindow) != Z_OK) {
    return errors::fail("zlib initialisation failed");
  }
  std::size_t byte = at / 8;
  if (const unsigned used = at % 8; used != 0) {
    if (inflatePrime(&stream_, static_cast<int>(8 - used), data_[byte] >> used) != Z_OK) {
      return errors::fail("zlib initialisation failed");
    }
    ++byte;
  }
  stream_.next_in = const_cast<Bytef*>(data_.data() + byte);
  stream_.avail_in = 0;
  return {};
}

errors::Result<bool> RunInflater::count_copies(std::uint64_t& at) {
  const RepeatedBlock& block = *repeated_;
  const std::uint64_t total_bits = std::uint64_t{data_.size()} * 8;
  bool counted = false;
  while (at + block.bits <= total_bits && same_bits(data_, block.bit, at, block.bits)) {
    if (out_.size() + block.out > limit_) return too_much();
    pattern_.use(out_.run_pixel);
    adler_ = pattern_.extend(adler_, out_.size(), block.out);
    out_.run_bytes += block.out;
    out_.repeated_bytes += block.out;
    at += block.bits;
    counted = true;
  }
  return counted;
}

errors::Result<void> RunInflater::block_ended(std::uint64_t end) {
  const std::size_t out = out_.size() - block_.total;
  const std::uint64_t bits = end - block_.bit;
  // Stored blocks depend on where they start in a byte: never repeated.
  const bool huffman = bits >= 3 && bits_at(data_, block_.bit + 1, 2) != 0;
  const bool over_run = block_.run_bytes >= kWindow && block_.run_serial == run_serial_;
  const bool only_run = over_run && huffman && out > 0 && out_.run_bytes == block_.run_bytes + out;
  if (!only_run) {
    repeated_.reset();
  } else if (repeated_ && repeated_->bits == bits && repeated_->out == out &&
             same_bits(data_, repeated_->bit, block_.bit, bits)) {
    ++repeated_->copies;
  } else {
    repeated_ = RepeatedBlock{block_.bit, bits, out, 1};
  }
  // A copy decodes as the block did only at an output phase (mod 4) where
  // it has been decoded: one pixel of four equal bytes has one phase, and
  // otherwise the phases the block's length steps through.
  const auto& pixel = out_.run_pixel;
  const bool one_byte = pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[2] == pixel[3];
  if (repeated_ &&
      repeated_->copies >= (one_byte ? 1 : 4 / std::gcd<std::size_t>(repeated_->out % 4, 4))) {
    auto counted = count_copies(end);
    if (!counted) return std::unexpected(std::move(counted.error()));
    if (*counted) {
      if (auto ok = restart_at(end); !ok) return ok;
      repeated_.reset();
    }
  }
  block_ = mark(end);
  return {};
}

errors::Result<void> RunInflater::trailer() {
  const auto at = static_cast<std::uint64_t>(stream_.next_in - data_.data()) * 8 -
                  static_cast<unsigned>(stream_.data_type & 63);
  const std::size_t byte = (at + 7) / 8;
  if (data_.size() < byte + 4) return errors::fail("unexpected end of stream");
  const uLong expected = uLong{data_[byte]} << 24 | uLong{data_[byte + 1]} << 16 |
                         uLong{data_[byte + 2]} << 8 | data_[byte + 3];
  if (expected != adler_) return errors::fail("incorrect data check");
  return {};
}

errors::Result<InflatedBytes> RunInflater::run() {
  if (auto ok = header(); !ok) return std::unexpected(std::move(ok.error()));
  if (inflateInit2(&stream_, -15) != Z_OK) return errors::fail("zlib initialisation failed");
  started_ = true;
  stream_.next_in = const_cast<Bytef*>(data_.data() + 2);
  block_ = mark(16);
  std::vector<std::uint8_t> buffer(kPiece);
  while (true) {
    feed();
    stream_.next_out = buffer.data();
    stream_.avail_out = static_cast<uInt>(buffer.size());
    const int status = ::inflate(&stream_, Z_BLOCK);
    const std::size_t produced = buffer.size() - stream_.avail_out;
    if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && produced > 0)) {
      std::string why = stream_.msg ? stream_.msg : (status == Z_BUF_ERROR ? "unexpected end of stream"
                                                                           : "corrupt deflate stream");
      return errors::fail(std::move(why));
    }
    if (out_.size() + produced > limit_) return too_much();
    if (produced > 0) append(buffer.data(), produced);
    if (status == Z_STREAM_END) break;
    if (stream_.data_type & 128) {
      const std::uint64_t end = static_cast<std::uint64_t>(stream_.next_in - data_.data()) * 8 -
                                static_cast<unsigned>(stream_.data_type & 63);
      if (auto ok = block_ended(end); !ok) return std::unexpected(std::move(ok.error()));
    }
  }
  if (auto ok = trailer(); !ok) return std::unexpected(std::move(ok.error()));
  return std::move(out_);
}

}  // namespace

std::vector<std::uint8_t> InflatedBytes::whole() && {
  std::vector<std::uint8_t> out = std::move(bytes);
  const std::size_t at = out.size();
  out.resize(at + run_bytes);
  const auto run = std::span(out).subspan(at);
  cell::fill_pixels(run, run_pixel);
  for (std::size_t i = run.size() / 4 * 4; i < run.size(); ++i) run[i] = run_pixel[i % 4];
  run_bytes = 0;
  return out;
}

std::optional<cell::LazyRgba8> InflatedBytes::as_pixels(std::uint32_t width,
                                                        std::uint32_t height) && {
  const std::size_t row = std::size_t{width} * 4;
  if (row == 0 || size() != row * height) return std::nullopt;
  cell::LazyRgba8 pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.fill = run_pixel;
  // The run's first, partly given row is held whole.
  const std::size_t held = (bytes.size() + row - 1) / row * row;
  const std::size_t at = bytes.size();
  pixels.head = std::move(bytes);
  pixels.head.resize(held);
  cell::fill_pixels(std::span(pixels.head).subspan(at), run_pixel);
  return pixels;
}

errors::Result<InflatedBytes> inflate_runs(std::span<const std::uint8_t> data, std::size_t limit) {
  RunInflater inflater(data, limit);
  return inflater.run();
}

errors::Result<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> data,
                                                  std::size_t limit) {
  auto inflated = inflate_runs(data, limit);
  if (!inflated) return std::unexpected(std::move(inflated.error()));
  return std::move(*inflated).whole();
}

}  // namespace term::kitty
