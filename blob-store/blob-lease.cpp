/*
 * Ties the lifetime of a lease object to a reference count in the registered storage.
 * BlobManager::store has the storage count the data, then wraps both ids in a shared LeaseInner
 * whose destructor gives that count back. Reads look the storage up on each call, so they fail
 * with StorageNotInit once it is cleared.
 */
#include "blob-store/blob-lease.h"

#include <fmt/format.h>

namespace blob_store {

LeaseInner::~LeaseInner() {
  // With no storage registered there is nothing to release against, and a destructor cannot return
  // the error.
  if (auto storage = get_storage()) (void)(*storage)->release_lease(content_id, lease_id);
}

std::string LeaseInner::debug_string() const {
  return fmt::format("LeaseInner {{ content_id: {}, lease_id: {} }}", content_id.debug_string(),
                     lease_id.debug_string());
}

BlobLease BlobLease::make(const ContentId& content_id, const LeaseId& lease_id) {
  return BlobLease(std::make_shared<const LeaseInner>(content_id, lease_id));
}

BlobResult<std::vector<std::uint8_t>> BlobLease::get_data() const {
  auto storage = get_storage();
  if (!storage) return std::unexpected(storage.error());
  return (*storage)->get_data(inner_->content_id, inner_->lease_id);
}

BlobResult<std::unique_ptr<BlobReader>> BlobLease::get_reader() const {
  auto storage = get_storage();
  if (!storage) return std::unexpected(storage.error());
  return (*storage)->get_reader(inner_->content_id, inner_->lease_id);
}

std::string BlobLease::debug_string() const {
  return fmt::format("BlobLease {{ inner: {} }}", inner_->debug_string());
}

BlobResult<BlobLease> BlobManager::store(std::span<const std::uint8_t> data) {
  auto storage = get_storage();
  if (!storage) return std::unexpected(storage.error());
  const LeaseId lease_id = LeaseId::make();
  const ContentId content_id = ContentId::for_data(data);
  // The lease is built only after this succeeds, since destroying it releases one count.
  auto stored = (*storage)->store(content_id, data, lease_id);
  if (!stored) return std::unexpected(stored.error());
  return BlobLease::make(content_id, lease_id);
}

}  // namespace blob_store
