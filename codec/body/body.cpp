#include "codec/body/body.h"

#include <zstd.h>

#include <fmt/format.h>

#include "codec/log-targets.h"
#include "logging/log.h"

namespace codec {
namespace {

constexpr std::size_t kCompressorOutput = 32 * 1024;

errors::Error zstd_error(std::size_t code) {
  return errors::Error(ZSTD_getErrorName(code));
}

PayloadCodecError too_large() {
  return PayloadCodecError::message(
      fmt::format("decompressed body exceeds the limit of {} bytes", kMaxDecompressedBody));
}

}  // namespace

struct CompressingSink::State {
  ZSTD_CCtx* context = nullptr;
  // Written by the compressor before it is read: no need to clear it.
  std::unique_ptr<std::uint8_t[]> staging =
      std::make_unique_for_overwrite<std::uint8_t[]>(kCompressorOutput);
  std::vector<std::uint8_t> compressed;
  std::optional<errors::Error> error;

  ~State() { ZSTD_freeCCtx(context); }

  // Runs the compressor over `input` (or ends the frame) and moves its
  // output through the staging buffer into `compressed`.
  bool run(std::span<const std::uint8_t> bytes, ZSTD_EndDirective directive) {
    ZSTD_inBuffer input{bytes.data(), bytes.size(), 0};
    for (;;) {
      ZSTD_outBuffer output{staging.get(), kCompressorOutput, 0};
      const std::size_t left = ZSTD_compressStream2(context, &output, &input, directive);
      if (ZSTD_isError(left)) {
        error = zstd_error(left);
        return false;
      }
      compressed.insert(compressed.end(), staging.get(), staging.get() + output.pos);
      const bool done = directive == ZSTD_e_end ? left == 0 : input.pos == input.size;
      if (done) return true;
    }
  }
};

errors::Result<std::unique_ptr<CompressingSink>> CompressingSink::create() {
  std::unique_ptr<CompressingSink> sink(new CompressingSink());
  sink->state_ = std::make_unique<State>();
  sink->state_->context = ZSTD_createCCtx();
  if (sink->state_->context == nullptr) return errors::fail("zstd: cannot create a compressor");
  const std::size_t set = ZSTD_CCtx_setParameter(sink->state_->context, ZSTD_c_compressionLevel,
                                                 kCompressionLevel);
  if (ZSTD_isError(set)) return std::unexpected(zstd_error(set));
  return sink;
}

CompressingSink::~CompressingSink() = default;

PayloadResult<void> CompressingSink::take(std::span<const std::uint8_t> bytes) {
  if (!state_->run(bytes, ZSTD_e_continue)) {
    return payload_fail(PayloadCodecError::io(state_->error->to_string()));
  }
  return {};
}

errors::Result<std::vector<std::uint8_t>> CompressingSink::finish() {
  if (!state_->run({}, ZSTD_e_end)) return std::unexpected(*state_->error);
  return std::move(state_->compressed);
}

struct DecompressingSource::State {
  ZSTD_DCtx* context = nullptr;
  ZSTD_inBuffer input{};
  std::uint64_t produced = 0;
  bool frame_done = false;

  ~State() { ZSTD_freeDCtx(context); }
};

errors::Result<std::unique_ptr<DecompressingSource>> DecompressingSource::create(
    std::span<const std::uint8_t> compressed) {
  std::unique_ptr<DecompressingSource> source(new DecompressingSource());
  source->state_ = std::make_unique<State>();
  State& state = *source->state_;
  state.context = ZSTD_createDCtx();
  if (state.context == nullptr) return errors::fail("zstd: cannot create a decompressor");
  const std::size_t set = ZSTD_DCtx_setParameter(state.context, ZSTD_d_windowLogMax, kMaxWindowLog);
  if (ZSTD_isError(set)) return std::unexpected(zstd_error(set));
  state.input = ZSTD_inBuffer{compressed.data(), compressed.size(), 0};
  return source;
}

DecompressingSource::~DecompressingSource() = default;

PayloadResult<void> DecompressingSource::check_available(std::uint64_t count) {
  if (count > kMaxDecompressedBody - state_->produced) return payload_fail(too_large());
  return {};
}

PayloadResult<std::size_t> DecompressingSource::read_some(std::span<std::uint8_t> buffer) {
  State& state = *state_;
  while (!state.frame_done) {
    if (state.produced >= kMaxDecompressedBody) return payload_fail(too_large());
    const std::uint64_t room = kMaxDecompressedBody - state.produced;
    ZSTD_outBuffer output{buffer.data(), std::min<std::uint64_t>(buffer.size(), room), 0};
    const std::size_t hint = ZSTD_decompressStream(state.context, &output, &state.input);
    if (ZSTD_isError(hint)) return payload_fail(PayloadCodecError::io(ZSTD_getErrorName(hint)));
    state.produced += output.pos;
    if (hint == 0) state.frame_done = true;
    if (output.pos > 0) return output.pos;
    // No output and no input left before the frame ended: the body is cut short.
    if (state.input.pos == state.input.size && !state.frame_done) {
      return payload_fail(PayloadCodecError::short_input());
    }
  }
  return 0;
}

EncodedBody choose_body(std::vector<std::uint8_t> plain, std::vector<std::uint8_t> compressed) {
  logging::debug(kCodecLogTarget, "serialized+compress len {} vs {}", compressed.size(), plain.size());
  if (compressed.size() < plain.size()) return EncodedBody{std::move(compressed), true};
  return EncodedBody{std::move(plain), false};
}

}  // namespace codec
