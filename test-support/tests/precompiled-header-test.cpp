// The precompiled headers (cmake/tondrel.cmake) must leave each file compiled
// as its flags say. fmt's headers switch GCC's optimiser on around themselves,
// and a precompiled copy of them lost the switch back: every file of the Debug
// build that used the header was compiled at -Og.

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

TEST(PrecompiledHeader, LeavesAnUnoptimisedBuildUnoptimised) {
#if defined(TONDREL_BUILD_UNOPTIMISED) && defined(__OPTIMIZE__)
  FAIL() << "a file of the Debug build was compiled with the optimiser on";
#else
  SUCCEED();
#endif
}

}  // namespace
