#pragma once

// Mesa's driver keeps allocations of its own after the library is closed:
// while an IgnoreDriverLeaks lives, the leak checker ignores what is
// allocated. Empty without AddressSanitizer.
//
//   [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_support {

struct IgnoreDriverLeaks {
#if defined(__SANITIZE_ADDRESS__)
  IgnoreDriverLeaks() { __lsan_disable(); }
  ~IgnoreDriverLeaks() { __lsan_enable(); }
  IgnoreDriverLeaks(const IgnoreDriverLeaks&) = delete;
  IgnoreDriverLeaks& operator=(const IgnoreDriverLeaks&) = delete;
#endif
};

}  // namespace test_support
