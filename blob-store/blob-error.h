#pragma once

#include <expected>
#include <optional>
#include <string>

#include "blob-store/content-id.h"

namespace blob_store {

// The error of every blob storage operation.
class BlobError {
 public:
  enum class Kind {
    LeaseExpired,
    ContentNotFound,
    Io,
    AlreadyInitializedStorage,
    StorageNotInit,
    StorageDirIoError,
  };

  static BlobError lease_expired() { return BlobError(Kind::LeaseExpired); }
  static BlobError content_not_found(const ContentId& id) {
    BlobError e(Kind::ContentNotFound);
    e.content_id_ = id;
    return e;
  }
  // `io_text` is the I/O error's own text, naming the path concerned.
  static BlobError io(std::string io_text) {
    BlobError e(Kind::Io);
    e.io_text_ = std::move(io_text);
    return e;
  }
  static BlobError already_initialized_storage() {
    return BlobError(Kind::AlreadyInitializedStorage);
  }
  static BlobError storage_not_init() { return BlobError(Kind::StorageNotInit); }
  static BlobError storage_dir_io(std::string path, std::string io_text) {
    BlobError e(Kind::StorageDirIoError);
    e.path_ = std::move(path);
    e.io_text_ = std::move(io_text);
    return e;
  }

  Kind kind() const { return kind_; }
  const std::optional<ContentId>& content_id() const { return content_id_; }
  const std::string& path() const { return path_; }
  const std::string& io_text() const { return io_text_; }

  // "Storage has not been initialized" and the other texts of the variants.
  std::string to_string() const;
  // The variant name with its values, e.g. "Io(\"...\")".
  std::string debug_string() const;

  friend bool operator==(const BlobError&, const BlobError&) = default;

 private:
  explicit BlobError(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::optional<ContentId> content_id_;
  std::string path_;
  std::string io_text_;
};

template <class T>
using BlobResult = std::expected<T, BlobError>;

}  // namespace blob_store
