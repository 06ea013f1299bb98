// Reading /proc/PID/status and the allocator's counters.

#include "test-support/process-memory.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' count of their allocator's live bytes; g++ ships
// no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define TEST_SUPPORT_SANITIZER_HEAP 1
#endif

namespace test_support {

std::optional<ResidentMemory> resident_memory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  if (!status) return std::nullopt;
  ResidentMemory memory;
  bool found = false;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    std::size_t kib = 0;
    // "VmRSS:   2048 kB" gives the name and 2048; the unit stays unread. Where the second field is
    // no number, `kib` is 0, which the names checked below ignore.
    fields >> name >> kib;
    if (name == "VmRSS:") {
      memory.now = kib * 1024;
      found = true;
    }
    if (name == "VmHWM:") memory.peak = kib * 1024;
  }
  // A zombie still has a status file but no VmRSS line, so it gives nothing rather than a size of
  // 0.
  if (!found) return std::nullopt;
  return memory;
}

bool reset_resident_peak(pid_t pid) {
  std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
  clear << "5";
  // The write is buffered until here; without the flush a refusal by the kernel would not show in
  // the returned state.
  clear.flush();
  return static_cast<bool>(clear);
}

std::size_t heap_in_use() {
#ifdef TEST_SUPPORT_SANITIZER_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  // `uordblks` leaves out large blocks that malloc maps on their own; `hblkhd` adds them.
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace test_support
