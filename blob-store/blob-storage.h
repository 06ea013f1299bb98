#pragma once

// The interface of a blob storage back end, and the process-wide registration.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "blob-store/blob-error.h"
#include "blob-store/content-id.h"
#include "blob-store/lease-id.h"

namespace blob_store {

enum class SeekOrigin { Start, Current, End };

// A readable, buffered and seekable stream over stored content.
class BlobReader {
 public:
  virtual ~BlobReader() = default;

  // Reads up to out.size() bytes; 0 at the end of the content.
  virtual BlobResult<std::size_t> read(std::span<std::uint8_t> out) = 0;
  // The buffered bytes, refilling the buffer when it is empty; empty at the end.
  virtual BlobResult<std::span<const std::uint8_t>> fill_buf() = 0;
  // Marks n buffered bytes as read.
  virtual void consume(std::size_t n) = 0;
  // Moves the read position; returns the new position from the start.
  virtual BlobResult<std::uint64_t> seek(SeekOrigin origin, std::int64_t offset) = 0;

  // Reads everything from the current position to the end.
  BlobResult<std::vector<std::uint8_t>> read_to_end();
};

// A storage back end; shared between threads, so every operation is thread-safe.
class BlobStorage {
 public:
  virtual ~BlobStorage() = default;

  virtual BlobResult<void> store(const ContentId& content_id, std::span<const std::uint8_t> data,
                                 const LeaseId& lease_id) = 0;
  virtual BlobResult<void> lease_existing(const ContentId& content_id,
                                          const LeaseId& lease_id) = 0;
  virtual BlobResult<std::vector<std::uint8_t>> get_data(const ContentId& content_id,
                                                         const LeaseId& lease_id) = 0;
  virtual BlobResult<std::unique_ptr<BlobReader>> get_reader(const ContentId& content_id,
                                                             const LeaseId& lease_id) = 0;
  virtual BlobResult<void> release_lease(const ContentId& content_id,
                                         const LeaseId& lease_id) = 0;
};

// Installs the process's storage, replacing (and releasing) any earlier one.
BlobResult<void> register_storage(std::shared_ptr<BlobStorage> storage);
// Removes the process's storage; operations under way keep their own handle.
void clear_storage();
// A new handle on the process's storage, or StorageNotInit.
BlobResult<std::shared_ptr<BlobStorage>> get_storage();

}  // namespace blob_store
