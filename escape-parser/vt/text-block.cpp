#include "escape-parser/vt/text-block.h"

namespace escape_parser {

#if defined(__x86_64__)

namespace {

bool processor_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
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
