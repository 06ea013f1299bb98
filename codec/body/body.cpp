#include "codec/body/body.h"

#include <zstd.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "codec/log-targets.h"
#include "logging/log.h"

namespace codec {
namespace {

errors::Error zstd_error(std::size_t code) {
  return errors::Error(ZSTD_getErrorName(code));
}

PayloadCodecError too_large(std::uint64_t limit) {
  return PayloadCodecError::message(
      fmt::format("decompressed body exceeds the limit of {} bytes", limit));
}

// zstd's contexts are kept per thread between bodies: setting up a context's
// tables costs more than compressing a small body. A reset keeps the
// parameters set when the context was made.
struct CompressorSlot {
  ZSTD_CCtx* context = nullptr;
  ~CompressorSlot() { ZSTD_freeCCtx(context); }
};

struct DecompressorSlot {
  ZSTD_DCtx* spare = nullptr;
  ~DecompressorSlot() { ZSTD_freeDCtx(spare); }
};

thread_local CompressorSlot compressor_slot;
thread_local DecompressorSlot decompressor_slot;

errors::Result<ZSTD_CCtx*> thread_compressor() {
  if (compressor_slot.context != nullptr) {
    ZSTD_CCtx_reset(compressor_slot.context, ZSTD_reset_session_only);
    return compressor_slot.context;
  }
  ZSTD_CCtx* context = ZSTD_createCCtx();
  if (context == nullptr) return errors::fail("zstd: cannot create a compressor");
  const std::size_t set = ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
  if (ZSTD_isError(set)) {
    ZSTD_freeCCtx(context);
    return std::unexpected(zstd_error(set));
  }
  compressor_slot.context = context;
  return context;
}

// A decompressor of this thread's, or a new one: sources can be open side by
// side, so each takes the spare and gives it back when it is done.
errors::Result<ZSTD_DCtx*> take_decompressor() {
  if (ZSTD_DCtx* spare = std::exchange(decompressor_slot.spare, nullptr)) return spare;
  ZSTD_DCtx* context = ZSTD_createDCtx();
  if (context == nullptr) return errors::fail("zstd: cannot create a decompressor");
  const std::size_t set = ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, kMaxWindowLog);
  if (ZSTD_isError(set)) {
    ZSTD_freeDCtx(context);
    return std::unexpected(zstd_error(set));
  }
  return context;
}

void give_back_decompressor(ZSTD_DCtx* context) {
  if (context == nullptr) return;
  if (decompressor_slot.spare != nullptr) {
    ZSTD_freeDCtx(context);
    return;
  }
  ZSTD_DCtx_reset(context, ZSTD_reset_session_only);
  decompressor_slot.spare = context;
}

}  // namespace

errors::Result<std::vector<std::uint8_t>> compress_body(std::span<const std::uint8_t> plain) {
  auto context = thread_compressor();
  if (!context) return std::unexpected(std::move(context.error()));
  // The input goes in before the frame is ended, as a stream's would: ending
  // it in the first call would write the content size into the header. The
  // output room is never cleared: only the pages zstd writes are touched.
  std::size_t room = ZSTD_compressBound(plain.size());
  auto staging = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  ZSTD_inBuffer input{plain.data(), plain.size(), 0};
  ZSTD_outBuffer output{staging.get(), room, 0};
  for (ZSTD_EndDirective directive : {ZSTD_e_continue, ZSTD_e_end}) {
    for (;;) {
      const std::size_t left = ZSTD_compressStream2(*context, &output, &input, directive);
      if (ZSTD_isError(left)) return std::unexpected(zstd_error(left));
      if (directive == ZSTD_e_end ? left == 0 : input.pos == input.size) break;
      if (output.pos == output.size) {
        // Not reached within the bound; grown all the same rather than failed.
        room *= 2;
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(room);
        std::copy_n(staging.get(), output.pos, larger.get());
        staging = std::move(larger);
        output.dst = staging.get();
        output.size = room;
      }
    }
  }
  return std::vector<std::uint8_t>(staging.get(), staging.get() + output.pos);
}

struct DecompressingSource::State {
  ZSTD_DCtx* context = nullptr;
  ZSTD_inBuffer input{};
  std::uint64_t produced = 0;
  std::uint64_t limit = kMaxDecompressedBody;
  bool frame_done = false;

  ~State() { give_back_decompressor(context); }
};

errors::Result<std::unique_ptr<DecompressingSource>> DecompressingSource::create(
    std::span<const std::uint8_t> compressed, std::uint64_t max_output) {
  std::unique_ptr<DecompressingSource> source(new DecompressingSource());
  source->state_ = std::make_unique<State>();
  State& state = *source->state_;
  state.limit = max_output;
  auto context = take_decompressor();
  if (!context) return std::unexpected(std::move(context.error()));
  state.context = *context;
  state.input = ZSTD_inBuffer{compressed.data(), compressed.size(), 0};
  return source;
}

DecompressingSource::~DecompressingSource() = default;

PayloadResult<void> DecompressingSource::check_available(std::uint64_t count) {
  if (count > state_->limit - state_->produced) return payload_fail(too_large(state_->limit));
  return {};
}

PayloadResult<std::size_t> DecompressingSource::read_some(std::span<std::uint8_t> buffer) {
  State& state = *state_;
  while (!state.frame_done) {
    if (state.produced >= state.limit) return payload_fail(too_large(state.limit));
    const std::uint64_t room = state.limit - state.produced;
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
