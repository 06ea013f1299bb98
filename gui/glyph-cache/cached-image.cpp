// The glyph cache's image lookup: one decoded image per picture in the LFU
// image cache, the frame due now chosen by the wall clock, and each distinct
// frame placed once in the atlas under its content hash (a still whose
// digest nobody asked for yet under the image's content key).

#include <atomic>

#include <fmt/format.h>

#include "gui/glyph-cache/glyph-cache.h"
#include "gui/glyph-cache/log-targets.h"
#include "gui/image-cache/decoded-image.h"
#include "gui/image-cache/frame-bitmap.h"
#include "logging/log.h"

namespace gui::glyph_cache {
namespace {

using image_cache::Clock;
using image_cache::DecodedFrame;
using image_cache::Finished;
using image_cache::Receiving;
using window::bitmaps::Atlas;
using window::bitmaps::Sprite;

constexpr std::chrono::milliseconds kFirstFrameWait{125};
// A day: how long the only frame of a decoder that ended stays.
constexpr std::chrono::seconds kOneDay{86400};
// Images larger than this are placed shrunk by a whole factor, so that a
// huge picture cannot claim an atlas the size of its pixels.
constexpr std::size_t kMaxImageSpriteSide = 2048;

// The first failure in the process is logged as an error and later ones at debug level, so a
// broken image that is repainted many times does not flood the log. The atomic exchange returns
// the old value, so exactly one caller sees false.
void log_frame_data_error(const std::string& text) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) {
    logging::error(kGlyphCacheTarget, "{}", text);
  } else {
    logging::debug(kGlyphCacheTarget, "{}", text);
  }
}

// Seconds are capped before the conversion because nanoseconds are held in a signed 64-bit count:
// 9,000,000,000 s is 9.0e18 ns, just below the limit of about 9.22e18.
std::chrono::nanoseconds to_nanos(const cell::FrameDuration& d) {
  constexpr std::uint64_t kMaxSecs = 9'000'000'000ULL;
  return std::chrono::seconds(static_cast<std::int64_t>(std::min(d.secs, kMaxSecs))) +
         std::chrono::nanoseconds(d.nanos);
}

// Rounds the longer side up to whole multiples of the limit. A side of 2048 needs 1 and leaves the
// caller's scale alone, even when it is empty; 2049 needs 2; 5000 needs 3, which replaces a
// requested 2 but yields to a requested 4.
std::optional<std::size_t> scale_for(std::size_t w, std::size_t h, std::optional<std::size_t> scale) {
  const std::size_t side = std::max(w, h);
  const std::size_t needed = (side + kMaxImageSpriteSide - 1) / kMaxImageSpriteSide;
  if (needed <= 1) return scale;
  return std::max(scale.value_or(1), needed);
}

// Every image frame reaches the atlas through here. It does not touch the frame map: the caller
// adds the sprite under its key after success.
render::RenderResult<Sprite> place(Atlas& atlas, std::span<const std::uint8_t> rgba, std::uint32_t w,
                                   std::uint32_t h, std::optional<std::size_t> padding,
                                   std::optional<std::size_t> scale) {
  const window::bitmaps::Image bitmap = image_cache::premultiplied_bitmap(rgba, w, h);
  auto sprite = atlas.allocate_with_padding(bitmap, padding, scale_for(w, h, scale));
  if (!sprite) return std::unexpected(render::RenderError(sprite.error()).add_context("atlas.allocate_with_padding"));
  return *sprite;
}

// The frame of `decoded` due now and its sprite; holds the image's lock
// throughout.
render::RenderResult<CachedImage> cached_image_impl(
    std::unordered_map<ImageHash, Sprite, ImageHashHash>& frame_sprites, Atlas& atlas,
    DecodedImage& decoded, std::optional<std::size_t> padding, std::optional<std::size_t> scale,
    std::chrono::milliseconds min_frame_duration,
    std::optional<Clock::time_point> wait_until) {
  // Pixels only: drawing a picture made whole here costs no digest.
  auto locked = decoded.image->pixels();
  cell::ImageDataType& data = *locked;

  if (const auto* still = data.get_if<cell::Rgba8>()) {
    // A still whose digest is not known yet goes under the image's content key.
    const ImageHash key = still->hash == ImageHash{} ? decoded.image->content_key() : still->hash;
    if (auto it = frame_sprites.find(key); it != frame_sprites.end()) {
      return CachedImage{it->second, std::nullopt, true};
    }
    auto sprite = place(atlas, still->data, still->width, still->height, padding, scale);
    if (!sprite) return std::unexpected(std::move(sprite.error()));
    frame_sprites.emplace(key, *sprite);
    return CachedImage{*sprite, std::nullopt, true};
  }

  if (const auto* anim = data.get_if<cell::AnimRgba8>()) {
    const std::size_t count = anim->frames.size();
    // Frames, hashes and durations are parallel lists read with one index below, so their lengths
    // must agree. The zero check also protects the `count - 1` that follows.
    if (count == 0 || anim->hashes.size() != count || anim->durations.size() != count) {
      return std::unexpected(render::RenderError(errors::Error("animated image without frames")));
    }
    const auto shown_for = [&](std::size_t i) {
      return std::max<Clock::duration>(to_nanos(anim->durations[i]), min_frame_duration);
    };
    std::optional<Clock::time_point> next_due;
    // The stored index is brought back into range before it is used on the lists.
    decoded.current_frame = std::min(decoded.current_frame, count - 1);
    if (count >= 2) {
      const auto now = Clock::now();
      auto due = decoded.frame_start + shown_for(decoded.current_frame);
      if (now >= due) {
        // One call moves on by at most one frame, however late the paint is, and the new frame's
        // time runs from now. With 100 ms frames and a paint 350 ms late, the next frame is shown
        // for its full 100 ms instead of three being skipped.
        ++decoded.current_frame;
        if (decoded.current_frame >= count) {
          // A first frame of less than one millisecond is left out of the loop. With three frames,
          // index 2 steps to 3 and wraps to 1 in that case, otherwise to 0. cached_image picks the
          // starting index by the same test.
          decoded.current_frame = anim->durations[0].as_millis_saturating() == 0 ? 1 : 0;
        }
        decoded.frame_start = now;
        due = now + shown_for(decoded.current_frame);
      }
      next_due = due;
    }
    const std::size_t i = decoded.current_frame;
    if (auto it = frame_sprites.find(anim->hashes[i]); it != frame_sprites.end()) {
      return CachedImage{it->second, next_due, true};
    }
    auto sprite = place(atlas, anim->frames[i], anim->width, anim->height, padding, scale);
    if (!sprite) return std::unexpected(std::move(sprite.error()));
    frame_sprites.emplace(anim->hashes[i], *sprite);
    return CachedImage{*sprite, decoded.frame_start + shown_for(i), true};
  }

  // An encoded file: frames come from the decoder.
  if (!decoded.decoding) {
    return std::unexpected(render::RenderError(errors::Error("expected the image to have frames")));
  }
  image_cache::FrameDecoder& dec = *decoded.decoding;
  const auto shown_for = [&](const DecodedFrame& f) {
    return std::max<Clock::duration>(f.duration, min_frame_duration);
  };
  // Stores the current frame, whatever it shows, as the only one. The list is then no longer
  // empty, so later calls skip the first-frame wait, and the long duration keeps the window from
  // repainting for it. `loaded` is left as it was.
  const auto decoder_ended_without_frames = [&] {
    logging::warn(kGlyphCacheTarget, "image decoder thread terminated");
    dec.current.duration = kOneDay;
    dec.frames.push_back(dec.current);
  };

  // 1. The first frame: waited for within the paint's shared wait.
  if (dec.frames.empty()) {
    if (auto* receiving = std::get_if<Receiving>(&dec.source)) {
      const auto now = Clock::now();
      // Blocking is allowed only until `poll` after the image's start, and no later than the
      // deadline shared by the paint. With a start at 0 ms, a poll of 125 ms, a shared deadline at
      // 100 ms and now at 40 ms, the wait is 60 ms; a second image reached at 100 ms gets a zero
      // timeout. Past the image's own limit this step is skipped and the non-blocking receive
      // below takes over.
      const auto poll = std::max<Clock::duration>(min_frame_duration, kFirstFrameWait);
      auto until = decoded.frame_start + poll;
      if (wait_until && *wait_until < until) until = *wait_until;
      if (now <= decoded.frame_start + poll) {
        auto got = receiving->receiver.recv_timeout(until > now ? until - now : Clock::duration(0));
        if (auto* frame = std::get_if<DecodedFrame>(&got)) {
          // The list keeps a copy for replaying the loop once the decoder has ended; `current`
          // takes the original.
          dec.frames.push_back(*frame);
          dec.current = std::move(*frame);
          dec.loaded = true;
        } else if (std::holds_alternative<frame_decoder::Closed>(got)) {
          // Assigning the source destroys the Receiving it held, so `receiving` must not be used
          // after this line.
          dec.source = Finished{0};
          decoder_ended_without_frames();
        }
      }
    }
  }

  // 2-3. The frame due now.
  const auto now = Clock::now();
  auto due = decoded.frame_start + shown_for(dec.current);
  if (now >= due) {
    bool advance = false;
    if (auto* finished = std::get_if<Finished>(&dec.source)) {
      // All frames are in the list now and the index runs round it: with three frames, 2 is
      // followed by 0. The empty test avoids a remainder by zero.
      finished->index = dec.frames.empty() ? 0 : (finished->index + 1) % dec.frames.size();
      if (!dec.frames.empty()) dec.current = dec.frames[finished->index];
      advance = true;
    } else {
      auto& receiving = std::get<Receiving>(dec.source);
      // This receive does not block, so a slow decoder cannot hold up a paint that already has
      // something to show.
      auto got = receiving.receiver.try_recv();
      if (auto* frame = std::get_if<DecodedFrame>(&got)) {
        dec.frames.push_back(*frame);
        dec.current = std::move(*frame);
        dec.loaded = true;
        advance = true;
      } else if (std::holds_alternative<frame_decoder::Closed>(got)) {
        dec.source = Finished{0};
        // A single frame means a still picture. Its duration is changed in the list as well as in
        // `current`, because the replay branch copies `current` back from the list.
        if (dec.frames.size() == 1) {
          dec.frames[0].duration = kOneDay;
          dec.current.duration = kOneDay;
          advance = true;
        } else if (dec.frames.empty()) {
          decoder_ended_without_frames();
        } else {
          // The end of the stream is also the end of the first pass: the loop restarts at frame 0,
          // matching the index 0 given to Finished.
          dec.current = dec.frames[0];
          advance = true;
        }
      }
      // Nothing waiting: the due time stays in the past, so the window paints
      // again at once and polls until the decoder delivers.
    }
    if (advance) {
      // For encoded images this is only a running count; the frame shown comes from `dec.current`,
      // not from this number.
      ++decoded.current_frame;
      decoded.frame_start = now;
      due = now + shown_for(dec.current);
    }
  }

  // 4-6. The frame's sprite.
  const ImageHash key = dec.current.lease.content_id().bytes;
  if (auto it = frame_sprites.find(key); it != frame_sprites.end()) {
    return CachedImage{it->second, due, dec.loaded};
  }
  // Widening the first factor makes the whole product std::size_t. On a 64-bit platform 40000 x
  // 40000 x 4 gives 6,400,000,000, which would not fit in 32 bits.
  const std::size_t expected = std::size_t{dec.current.width} * dec.current.height * 4;
  std::vector<std::uint8_t> bytes;
  // Unreadable data or data of the wrong size becomes a fully transparent frame of the right size,
  // so the buffer matches the width and height handed to `place`. That sprite is stored under the
  // frame's key like any other, so the read is not repeated while the entry exists.
  if (auto read = dec.current.lease.get_data(); !read) {
    log_frame_data_error("frame data error: " + read.error().to_string());
    bytes.assign(expected, 0);
  } else if (read->size() != expected) {
    log_frame_data_error(fmt::format("frame data is corrupted: expected size {} but have {}", expected,
                                     read->size()));
    bytes.assign(expected, 0);
  } else {
    bytes = std::move(*read);
  }
  auto sprite = place(atlas, bytes, dec.current.width, dec.current.height, padding, scale);
  if (!sprite) return std::unexpected(std::move(sprite.error()));
  frame_sprites.emplace(key, *sprite);
  return CachedImage{*sprite, decoded.frame_start + shown_for(dec.current), dec.loaded};
}

}  // namespace

// Sets one deadline for the whole paint, so ten images without a first frame do not wait ten times
// over. Until the first call there is no shared deadline and each image is bound by its own limit
// alone.
void GlyphCache::begin_paint(Clock::time_point now) {
  first_frame_wait_until_ = now + std::max<Clock::duration>(min_frame_duration_, kFirstFrameWait);
}

render::RenderResult<CachedImage> GlyphCache::cached_image(const cell::SharedImageData& image,
                                                           std::optional<std::size_t> padding,
                                                           std::optional<std::size_t> scale) {
  // The content key, known from the start: the digest may not be yet.
  const ImageHash key = image->content_key();
  // A hit keeps its place in the animation, since the frame index and start time live in the
  // DecodedImage.
  if (std::shared_ptr<DecodedImage>* hit = image_cache_->get(key)) {
    return cached_image_impl(frame_sprites_, atlas_, **hit, padding, scale, min_frame_duration_,
                             first_frame_wait_until_);
  }

  DecodedImage made;
  {
    // The lock is confined to this block because cached_image_impl takes the image's pixels again
    // for itself.
    auto locked = image->pixels();
    cell::ImageDataType& data = *locked;
    if (auto* file = data.get_if<cell::EncodedFile>()) {
      auto lease = blob_store::BlobManager::store(file->data);
      if (lease) {
        made = DecodedImage::start_decoding(image, *lease, decoder_setup_);
      } else {
        logging::error(kGlyphCacheTarget, "Unable to move file data to blob manager: {}",
                       lease.error().to_string());
        // The placeholder is cached like any decoded image once its sprite is placed, so the store
        // is not tried again on each paint.
        made = DecodedImage::placeholder();
      }
    } else if (auto* blob = data.get_if<cell::EncodedBlob>()) {
      made = DecodedImage::start_decoding(image, blob->lease, decoder_setup_);
    } else {
      // Pixels already in memory need no decoder; the animation clock starts now.
      made = DecodedImage{image, Clock::now(), 0, std::nullopt};
      if (auto* anim = data.get_if<cell::AnimRgba8>();
          anim && anim->durations.size() > 1 && anim->durations[0].as_millis_saturating() == 0) {
        made.current_frame = 1;
      }
    }
  }
  auto decoded = std::make_shared<DecodedImage>(std::move(made));
  // The image enters the cache only after its first sprite exists.
  auto result = cached_image_impl(frame_sprites_, atlas_, *decoded, padding, scale, min_frame_duration_,
                                  first_frame_wait_until_);
  if (!result) return result;
  image_cache_->put(key, std::move(decoded));
  return result;
}

}  // namespace gui::glyph_cache
