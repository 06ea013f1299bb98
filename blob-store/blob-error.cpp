/*
 * Turns a BlobError into text in two forms: a plain sentence, and the variant name with its
 * values. Both switch on kind_, which decides which of the other fields hold a value worth
 * printing.
 */
#include "blob-store/blob-error.h"

#include <fmt/format.h>

namespace blob_store {

std::string BlobError::to_string() const {
  switch (kind_) {
    case Kind::LeaseExpired: return "Lease Expired, data is no longer accessible";
    case Kind::ContentNotFound:
      // The optional is dereferenced unchecked: content_not_found() is the one factory for this
      // kind, and it sets the id.
      return fmt::format("Content with id {} not found", content_id_->to_string());
    case Kind::Io: return fmt::format("Io error in BlobLease: {}", io_text_);
    case Kind::AlreadyInitializedStorage: return "Storage has already been initialized";
    case Kind::StorageNotInit: return "Storage has not been initialized";
    case Kind::StorageDirIoError:
      return fmt::format("Storage location {} may be corrupt: {}", path_, io_text_);
  }
  return {};
}

std::string BlobError::debug_string() const {
  switch (kind_) {
    case Kind::LeaseExpired: return "LeaseExpired";
    case Kind::ContentNotFound:
      return fmt::format("ContentNotFound({})", content_id_->debug_string());
    // {:?} quotes and escapes the text, so a"b prints as Io("a\"b").
    case Kind::Io: return fmt::format("Io({:?})", io_text_);
    case Kind::AlreadyInitializedStorage: return "AlreadyInitializedStorage";
    case Kind::StorageNotInit: return "StorageNotInit";
    case Kind::StorageDirIoError:
      return fmt::format("StorageDirIoError({:?}, {:?})", path_, io_text_);
  }
  return {};
}

}  // namespace blob_store
