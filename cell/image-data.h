#pragma once

// Pictures attached to cells: a payload that is still encoded (in memory or
// in the blob storage) or decoded into 8-bit RGBA frames, with a SHA-256
// identity under which the terminal, the renderer and the protocol find it.

#include <array>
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
#include "errors/error.h"

namespace cell {

using ImageHash = std::array<std::uint8_t, 32>;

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

// One shared picture: the payload behind a mutex and its fixed identity.
class ImageData {
 public:
  explicit ImageData(ImageDataType data);
  // Data whose hash was computed elsewhere (a peer sent both); it is kept as given.
  ImageData(ImageDataType data, const ImageHash& hash) : data_(std::move(data)), hash_(hash) {}
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  class Locked {
   public:
    ImageDataType& operator*() const { return *data_; }
    ImageDataType* operator->() const { return data_; }

   private:
    friend class ImageData;
    Locked(std::mutex& mutex, ImageDataType& data) : lock_(mutex), data_(&data) {}
    std::unique_lock<std::mutex> lock_;
    ImageDataType* data_;
  };

  // Locks the payload for the life of the returned guard.
  Locked data() { return Locked(mutex_, data_); }
  const ImageHash& hash() const { return hash_; }
  // Bytes held in memory: encoded or pixel bytes, 0 for a blob, frames times
  // the first frame's size for an animation.
  std::size_t byte_len();

  // "ImageData { data: ..., hash: ... }".
  std::string debug_string();

  friend bool operator==(const ImageData& a, const ImageData& b) { return a.hash_ == b.hash_; }

 private:
  std::mutex mutex_;
  ImageDataType data_;
  ImageHash hash_;
};

using SharedImageData = std::shared_ptr<ImageData>;

// The decode limits: an animation with more frames or more pixel bytes than
// this is left encoded.
inline constexpr std::size_t kMaxDecodedFrames = 10000;
inline constexpr std::size_t kMaxDecodedBytes = std::size_t{1} << 30;

}  // namespace cell
