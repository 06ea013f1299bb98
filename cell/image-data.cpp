/*
 * Holds a picture either encoded or decoded, turns the first form into the second, and shares the
 * result under one fixed identity. Decoding picks a decoder by the detected format and yields a
 * still or an animation; input that cannot be decoded stays encoded. The shared record guards its
 * payload with a mutex and carries a digest and a content key beside it. A compact picture is
 * expanded when its payload is first read, while its digest waits until it is needed. That digest
 * is written once, before an atomic flag is set, so later readers take it without the mutex.
 */
#include "cell/image-data.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "blob-store/content-id.h"
#include "cell/image-codec.h"
#include "cell/log-targets.h"
#include "errors/panic.h"
#include "logging/log.h"

namespace cell {
namespace {

ImageHash sha256_of(std::span<const std::uint8_t> data) { return blob_store::sha256(data); }

std::string dimension_error_text(std::uint32_t width, std::uint32_t height, std::size_t len) {
  return fmt::format("invalid dimensions {}x{} for pixel data of length {}", width, height, len);
}

// Takes over the decoded frames without copying their pixels. The result keeps durations, hashes
// and frames as parallel lists: entry i of each belongs to frame i. An empty frame list becomes
// the placeholder picture, so an animation built here has at least one frame.
ImageDataType from_frames(image_codec::Frames frames) {
  if (frames.frames.empty()) {
    logging::error(kImageLogTarget, "decoded image has 0 frames, using placeholder");
    return ImageDataType::placeholder();
  }
  AnimRgba8 anim;
  anim.width = frames.width;
  anim.height = frames.height;
  for (image_codec::Frame& frame : frames.frames) {
    anim.durations.push_back(frame.delay);
    // The hash must be taken before the next line moves the pixels out of the frame.
    anim.hashes.push_back(sha256_of(frame.rgba));
    anim.frames.push_back(std::move(frame.rgba));
  }
  return anim;
}

std::string bytes_list(const ImageHash& hash) {
  std::string out = "[";
  for (std::size_t i = 0; i < hash.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("{}", hash[i]);
  }
  return out + "]";
}

// Called only when a decoder stopped at a limit. Failures of the PNG, WebP and still decoders for
// other reasons return the encoded data without a log line.
void warn_limit(const image_codec::DecodeError& error) {
  logging::warn(kImageLogTarget, "image not decoded: {}", error.message);
}

}  // namespace

ImageDataType ImageDataType::new_single_frame(std::uint32_t width, std::uint32_t height,
                                              std::vector<std::uint8_t> data) {
  auto made = try_new_single_frame(width, height, std::move(data));
  if (!made) {
    errors::panic_with(made.error().to_string());
  }
  return std::move(*made);
}

errors::Result<ImageDataType> ImageDataType::try_new_single_frame(std::uint32_t width,
                                                                  std::uint32_t height,
                                                                  std::vector<std::uint8_t> data) {
  // The product is taken in 128 bits because it can exceed 64. In 32 bits, 65536x65536x4 would
  // wrap to 0 and an empty vector would pass as a valid picture.
  if (static_cast<unsigned __int128>(width) * height * 4 != data.size()) {
    return errors::fail(dimension_error_text(width, height, data.size()));
  }
  Rgba8 rgba;
  // Hashing comes before the move, while the vector still holds the pixels.
  rgba.hash = sha256_of(data);
  rgba.data = std::move(data);
  rgba.width = width;
  rgba.height = height;
  return ImageDataType(std::move(rgba));
}

ImageDataType ImageDataType::placeholder() {
  std::vector<std::uint8_t> pixels(8 * 8 * 4, 0);
  // Starts at byte 3 and steps by 4, touching only the alpha byte of each pixel: 64 writes in 256
  // bytes, with the colour bytes left at 0.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return new_single_frame(8, 8, std::move(pixels));
}

// Hashes the bytes of a file but reuses what the other still forms carry: the content id of a
// blob, so its data is not loaded, and the stored field of an Rgba8. That field is trusted to be
// set, which is why ImageData::compute_hash_locked prefers the compact picture while it has one.
// An animation is digested over its frames first, then its durations.
ImageHash ImageDataType::compute_hash() const {
  if (const auto* file = get_if<EncodedFile>()) return sha256_of(file->data);
  if (const auto* blob = get_if<EncodedBlob>()) return blob->lease.content_id().bytes;
  if (const auto* rgba = get_if<Rgba8>()) return rgba->hash;
  const auto& anim = std::get<AnimRgba8>(value_);
  blob_store::Sha256 hasher;
  for (const auto& frame : anim.frames) hasher.update(frame);
  for (const FrameDuration& d : anim.durations) {
    const float secs = d.as_secs_f32();
    std::uint32_t bits;
    std::memcpy(&bits, &secs, sizeof bits);
    // The float's bits are fed lowest byte first whatever the host's byte order, so equal
    // animations get equal digests on different machines. A duration of 0.5 s has the bits
    // 0x3F000000 and adds the bytes 00 00 00 3F.
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                static_cast<std::uint8_t>(bits >> 16),
                                static_cast<std::uint8_t>(bits >> 24)};
    hasher.update(le);
  }
  return hasher.finish();
}

ImageDataType ImageDataType::decode() && {
  auto* file = get_if<EncodedFile>();
  if (file == nullptr) return std::move(*this);
  // A view into this object's own bytes, so it must not be used once *this has been moved from;
  // each path below moves only as it returns.
  const std::span<const std::uint8_t> data = file->data;
  const image_codec::Limits limits{kMaxDecodedFrames, kMaxDecodedBytes};
  auto format = image_codec::detect_format(data);
  if (!format) {
    logging::warn(kImageLogTarget, "Unable to decode raw image data: {}",
                  image_codec::kUnknownFormatText);
    return std::move(*this);
  }

  // Each case either returns or breaks, and a break leads to the still decoder below. Hitting a
  // limit never breaks: an oversized animation stays encoded and is not shown as its first frame.
  switch (*format) {
    case image_codec::Format::Png: {
      auto animated = image_codec::png_is_animated(data);
      if (!animated) return std::move(*this);
      if (*animated) {
        auto frames = image_codec::decode_apng(data, limits);
        if (!frames) {
          if (frames.error().limit_exceeded) warn_limit(frames.error());
          return std::move(*this);
        }
        return from_frames(std::move(*frames));
      }
      break;
    }
    case image_codec::Format::Gif: {
      auto frames = image_codec::decode_gif_frames(data, limits);
      if (frames) return from_frames(std::move(*frames));
      // Only failures other than a limit fall through to the still decoder, which may yet get one
      // picture out of a damaged animation.
      if (frames.error().limit_exceeded) {
        warn_limit(frames.error());
        return std::move(*this);
      }
      logging::error(kImageLogTarget, "Unable to parse animated gif: {}, trying as single frame",
                     frames.error().message);
      break;
    }
    case image_codec::Format::WebP: {
      auto frames = image_codec::decode_webp_frames(data, limits);
      if (!frames) {
        if (frames.error().limit_exceeded) warn_limit(frames.error());
        return std::move(*this);
      }
      return from_frames(std::move(*frames));
    }
    case image_codec::Format::Jpeg:
    case image_codec::Format::Tiff:
    case image_codec::Format::OpenExr:
    case image_codec::Format::Bmp:
    case image_codec::Format::Ico:
    case image_codec::Format::Tga:
    case image_codec::Format::Pnm:
    case image_codec::Format::Hdr:
    case image_codec::Format::Qoi: break;
  }
  // A plain PNG, a still format, or a GIF whose frames failed: one still image.
  auto image = image_codec::decode_still(data, limits);
  if (!image) {
    if (image.error().limit_exceeded) warn_limit(image.error());
    return std::move(*this);
  }
  return new_single_frame(image->width, image->height, std::move(image->rgba));
}

// Decoded forms answer from their fields. For a blob the stored bytes are fetched first, and a
// storage failure is returned with its BlobError attached, while a decoder failure leaves that
// member empty. Callers can tell the two apart by it.
std::expected<std::pair<std::uint32_t, std::uint32_t>, ImageError> ImageDataType::dimensions()
    const {
  auto from_bytes = [](std::span<const std::uint8_t> data)
      -> std::expected<std::pair<std::uint32_t, std::uint32_t>, ImageError> {
    auto dims = image_codec::read_dimensions(data);
    if (!dims) return std::unexpected(ImageError{dims.error().message, std::nullopt});
    return std::pair{dims->width, dims->height};
  };
  if (const auto* file = get_if<EncodedFile>()) return from_bytes(file->data);
  if (const auto* blob = get_if<EncodedBlob>()) {
    auto data = blob->lease.get_data();
    if (!data) return std::unexpected(ImageError{data.error().to_string(), data.error()});
    return from_bytes(*data);
  }
  if (const auto* rgba = get_if<Rgba8>()) return std::pair{rgba->width, rgba->height};
  const auto& anim = std::get<AnimRgba8>(value_);
  return std::pair{anim.width, anim.height};
}

// The variant changes only after the store has succeeded. When the storage was not initialised the
// file comes back with its bytes, and that counts as success; any other storage error is returned
// to the caller.
std::expected<ImageDataType, blob_store::BlobError> ImageDataType::move_to_blob_storage() && {
  auto* file = get_if<EncodedFile>();
  if (file == nullptr) return std::move(*this);
  auto lease = blob_store::BlobManager::store(file->data);
  if (!lease) {
    if (lease.error().kind() == blob_store::BlobError::Kind::StorageNotInit) return std::move(*this);
    return std::unexpected(lease.error());
  }
  return ImageDataType(EncodedBlob{std::move(*lease)});
}

// Rescales the durations in place, so calls add up: speed 2 turns 100 ms into 50 ms, and a second
// call with 2 makes it 25 ms. The frame hashes cover pixels only and stay valid, but compute_hash
// and content_key include the timing and give different results afterwards.
void ImageDataType::apply_speed(float speed) {
  auto* anim = get_if<AnimRgba8>();
  // A speed that is not a positive finite number leaves the timing alone.
  if (anim == nullptr || !(speed > 0.0f) || !std::isfinite(speed)) return;
  const double factor = static_cast<double>(1.0f / speed);
  for (FrameDuration& d : anim->durations) d = FrameDuration::from_secs_f64(d.as_secs_f64() * factor);
}

std::string ImageDataType::debug_string() const {
  if (const auto* file = get_if<EncodedFile>()) {
    return fmt::format("EncodedFile {{ data_of_len: {} }}", file->data.size());
  }
  if (const auto* blob = get_if<EncodedBlob>()) return blob->lease.debug_string();
  if (const auto* rgba = get_if<Rgba8>()) {
    return fmt::format("Rgba8 {{ data_of_len: {}, width: {}, height: {}, hash: {} }}",
                       rgba->data.size(), rgba->width, rgba->height, bytes_list(rgba->hash));
  }
  const auto& anim = std::get<AnimRgba8>(value_);
  std::string durations, hashes;
  for (std::size_t i = 0; i < anim.durations.size(); ++i) {
    durations += (i > 0 ? ", " : "") + anim.durations[i].debug_string();
  }
  for (std::size_t i = 0; i < anim.hashes.size(); ++i) {
    hashes += (i > 0 ? ", " : "") + bytes_list(anim.hashes[i]);
  }
  return fmt::format(
      "AnimRgba8 {{ frames_of_len: {}, width: {}, height: {}, durations: [{}], hashes: [{}] }}",
      anim.frames.size(), anim.width, anim.height, durations, hashes);
}

// Mixes the variant index and the size into the key, so a 2x8 and a 4x4 picture with the same 64
// bytes are keyed with different inputs. Unlike compute_hash, it reads the pixels of an Rgba8 and
// not its hash field, so it does not depend on that field being set.
ImageHash ImageDataType::content_key() const {
  const auto kind = static_cast<std::uint8_t>(index());
  if (const auto* file = get_if<EncodedFile>()) return content_key_of_bytes(file->data, kind, 0, 0);
  if (const auto* blob = get_if<EncodedBlob>()) {
    return content_key_of_bytes(blob->lease.content_id().bytes, kind, 0, 0);
  }
  if (const auto* rgba = get_if<Rgba8>()) {
    return content_key_of_bytes(rgba->data, kind, rgba->width, rgba->height);
  }
  // Frames are keyed by their own hashes, already computed.
  const auto& anim = std::get<AnimRgba8>(value_);
  std::vector<std::uint8_t> joined;
  for (const ImageHash& h : anim.hashes) joined.insert(joined.end(), h.begin(), h.end());
  for (const FrameDuration& d : anim.durations) {
    // Both parts are widened to 64 bits, giving 16 bytes with no padding between them. They are
    // copied in the host's byte order.
    const std::uint64_t parts[2] = {d.secs, d.nanos};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(parts);
    joined.insert(joined.end(), bytes, bytes + sizeof parts);
  }
  return content_key_of_bytes(joined, kind, anim.width, anim.height);
}

namespace {

// The index check comes first, so the pointers taken from b below cannot be null. The hash fields
// of pictures and frames are left out of the comparison, since an Rgba8 made whole by
// ImageData::pixels may not have its hash yet.
bool same_payload(const ImageDataType& a, const ImageDataType& b) {
  if (a.index() != b.index()) return false;
  if (const auto* file = a.get_if<EncodedFile>()) return file->data == b.get_if<EncodedFile>()->data;
  if (const auto* blob = a.get_if<EncodedBlob>()) {
    return blob->lease.content_id() == b.get_if<EncodedBlob>()->lease.content_id();
  }
  if (const auto* rgba = a.get_if<Rgba8>()) {
    const auto* other = b.get_if<Rgba8>();
    return rgba->width == other->width && rgba->height == other->height && rgba->data == other->data;
  }
  const auto& x = *a.get_if<AnimRgba8>();
  const auto& y = *b.get_if<AnimRgba8>();
  return x.width == y.width && x.height == y.height && x.durations == y.durations &&
         x.frames == y.frames;
}

// A compact picture evicted before anyone asked for its identity keeps its
// rows for that; larger ones are digested at eviction instead.
constexpr std::size_t kKeptHeadBytes = std::size_t{4} << 20;

}  // namespace

// data_ is declared before hash_ and key_ and so is initialised first; both are computed from the
// member, not from the parameter that was moved from. Reordering the fields would break this.
ImageData::ImageData(ImageDataType data)
    : data_(std::move(data)), hash_(data_.compute_hash()), key_(data_.content_key()) {
  hash_known_.store(true, std::memory_order_release);
}

// Computes only the content key. Marking the hash as known means compute_hash_locked will never
// replace the given value.
ImageData::ImageData(ImageDataType data, const ImageHash& hash)
    : data_(std::move(data)), hash_(hash), key_(data_.content_key()) {
  hash_known_.store(true, std::memory_order_release);
}

// The key is taken while pixels still holds the picture; the move into lazy_ follows in the body.
// From here on, lazy_ has a value for as long as whole_ is false or the digest is unknown.
ImageData::ImageData(LazyRgba8 pixels)
    : data_(Rgba8{}), whole_(false), key_(pixels.content_key()) {
  lazy_ = std::move(pixels);
}

// The caller holds mutex_. The compact picture comes first as the source, because after pixels()
// the hash field in data_ is unset, and after evict() data_ is empty. The release store follows
// the write of hash_, so a thread that sees the flag also sees the complete digest.
void ImageData::compute_hash_locked() const {
  if (hash_known_.load(std::memory_order_acquire)) return;
  hash_ = lazy_ ? lazy_->sha256() : data_.compute_hash();
  hash_known_.store(true, std::memory_order_release);
}

// The caller holds mutex_. Expands the compact picture into data_ once. If the digest is not known
// yet, lazy_ is kept beside the full pixels as its source and hash_field_unset_ records the debt,
// which data() settles.
void ImageData::make_whole_locked() {
  if (whole_) return;
  Rgba8 rgba;
  rgba.width = lazy_->width;
  rgba.height = lazy_->height;
  rgba.data = lazy_->pixels();
  hash_field_unset_ = !hash_known_.load(std::memory_order_acquire);
  if (!hash_field_unset_) rgba.hash = hash_;
  data_ = std::move(rgba);
  whole_ = true;
  if (!hash_field_unset_) lazy_.reset();
}

// The lock moves into the returned guard. The mutex is not recursive, so a thread must drop the
// guard before it calls another method of this object that locks.
ImageData::Locked ImageData::data() {
  std::unique_lock lock(mutex_);
  make_whole_locked();
  if (hash_field_unset_) {
    compute_hash_locked();
    // The payload may hold another variant by now if a holder of the pixels() guard assigned one;
    // then there is no field to fill.
    if (auto* rgba = data_.get_if<Rgba8>()) rgba->hash = hash_;
    hash_field_unset_ = false;
    lazy_.reset();
  }
  return Locked(std::move(lock), data_);
}

ImageData::Locked ImageData::pixels() {
  std::unique_lock lock(mutex_);
  make_whole_locked();
  return Locked(std::move(lock), data_);
}

// Once the flag is set no lock is taken. Otherwise compute_hash_locked checks the flag again under
// the mutex, so two threads arriving together compute one digest. The reference stays valid after
// unlocking because hash_ is not written again.
const ImageHash& ImageData::hash() const {
  if (hash_known_.load(std::memory_order_acquire)) return hash_;
  std::lock_guard lock(mutex_);
  compute_hash_locked();
  return hash_;
}

// While the picture is compact, only an Rgba8 of the same size can match, and it is compared
// without expanding. After evict() the payload is an empty 0x0 picture, so the original pixels no
// longer match.
bool ImageData::same_content(const ImageDataType& other) {
  std::lock_guard lock(mutex_);
  if (!whole_) {
    const auto* rgba = other.get_if<Rgba8>();
    return rgba != nullptr && rgba->width == lazy_->width && rgba->height == lazy_->height &&
           lazy_->same_pixels(rgba->data);
  }
  return same_payload(data_, other);
}

bool ImageData::same_content(const LazyRgba8& other) {
  std::lock_guard lock(mutex_);
  if (!whole_) return *lazy_ == other;
  const auto* rgba = data_.get_if<Rgba8>();
  return rgba != nullptr && rgba->width == other.width && rgba->height == other.height &&
         other.same_pixels(rgba->data);
}

// Takes no mutex: key_ does not change after construction, and hash_ is read only when its flag is
// set. The answer for two pictures with different keys can turn from false to true once both
// digests have been computed.
bool operator==(const ImageData& a, const ImageData& b) {
  if (&a == &b || a.key_ == b.key_) return true;
  const bool known = a.hash_known_.load(std::memory_order_acquire) &&
                     b.hash_known_.load(std::memory_order_acquire);
  return known && a.hash_ == b.hash_;
}

std::expected<std::pair<std::uint32_t, std::uint32_t>, ImageError> ImageData::dimensions() {
  std::lock_guard lock(mutex_);
  if (!whole_) return std::pair{lazy_->width, lazy_->height};
  return data_.dimensions();
}

// The digest must be settled before the pixels go. A compact picture whose head.size() is above
// 4194304 is digested here and then dropped; a smaller one stays in lazy_ so that hash() can still
// compute it. whole_ becomes true, so later reads see the empty payload and do not expand lazy_
// again.
void ImageData::evict() {
  std::lock_guard lock(mutex_);
  if (lazy_ && !hash_known_.load(std::memory_order_acquire) && lazy_->head.size() > kKeptHeadBytes) {
    compute_hash_locked();
  }
  if (hash_known_.load(std::memory_order_acquire)) lazy_.reset();
  data_ = ImageDataType(Rgba8{});
  whole_ = true;
  hash_field_unset_ = false;
}

// The animation figure assumes frames of equal size: 10 frames of 100x100 give 10 * 40000 = 400000
// bytes. An animation without frames gives 0 and front() is not called.
std::size_t ImageData::byte_len() {
  std::lock_guard lock(mutex_);
  if (!whole_) return lazy_->byte_len();
  if (const auto* file = data_.get_if<EncodedFile>()) return file->data.size();
  if (data_.get_if<EncodedBlob>() != nullptr) return 0;
  if (const auto* rgba = data_.get_if<Rgba8>()) return rgba->data.size();
  const auto& anim = std::get<AnimRgba8>(data_.value());
  return anim.frames.empty() ? 0 : anim.frames.size() * anim.frames.front().size();
}

// Forces the digest, so printing a compact picture for the first time costs a full hash. The
// compact form is printed in the layout of an Rgba8 without being expanded.
std::string ImageData::debug_string() {
  std::lock_guard lock(mutex_);
  compute_hash_locked();
  std::string hash;
  for (std::uint8_t b : hash_) hash += fmt::format("{:x}", b);
  const std::string payload =
      whole_ ? data_.debug_string()
             : fmt::format("Rgba8 {{ data_of_len: {}, width: {}, height: {}, hash: {} }}",
                           lazy_->byte_len(), lazy_->width, lazy_->height, bytes_list(hash_));
  return fmt::format("ImageData {{ data: {}, hash: {} }}", payload, hash);
}

}  // namespace cell
