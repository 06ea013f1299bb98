#pragma once

// Leases on stored content. Copies of a lease share it; when the last copy
// goes, the registered storage is told to release it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "blob-store/blob-error.h"
#include "blob-store/blob-storage.h"
#include "blob-store/content-id.h"
#include "blob-store/lease-id.h"

namespace blob_store {

struct LeaseInner {
  ContentId content_id;
  LeaseId lease_id;

  LeaseInner(ContentId content, LeaseId lease) : content_id(content), lease_id(lease) {}
  LeaseInner(const LeaseInner&) = delete;
  LeaseInner& operator=(const LeaseInner&) = delete;
  // Releases the lease against the registered storage; failures are ignored.
  ~LeaseInner();

  std::string debug_string() const;
};

class BlobLease {
 public:
  // Takes over a lease that a storage has already counted.
  static BlobLease make(const ContentId& content_id, const LeaseId& lease_id);

  const ContentId& content_id() const { return inner_->content_id; }
  const LeaseId& lease_id() const { return inner_->lease_id; }

  // The whole content.
  BlobResult<std::vector<std::uint8_t>> get_data() const;
  // A buffered, seekable reader that holds its own reference on the content.
  BlobResult<std::unique_ptr<BlobReader>> get_reader() const;

  // "BlobLease { inner: LeaseInner { content_id: ..., lease_id: ... } }".
  std::string debug_string() const;

  // Two leases are the same lease when they share one inner record.
  friend bool operator==(const BlobLease& a, const BlobLease& b) { return a.inner_ == b.inner_; }

 private:
  explicit BlobLease(std::shared_ptr<const LeaseInner> inner) : inner_(std::move(inner)) {}

  std::shared_ptr<const LeaseInner> inner_;
};

// Stores data in the registered storage and returns a lease on it.
struct BlobManager {
  static BlobResult<BlobLease> store(std::span<const std::uint8_t> data);
};

}  // namespace blob_store
