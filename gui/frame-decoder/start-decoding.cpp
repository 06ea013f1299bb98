/*
 * Turns the bytes behind a blob lease into a stream of decoded frames. The starting function does
 * its work on the caller's thread: it finds a pool queue, tells the format from the leading bytes,
 * reads the whole file and wraps it in a producer. The rest happens when the pool calls the
 * producer's next(), one frame per call: decode, charge the budget, store the pixels as a blob,
 * hand the frame out. The first call opens the codec's reader or decodes the still; later ones go
 * on from there. The end, a full budget or an error sets a flag after which next() yields nothing
 * more.
 */
#include "gui/frame-decoder/start-decoding.h"

#include <array>
#include <chrono>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "cell/image-codec.h"
#include "gui/frame-decoder/log-targets.h"
#include "logging/log.h"

namespace gui::frame_decoder {
namespace {

namespace codec = cell::image_codec;
using Clock = std::chrono::steady_clock;

// `message` under the context text `context`.
std::unexpected<errors::Error> fail_in(std::string_view context, std::string message) {
  return std::unexpected(errors::Error(std::move(message)).add_context(std::string(context)));
}

// Seconds are clamped before the conversion because the count is a signed 64-bit number of
// nanoseconds: 9e9 s is 9e18 ns, just under the maximum of about 9.22e18, which leaves room to add
// `d.nanos`. Two seconds and 500 nanos give 2,000,000,500 ns.
std::chrono::nanoseconds to_nanos(const cell::FrameDuration& d) {
  constexpr std::uint64_t kMaxSecs = 9'000'000'000ULL;  // keeps the nanosecond count in range
  const std::uint64_t secs = std::min(d.secs, kMaxSecs);
  return std::chrono::seconds(static_cast<std::int64_t>(secs)) + std::chrono::nanoseconds(d.nanos);
}

class FileProducer final : public FrameProducer {
 public:
  // The budget is kept by reference, so one passed in `setup` must outlive the stream. The clock
  // starts here, on the caller's thread, so time spent queued for the pool counts in the logged
  // durations.
  FileProducer(std::vector<std::uint8_t> file, codec::Format format, const DecoderSetup& setup)
      : file_(std::move(file)),
        format_(format),
        caps_(setup.caps),
        budget_(setup.budget != nullptr ? *setup.budget : process_frame_budget()),
        started_(Clock::now()) {}

  // Sums up the run once at least one frame went out. The byte count is widened to 64 bits before
  // multiplying: three 4x4 frames make 4 * 4 * 4 * 3 = 192. The time includes pauses while the
  // stream had no room, so the rate is not pure decoding speed.
  ~FileProducer() override {
    if (sent_ == 0) return;
    const double secs = std::chrono::duration<double>(Clock::now() - started_).count();
    logging::debug(kFrameDecoderTarget, "decoded {} frames, {} bytes in {:.3f}s, {} fps", sent_,
                   std::uint64_t{first_width_} * first_height_ * 4 * sent_, secs,
                   secs > 0 ? static_cast<float>(static_cast<double>(sent_) / secs) : 0.0f);
  }

  errors::Result<std::optional<DecodedFrame>> next() override {
    if (done_) return std::optional<DecodedFrame>();
    auto frame = next_decoded();
    if (!frame) {
      done_ = true;
      // Tested before the first-frame case, so a limit hit before any frame was sent also ends the
      // sequence with a warning and not with an error.
      if (frame.error().limit_exceeded) {
        logging::warn(kFrameDecoderTarget, "image decoding stopped after {} frames: {}", sent_,
                      frame.error().message);
        return std::optional<DecodedFrame>();
      }
      if (sent_ == 0) return fail_in("first frame result", frame.error().message);
      return errors::fail(frame.error().message);
    }
    if (!*frame) {
      done_ = true;
      // An end before any frame means that nothing could be decoded, which is an error; after at
      // least one frame it is the normal end.
      if (sent_ == 0) {
        return errors::fail(
            "Unable to decode image data. Either it is corrupt, or the Image format is not fully "
            "supported by the decoders listed in the README under \"Images\"");
      }
      return std::optional<DecodedFrame>();
    }
    const std::size_t bytes = (*frame)->rgba.size();
    // Charged before storing, so pixels that do not fit the budget never reach the blob storage. A
    // refusal is final: the producer does not wait for other frames to give bytes back. The charge
    // moves into the frame and lasts as long as it does.
    auto charge = budget_.charge(bytes);
    if (!charge) {
      done_ = true;
      logging::warn(kFrameDecoderTarget,
                    "image decoding stopped after {} frames: decoded images hold {} of {} bytes",
                    sent_, budget_.in_use(), budget_.limit());
      return std::optional<DecodedFrame>();
    }
    auto lease = blob_store::BlobManager::store((*frame)->rgba);
    if (!lease) {
      done_ = true;
      return fail_in("BlobManager::store", lease.error().to_string());
    }
    if (sent_ == 0) {
      logging::debug(kFrameDecoderTarget, "first frame took {:.3f}ms to decode.",
                     std::chrono::duration<double, std::milli>(Clock::now() - started_).count());
    }
    ++sent_;
    return std::optional<DecodedFrame>(
        DecodedFrame{first_width_, first_height_, std::move(*lease), (*frame)->delay, std::move(charge)});
  }

 private:
  struct Pixels {
    std::vector<std::uint8_t> rgba;
    std::chrono::nanoseconds delay;
  };

  // Checks a canvas against the caps that the codec's limits do not cover.
  codec::DecodeResult<void> check_size(std::uint32_t w, std::uint32_t h) const {
    // The product is taken in 64 bits; in 32 bits a 65536x65536 canvas would come out as 0 pixels
    // and pass.
    if (w > caps_.max_width || h > caps_.max_height ||
        std::uint64_t{w} * h > caps_.max_pixels) {
      return codec::limit_error(
          fmt::format("image of {}x{} pixels is larger than {}x{} or {} pixels", w, h,
                      caps_.max_width, caps_.max_height, caps_.max_pixels));
    }
    return {};
  }

  codec::Limits limits() const { return {caps_.max_frames, caps_.max_bytes}; }

  // Takes a finished decode and makes it the only frame. It leaves `reader_` empty, so
  // `still_done_` is what makes the next call report the end.
  codec::DecodeResult<std::optional<Pixels>> still(codec::DecodeResult<codec::Still> still) {
    if (!still) return std::unexpected(still.error());
    first_width_ = still->width;
    first_height_ = still->height;
    still_done_ = true;
    return std::optional<Pixels>(Pixels{std::move(still->rgba), kStillImageDelay});
  }

  codec::DecodeResult<std::optional<Pixels>> next_decoded() {
    // Must come before the test of `reader_`, which stays null for a still: otherwise each call
    // would decode the same picture again.
    if (still_done_) return std::optional<Pixels>();
    if (!reader_) {
      // The canvas size comes first, from the header, so that no decoder
      // allocates for an image beyond the caps.
      auto dims = codec::read_dimensions(file_);
      if (!dims) return std::unexpected(dims.error());
      if (auto ok = check_size(dims->width, dims->height); !ok) return std::unexpected(ok.error());
      switch (format_) {
        case codec::Format::Png: {
          auto animated = codec::png_is_animated(file_);
          if (!animated) return std::unexpected(animated.error());
          // Only an animated PNG gets a frame reader; a plain one takes the same path as the
          // single-frame formats.
          if (!*animated) return still(codec::decode_png_still(file_, limits()));
          auto reader = codec::open_apng_frames(file_, limits());
          if (!reader) return std::unexpected(reader.error());
          reader_ = std::move(*reader);
          break;
        }
        case codec::Format::Gif: {
          auto reader = codec::open_gif_frames(file_, limits());
          if (!reader) return std::unexpected(reader.error());
          reader_ = std::move(*reader);
          break;
        }
        case codec::Format::WebP: {
          auto reader = codec::open_webp_frames(file_, limits());
          if (!reader) return std::unexpected(reader.error());
          reader_ = std::move(*reader);
          break;
        }
        default:
          return still(codec::decode_still(file_, limits()));
      }
      first_width_ = reader_->canvas().width;
      first_height_ = reader_->canvas().height;
    }
    auto frame = reader_->next();
    if (!frame) return std::unexpected(frame.error());
    if (!*frame) return std::optional<Pixels>();
    return std::optional<Pixels>(Pixels{std::move((*frame)->rgba), to_nanos((*frame)->delay)});
  }

  // Declared before `reader_` and so destroyed after it: the bytes the reader was opened on are
  // still there when it goes.
  std::vector<std::uint8_t> file_;
  codec::Format format_;
  DecodeCaps caps_;
  FrameBudget& budget_;
  Clock::time_point started_;
  std::unique_ptr<codec::FrameReader> reader_;
  std::uint32_t first_width_ = 0;
  std::uint32_t first_height_ = 0;
  std::size_t sent_ = 0;
  bool still_done_ = false;
  bool done_ = false;
};

}  // namespace

errors::Result<FrameReceiver> start_frame_decoder(const blob_store::BlobLease& lease,
                                                  const DecoderSetup& setup) {
  std::shared_ptr<PoolQueue> queue = setup.pool != nullptr ? setup.pool->queue() : process_decoder_queue();
  if (!queue) return errors::fail("no image decoder pool is running");
  auto reader = lease.get_reader();
  if (!reader) {
    return fail_in("lease.get_reader()", reader.error().to_string());
  }
  std::array<std::uint8_t, 16> head{};
  std::size_t got = 0;
  // One read may return less than asked for, so this goes on until 16 bytes are in or the file
  // ends. A 10-byte file leaves `got` at 10, and only those 10 bytes, not the zero padding, are
  // used to detect the format.
  while (got < head.size()) {
    auto n = (*reader)->read(std::span(head).subspan(got));
    if (!n) {
      return fail_in("guess format from lease", n.error().to_string());
    }
    if (*n == 0) break;
    got += *n;
  }
  // Without going back to the start, read_to_end() would return the file without the bytes just
  // looked at.
  if (auto back = (*reader)->seek(blob_store::SeekOrigin::Start, 0); !back) {
    return fail_in("guess format from lease", back.error().to_string());
  }
  const auto format = codec::detect_format(std::span<const std::uint8_t>(head.data(), got));
  if (!format) return errors::fail("cannot determine image format");
  auto file = (*reader)->read_to_end();
  if (!file) return fail_in("lease.get_reader()", file.error().to_string());
  return open_frame_stream(std::make_unique<FileProducer>(std::move(*file), *format, setup),
                           std::move(queue));
}

}  // namespace gui::frame_decoder
