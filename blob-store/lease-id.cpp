/*
 * Makes lease ids from 16 bytes of kernel randomness plus the process id, and formats them as
 * text. fill_random also supplies the random names used by the temporary directory storage.
 */
#include "blob-store/lease-id.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

namespace blob_store {

void fill_random(void* buffer, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (size > 0) {
    ssize_t n = getrandom(out, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::abort();  // no random source: ids would collide
    }
    // getrandom may return fewer bytes than asked, so the loop goes on with the rest.
    out += n;
    size -= static_cast<std::size_t>(n);
  }
}

LeaseId LeaseId::make() {
  LeaseId id;
  fill_random(id.uuid.data(), id.uuid.size());
  // Keeps the low four random bits: 0xff becomes 0x4f.
  id.uuid[6] = static_cast<std::uint8_t>((id.uuid[6] & 0x0f) | 0x40);  // version 4
  id.uuid[8] = static_cast<std::uint8_t>((id.uuid[8] & 0x3f) | 0x80);  // RFC 4122 variant
  id.pid = static_cast<std::uint32_t>(getpid());
  return id;
}

std::string LeaseId::uuid_string() const {
  std::string out;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    // These byte positions give groups of 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out += fmt::format("{:02x}", uuid[i]);
  }
  return out;
}

std::string LeaseId::debug_string() const {
  return fmt::format("LeaseId {{ uuid: {}, pid: {} }}", uuid_string(), pid);
}

}  // namespace blob_store
