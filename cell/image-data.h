#pragma once

// Pictures attached to cells: a payload that is still encoded (in memory or
// in the blob storage) or decoded into 8-bit RGBA frames, with a SHA-256
// identity under which the terminal, the renderer and the protocol find it.

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "blob-store/blob-error.h"
#include "blob-store/blob-lease.h"
#include "cell/frame-duration.h"
#include "cell/lazy-rgba8.h"
#include "errors/error.h"

namespace cell {

// The failure of reading an image: the decoder's or the blob storage's.
struct ImageError {
  std::string message;
  std::optional<blob_store::BlobError> blob;  // set when the storage failed

  std::string to_string() const { return blob ? blob->to_string() : message; }
};

struct EncodedFile {
  std::vector<std::uint8_t> data;
};

struct EncodedBlob {
  blob_store::BlobLease lease;
};

struct Rgba8 {
  std::vector<std::uint8_t> data;  // R, G, B, A per pixel, rows top to bottom
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ImageHash hash{};  // SHA-256 of data
};

struct AnimRgba8 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<FrameDuration> durations;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<ImageHash> hashes;  // per frame
};

class ImageDataType {
 public:
  using Variant = std::variant<EncodedFile, EncodedBlob, Rgba8, AnimRgba8>;

  ImageDataType(EncodedFile v) : value_(std::move(v)) {}
  ImageDataType(EncodedBlob v) : value_(std::move(v)) {}
  ImageDataType(Rgba8 v) : value_(std::move(v)) {}
  ImageDataType(AnimRgba8 v) : value_(std::move(v)) {}

  static ImageDataType encoded_file(std::vector<std::uint8_t> data) {
    return EncodedFile{std::move(data)};
  }
  // Raw pixels; the length must be width * height * 4 (a caller's error
  // otherwise, which ends the process with
  // "invalid dimensions {}x{} for pixel data of length {}").
  static ImageDataType new_single_frame(std::uint32_t width, std::uint32_t height,
                                        std::vector<std::uint8_t> data);
  // The same, reporting a length mismatch as an error value.
  static errors::Result<ImageDataType> try_new_single_frame(std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::vector<std::uint8_t> data);
  // 8x8 opaque black.
  static ImageDataType placeholder();

  const Variant& value() const { return value_; }
  Variant& value() { return value_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&value_);
  }
  // 0 EncodedFile, 1 EncodedBlob, 2 Rgba8, 3 AnimRgba8 (the protocol's index).
  std::size_t index() const { return value_.index(); }

  ImageHash compute_hash() const;
  // The content key (lazy-rgba8.h), one pass at memory speed.
  ImageHash content_key() const;
  // Decodes an EncodedFile; anything that cannot be decoded, and the other
  // variants, come back unchanged. Never fails.
  ImageDataType decode() &&;
  // Width and height in pixels; encoded forms read only the file header.
  std::expected<std::pair<std::uint32_t, std::uint32_t>, ImageError> dimensions() const;
  // Moves an EncodedFile into the blob storage; without a storage the file
  // stays as it is.
  std::expected<ImageDataType, blob_store::BlobError> move_to_blob_storage() &&;
  // Divides every animation duration by speed.
  void apply_speed(float speed);

  // "EncodedFile { data_of_len: N }" and the like.
  std::string debug_string() const;

 private:
  Variant value_;
};

// One shared picture: the payload behind a mutex, its fixed identity and
// its content key (lazy-rgba8.h). The identity of a compact picture is
// computed when first asked for; every other identity when the record is
// made.
class ImageData {
 public:
  explicit ImageData(ImageDataType data);
  // Data whose hash was computed elsewhere (a peer sent both); it is kept as given.
  ImageData(ImageDataType data, const ImageHash& hash);
  // A compact still picture, made whole when its payload is first read.
  explicit ImageData(LazyRgba8 pixels);
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  class Locked {
   public:
    ImageDataType& operator*() const { return *data_; }
    ImageDataType* operator->() const { return data_; }

   private:
    friend class ImageData;
    Locked(std::unique_lock<std::mutex> lock, ImageDataType& data)
        : lock_(std::move(lock)), data_(&data) {}
    std::unique_lock<std::mutex> lock_;
    ImageDataType* data_;
  };

  // Locks the payload for the life of the returned guard; a compact picture
  // is made whole first, its `Rgba8::hash` set.
  Locked data();
  // The same for reading pixels only: a compact picture made whole here
  // leaves `Rgba8::hash` unset until `data` or `hash` is called, so that a
  // renderer drawing it pays for no digest.
  Locked pixels();
  // The SHA-256 identity (computed on the first call for a compact picture).
  const ImageHash& hash() const;
  const ImageHash& content_key() const { return key_; }
  // Whether the payload (as it is now) shows the same content.
  bool same_content(const ImageDataType& other);
  bool same_content(const LazyRgba8& other);
  // Width and height in pixels, without making a compact picture whole.
  std::expected<std::pair<std::uint32_t, std::uint32_t>, ImageError> dimensions();
  // Frees the pixels, keeping the identity: the payload becomes an empty
  // `Rgba8`.
  void evict();
  // Bytes held in memory: encoded or pixel bytes (a compact picture counts
  // as whole), 0 for a blob, frames times the first frame's size for an
  // animation.
  std::size_t byte_len();

  // "ImageData { data: ..., hash: ... }".
  std::string debug_string();

  // Equal identities, without computing a digest nobody asked for: equal
  // content keys count as equal, and pictures of different keys are equal
  // only when both digests are known and match.
  friend bool operator==(const ImageData& a, const ImageData& b);

 private:
  void make_whole_locked();
  void compute_hash_locked() const;

  mutable std::mutex mutex_;
  ImageDataType data_;
  // A compact picture: the payload while `whole_` is false, afterwards kept
  // only until the identity is known.
  std::optional<LazyRgba8> lazy_;
  bool whole_ = true;
  bool hash_field_unset_ = false;  // data_'s Rgba8::hash awaits hash_
  mutable std::atomic<bool> hash_known_{false};
  mutable ImageHash hash_{};
  ImageHash key_{};
};

using SharedImageData = std::shared_ptr<ImageData>;

// The decode limits: an animation with more frames or more pixel bytes than
// this is left encoded.
inline constexpr std::size_t kMaxDecodedFrames = 10000;
inline constexpr std::size_t kMaxDecodedBytes = std::size_t{1} << 30;

}  // namespace cell
