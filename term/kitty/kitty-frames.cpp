// Kitty queries, and the frame commands that add, edit and compose the
// frames of a stored image.

#include <fmt/format.h>

#include <algorithm>

#include "blob-store/content-id.h"
#include "logging/log.h"
#include "term/kitty/frame-draw.h"
#include "term/kitty/kitty-log.h"
#include "term/kitty/kitty-graphics.h"

namespace term {

using escape_parser::KittyFrameCompositionMode;
using escape_parser::KittyImageFrame;
using escape_parser::KittyImageFrameCompose;
using escape_parser::KittyImageTransmit;
using escape_parser::KittyImageVerbosity;

namespace {

// Used when a frame command gives no duration.
constexpr std::uint64_t kDefaultFrameMillis = 40;

// Stored next to each frame's pixels, so it has to be computed again whenever those pixels change.
cell::ImageHash hash_of(std::span<const std::uint8_t> data) { return blob_store::sha256(data); }

// Counts the pixel bytes of a still image or of all frames together; any other kind of data counts
// as 0. transmit_frame takes it before and after a change to correct the store's memory total.
std::size_t data_bytes(const cell::ImageDataType& data) {
  if (const auto* rgba = data.get_if<cell::Rgba8>()) return rgba->data.size();
  if (const auto* anim = data.get_if<cell::AnimRgba8>()) {
    std::size_t total = 0;
    for (const auto& frame : anim->frames) total += frame.size();
    return total;
  }
  return 0;
}

}  // namespace

// Answers whether the data can be loaded. The pixels are not decoded or checked against a size,
// and no image is stored. A failure goes into the answer only, not into the log.
void KittyGraphics::query(KittyContext& ctx, KittyImageTransmit transmit) {
  const auto id = transmit.image_id;
  const auto number = transmit.image_number;
  auto loaded = std::move(transmit.data).load_data(ctx.temporary_files);
  if (loaded) {
    send_response(ctx, KittyImageVerbosity::Verbose, true, id, number, "OK");
  } else {
    // The kind of failure only: the contexts hold the program's own names,
    // which could end the answer early or reach a shell as typed lines.
    send_response(ctx, KittyImageVerbosity::Verbose, false, id, number,
                  fmt::format("ERROR:{}", loaded.error().root_message()));
  }
}

// Before an image's pixels change in place, whoever shares its object for
// its original bytes (the image cache, other ids) gets an unchanged copy, so
// a later transmission of those bytes shows the original picture.
void KittyGraphics::detach_shared_image(KittyContext& ctx, std::uint32_t id,
                                        const cell::SharedImageData& image) {
  // Compares the objects, not their contents: an entry under the same key that is a different
  // object does not share these pixels and needs no copy.
  const bool cached = ctx.image_cache.get(image->content_key()) == image;
  bool other_ids = false;
  for (const auto& [other, data] : state_.id_to_data) {
    if (other != id && data == image) other_ids = true;
  }
  // With no other holder found, the pixels can change in place without the cost of a copy.
  if (!cached && !other_ids) return;
  cell::SharedImageData pristine;
  {
    // The lock covers only the copying and is released before the cache and the other ids are
    // updated.
    auto locked = image->data();
    if (const auto* rgba = locked->get_if<cell::Rgba8>()) {
      pristine = std::make_shared<cell::ImageData>(cell::ImageDataType(*rgba));
    } else if (const auto* anim = locked->get_if<cell::AnimRgba8>()) {
      pristine = std::make_shared<cell::ImageData>(cell::ImageDataType(*anim));
    } else {
      return;
    }
  }
  // The holders swap, not the edited id: it keeps the object its caller is about to change, while
  // the cache and the other ids all move to one common copy.
  if (cached) ctx.image_cache.put(image->content_key(), pristine);
  for (auto& [other, data] : state_.id_to_data) {
    if (other != id && data == image) data = pristine;
  }
}

// Decodes the transmitted pixels as a rectangle and draws them into an existing frame or a new one
// of a stored image. The lambda gathers every failure in one place to be logged; the caller gets
// success either way.
errors::Result<void> KittyGraphics::transmit_frame(KittyContext& ctx, KittyImageTransmit transmit,
                                                   const KittyImageFrame& frame,
                                                   KittyImageVerbosity verbosity) {
  auto& state = state_;
  auto outcome = [&]() -> errors::Result<void> {
    // A known number is replaced by its id before decoding, so the transmission refers to the
    // image already stored.
    if (transmit.image_number) {
      const auto mapped = state.number_to_id.find(*transmit.image_number);
      if (mapped != state.number_to_id.end()) {
        transmit.image_id = mapped->second;
        transmit.image_number.reset();
      }
    }
    auto decoded = decode_transmission(ctx, std::move(transmit));
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    const std::uint32_t id = decoded->image_id;
    const auto number = decoded->image_number;
    // Drawing needs plain RGBA bytes, so pixels that arrived in compact form are expanded first.
    if (decoded->lazy) {
      decoded->data = cell::ImageDataType::new_single_frame(
          decoded->lazy->width, decoded->lazy->height, decoded->lazy->pixels());
    }
    auto* rect_data = decoded->data.get_if<cell::Rgba8>();
    if (rect_data == nullptr) {
      return errors::failf("data isn't rgba8 {}", decoded->data.debug_string());
    }
    if (rect_data->data.size() < std::size_t{rect_data->width} * rect_data->height * 4) {
      return errors::fail("data isn't rgba8");
    }
    // A view without ownership: it points into decoded, which has to outlive the drawing below.
    const kitty::RgbaView rect{rect_data->data, rect_data->width, rect_data->height};

    const auto stored = state.id_to_data.find(id);
    if (stored == state.id_to_data.end()) {
      send_response(ctx, verbosity, false, id, number, "ENOENT");
      return errors::failf("no matching image id {} in id_to_data for image_number {}", id,
                           kitty::optional_text(number));
    }
    // This own reference keeps the image alive to the end, even if pruning drops its id from the
    // store.
    cell::SharedImageData image = stored->second;
    {
      // Checks the type in a scope of its own, so that the lock is gone when detach_shared_image
      // locks the same image.
      auto locked = image->data();
      if (!locked->get_if<cell::Rgba8>() && !locked->get_if<cell::AnimRgba8>()) {
        return errors::fail("data isn't rgba8");
      }
    }
    detach_shared_image(ctx, id, image);

    const std::uint64_t x = frame.x.value_or(0);
    const std::uint64_t y = frame.y.value_or(0);
    const auto duration =
        cell::FrameDuration::from_millis(frame.duration_ms.value_or(kDefaultFrameMillis));
    const auto mode = frame.composition_mode;
    const std::uint32_t background = frame.background_pixel.value_or(0);

    // Held in an optional so the lock can be dropped before the function ends. The reference
    // locked is dead after that reset, which is why the final byte count is taken first.
    std::optional<cell::ImageData::Locked> guard{image->data()};
    auto& locked = *guard;
    const std::size_t before = data_bytes(*locked);
    // A new frame must fit in the per-image limit before it is built.
    auto check_room = [&](std::size_t frame_bytes) -> errors::Result<void> {
      if (before + frame_bytes > kitty_limits::kMaxStoredBytes) {
        return errors::failf("the frames of image {} would take more than {} bytes", id,
                             kitty_limits::kMaxStoredBytes);
      }
      return {};
    };

    if (auto* anim = locked->get_if<cell::AnimRgba8>()) {
      const std::size_t n = anim->frames.size();
      // Frame numbers start at 1, and a missing one means append. With 3 frames, 4 or no number
      // adds a frame, 1 to 3 edit frames[r - 1], and 0 or 5 fails.
      const std::uint64_t r = frame.frame_number.value_or(static_cast<std::uint32_t>(n + 1));
      if (r == n + 1) {
        std::vector<std::uint8_t> canvas;
        // A new frame starts from the background colour or from a copy of the base frame; when a
        // base is given, the background is not used.
        if (!frame.base_frame) {
          canvas = kitty::blank_frame(anim->width, anim->height, background);
        } else if (*frame.base_frame >= 1 && *frame.base_frame <= n) {
          canvas = anim->frames[*frame.base_frame - 1];
        } else {
          return errors::failf("attempted to copy frame {} which is outside range 1-{}",
                               *frame.base_frame, n);
        }
        if (auto ok = check_room(canvas.size()); !ok) return ok;
        kitty::draw_rgba(canvas, anim->width, anim->height, rect, x, y, mode);
        // The hash has to be taken before the canvas is moved away. Hashes, frames and durations
        // share one index, so all three grow together.
        anim->hashes.push_back(hash_of(canvas));
        anim->frames.push_back(std::move(canvas));
        anim->durations.push_back(duration);
      } else if (r >= 1 && r <= n) {
        auto& target = anim->frames[r - 1];
        kitty::draw_rgba(target, anim->width, anim->height, rect, x, y, mode);
        anim->hashes[r - 1] = hash_of(target);
      } else {
        return errors::failf("attempted to edit frame {} which is outside range 1-{}", r, n);
      }
    } else {
      auto& single = *locked->get_if<cell::Rgba8>();
      if (frame.base_frame && *frame.base_frame != 1) {
        return errors::failf("attempted to copy frame {} but there is only a single frame",
                             *frame.base_frame);
      }
      // A missing number means 2, which turns the still image into an animation. Number 1 draws on
      // the existing picture, and anything else fails.
      const std::uint32_t r = frame.frame_number.value_or(2);
      if (r == 1) {
        kitty::draw_rgba(single.data, single.width, single.height, rect, x, y, mode);
        single.hash = hash_of(single.data);
      } else if (r == 2) {
        std::vector<std::uint8_t> canvas = frame.base_frame
                                               ? single.data
                                               : kitty::blank_frame(single.width, single.height,
                                                                    background);
        if (auto ok = check_room(canvas.size()); !ok) return ok;
        kitty::draw_rgba(canvas, single.width, single.height, rect, x, y, mode);
        cell::AnimRgba8 anim;
        anim.width = single.width;
        anim.height = single.height;
        // The old picture becomes frame 1 with its hash unchanged and a default duration. Both
        // hashes are read before the pixel buffers move, and single is no longer valid once the
        // assignment below replaces the data it refers to.
        anim.hashes = {single.hash, hash_of(canvas)};
        anim.durations = {cell::FrameDuration{}, duration};
        anim.frames.push_back(std::move(single.data));
        anim.frames.push_back(std::move(canvas));
        *locked = cell::ImageDataType(std::move(anim));
      } else {
        return errors::failf("attempted to edit frame {} but there is only a single frame", r);
      }
    }
    const std::size_t after = data_bytes(*locked);
    guard.reset();  // pruning locks images too
    // Adding first and capping the subtraction keeps the unsigned total from wrapping. With 1000
    // bytes used, an image growing from 400 to 800 leaves 1400.
    state.used_memory += after;
    state.used_memory -= std::min(before, state.used_memory);
    prune_images();
    ctx.image_cache.budget().touch(image);
    ctx.images.fit_images_to_budget();
    return {};
  }();
  if (!outcome) {
    logging::error(kitty::kLogTarget, "Error {} while handling KittyImage::TransmitFrame",
                   outcome.error());
  }
  return {};
}

// Copies a rectangle from one frame of a stored image onto another, or onto the same one. As in
// transmit_frame, failures are logged and the caller still gets success.
errors::Result<void> KittyGraphics::compose_frame(KittyContext& ctx,
                                                  const KittyImageFrameCompose& compose,
                                                  KittyImageVerbosity verbosity) {
  auto& state = state_;
  auto outcome = [&]() -> errors::Result<void> {
    std::uint32_t id = 0;
    // The number takes precedence over the id: an unknown number fails even if the command also
    // carries an id.
    if (compose.image_number) {
      const auto mapped = state.number_to_id.find(*compose.image_number);
      if (mapped == state.number_to_id.end()) {
        send_response(ctx, verbosity, false, compose.image_id, compose.image_number, "ENOENT");
        return errors::failf("no such image_number {}", *compose.image_number);
      }
      id = mapped->second;
    } else if (compose.image_id) {
      id = *compose.image_id;
    } else {
      send_response(ctx, verbosity, false, std::nullopt, std::nullopt, "ENOENT");
      return errors::fail("no image_id");
    }
    if (!compose.source_frame) {
      send_response(ctx, verbosity, false, compose.image_id, compose.image_number, "ENOENT");
      return errors::fail("missing source frame");
    }
    if (!compose.target_frame) {
      send_response(ctx, verbosity, false, compose.image_id, compose.image_number, "ENOENT");
      return errors::fail("missing target frame");
    }
    const std::uint32_t source = *compose.source_frame;
    const std::uint32_t target = *compose.target_frame;
    const auto stored = state.id_to_data.find(id);
    if (stored == state.id_to_data.end()) return errors::failf("invalid image id {}", id);
    cell::SharedImageData image = stored->second;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    {
      // This first lock only validates the frame numbers and reads the size. It ends before
      // detach_shared_image, which needs the lock itself.
      auto locked = image->data();
      if (const auto* rgba = locked->get_if<cell::Rgba8>()) {
        width = rgba->width;
        height = rgba->height;
        if (source != 1 || target != 1) {
          return errors::failf("src_frame={} target_frame={} but there is only a single frame",
                               source, target);
        }
      } else if (const auto* anim = locked->get_if<cell::AnimRgba8>()) {
        width = anim->width;
        height = anim->height;
        const std::size_t n = anim->frames.size();
        if (source < 1 || source > n) return errors::failf("src_frame {} is out of range", source);
        if (target < 1 || target > n) {
          return errors::failf("target_frame {} is out of range", target);
        }
      } else {
        return errors::fail("invalid image type");
      }
    }
    const std::uint32_t left = compose.src_x.value_or(0);
    const std::uint32_t top = compose.src_y.value_or(0);
    // A source that starts beyond the frame copies nothing.
    if (left >= width || top >= height) return {};
    // The sum is made in 64 bits because left + w may exceed 32, then cut to the frame. In a frame
    // 100 wide, left 30 with w 100 reaches 130 and is cut to 100, so 70 columns are copied.
    const auto right = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{left} + compose.w.value_or(width), width));
    const auto bottom = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{top} + compose.h.value_or(height), height));
    const std::size_t frame_bytes = std::size_t{width} * height * 4;

    // Runs after the command has been validated, so a rejected one makes no copy, and before the
    // lock below, under which the pixels change.
    detach_shared_image(ctx, id, image);
    auto locked = image->data();
    std::vector<std::uint8_t>* source_pixels = nullptr;
    std::vector<std::uint8_t>* target_pixels = nullptr;
    cell::ImageHash* target_hash = nullptr;
    if (auto* rgba = locked->get_if<cell::Rgba8>()) {
      // A still image has one buffer, so source and target are the same here.
      source_pixels = target_pixels = &rgba->data;
      target_hash = &rgba->hash;
    } else {
      auto& anim = *locked->get_if<cell::AnimRgba8>();
      source_pixels = &anim.frames[source - 1];
      target_pixels = &anim.frames[target - 1];
      target_hash = &anim.hashes[target - 1];
    }
    // copy_rect reads without bounds checks. This test, with right and bottom cut to the frame,
    // keeps its reads inside the buffer.
    if (source_pixels->size() < frame_bytes || target_pixels->size() < frame_bytes) {
      return errors::fail("ill formed image");
    }
    // The copy is needed because both frames may be one buffer: drawing straight from it could
    // read pixels already overwritten, and memcpy does not allow overlapping ranges.
    const auto copied = kitty::copy_rect(*source_pixels, width, left, top, right, bottom);
    const kitty::RgbaView rect{copied, right - left, bottom - top};
    kitty::draw_rgba(*target_pixels, width, height, rect, compose.x.value_or(0),
                     compose.y.value_or(0), compose.composition_mode);
    *target_hash = hash_of(*target_pixels);
    // Drawing leaves the frame sizes as they were, so used_memory needs no correction and nothing
    // is pruned.
    return {};
  }();
  if (!outcome) {
    logging::error(kitty::kLogTarget, "Error {} while handling KittyImage::ComposeFrame",
                   outcome.error());
  }
  return {};
}

}  // namespace term
