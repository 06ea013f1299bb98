#include "escape-parser/vt/text-block.h"

// glibc's header is C only (it spells bool `_Bool`), so clang's C++ cannot
// read it; clang builds (the fuzzers) ask the compiler's check instead.
#if defined(__x86_64__) && !defined(__clang__)
#include <sys/platform/x86.h>
#endif

namespace escape_parser {

#if defined(__x86_64__)

namespace {

// From the features the C library found when the program was loaded: the
// compiler's own check queries the processor again, which in a virtual
// machine costs a short-lived program a good part of its start.
bool processor_has_avx2() {
#if defined(__clang__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return CPU_FEATURE_ACTIVE(AVX2);
#endif
}

constexpr WideSplats make_wide_splats() {
  WideSplats s{};
  for (unsigned b = 0; b < 256; ++b) {
    for (std::uint8_t& byte : s.bytes[b]) byte = static_cast<std::uint8_t>(b);
  }
  return s;
}

}  // namespace

// Read before static initialisation is done it is false, which is safe.
const bool kWideTextBlocks = processor_has_avx2();

constinit const WideSplats kWideSplats = make_wide_splats();

#endif

}  // namespace escape_parser
