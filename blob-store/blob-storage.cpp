/*
 * Keeps the one process-wide storage in a mutex-guarded shared_ptr and hands out copies, so a
 * storage in use outlives its replacement. read_to_end drains a reader through its virtual
 * fill_buf and consume.
 */
#include "blob-store/blob-storage.h"

#include <mutex>
#include <utility>

namespace blob_store {
namespace {

std::mutex registration_mutex;
std::shared_ptr<BlobStorage> registered;

}  // namespace

BlobResult<std::vector<std::uint8_t>> BlobReader::read_to_end() {
  std::vector<std::uint8_t> out;
  while (true) {
    auto buf = fill_buf();
    if (!buf) return std::unexpected(buf.error());
    if (buf->empty()) return out;
    out.insert(out.end(), buf->begin(), buf->end());
    // Without this, fill_buf would return the same bytes again and the loop would not end.
    consume(buf->size());
  }
}

BlobResult<void> register_storage(std::shared_ptr<BlobStorage> storage) {
  std::shared_ptr<BlobStorage> old;
  {
    std::lock_guard lock(registration_mutex);
    old = std::exchange(registered, std::move(storage));
  }
  // `old` goes outside the lock: its destructor may release leases.
  return {};
}

void clear_storage() {
  // Declared before the lock, so it is destroyed after the unlock; a storage destructor that
  // reached get_storage() under the lock would deadlock.
  std::shared_ptr<BlobStorage> old;
  std::lock_guard lock(registration_mutex);
  old = std::move(registered);
  registered.reset();
}

BlobResult<std::shared_ptr<BlobStorage>> get_storage() {
  std::lock_guard lock(registration_mutex);
  if (!registered) return std::unexpected(BlobError::storage_not_init());
  return registered;
}

}  // namespace blob_store
