#pragma once

// How much memory a process holds, for tests that bound it: its resident
// size as /proc tells it (of any process), and the heap this process has
// handed out and not taken back (for tests that run the code in-process).
//
//   const auto before = test_support::resident_memory(server_pid);
//   ...
//   EXPECT_LT(after->peak - before->now, 64u << 20);

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace test_support {

// ASAN_OPTIONS for a child whose resident size a test bounds. The address
// sanitizer's allocator keeps freed blocks in quarantine (256 MiB by
// default) and hands little back to the system: without both, the resident
// size says more of the allocator than of what the program holds.
inline constexpr std::string_view kPlainAllocatorAsanOptions =
    "detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:"
    "allocator_release_to_os_interval_ms=0";

struct ResidentMemory {
  std::size_t now = 0;   // VmRSS, in bytes
  std::size_t peak = 0;  // VmHWM: the most it was resident so far
};

// None when /proc has no such process.
std::optional<ResidentMemory> resident_memory(pid_t pid);

// How far the peak of `after` rose above the resident size of `before`;
// 0 when it did not. The kernel's counts of resident pages lag by a few
// pages per thread, so a later peak can read below an earlier size.
inline std::size_t peak_growth(const ResidentMemory& before, const ResidentMemory& after) {
  return after.peak > before.now ? after.peak - before.now : 0;
}

// Starts the process's peak anew at its resident size now (writes 5 to
// /proc/PID/clear_refs); false when that is not allowed.
bool reset_resident_peak(pid_t pid);

// Bytes of this process's heap in use. Under the sanitizers their
// allocator's own count, which leaves out the freed blocks it keeps in
// quarantine; else what malloc reports.
std::size_t heap_in_use();

}  // namespace test_support
