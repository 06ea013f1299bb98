#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace blob_store {

// One lease: a random version-4 UUID and the process that made it.
struct LeaseId {
  std::array<std::uint8_t, 16> uuid{};
  std::uint32_t pid = 0;

  // A new UUID from the operating system's random source and this process's id.
  static LeaseId make();

  // The hyphenated 36-character UUID form.
  std::string uuid_string() const;
  // "LeaseId { uuid: ..., pid: ... }".
  std::string debug_string() const;

  friend bool operator==(const LeaseId&, const LeaseId&) = default;
};

// Fills the buffer from the operating system's random source.
void fill_random(void* buffer, std::size_t size);

}  // namespace blob_store
