// The offscreen OpenGL context where EGL has no surfaceless platform: every
// API fails with an error naming what is missing, and the process lives on.
// The child runs with the EGL dispatcher pointed at no driver at all; the
// dispatcher reads that once per process, hence the child.

#include "test-support/gl/offscreen-gl.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "test-support/child-process.h"

namespace test_support {
namespace {

TEST(OffscreenGlChild, DISABLED_ReportsEachApi) {
  ASSERT_NE(std::getenv("__EGL_VENDOR_LIBRARY_FILENAMES"), nullptr)
      << "run by ReportsAMissingPlatformAsAnError";
  GlThread thread;
  thread.run([] {
    for (const auto api : {OffscreenGl::Api::OpenGl, OffscreenGl::Api::OpenGlEs}) {
      auto gl = OffscreenGl::create(api, 4, 4);
      std::printf("%s\n", gl ? "created" : gl.error().to_string().c_str());
    }
  });
}

TEST(OffscreenGl, ReportsAMissingPlatformAsAnError) {
  RunOptions options;
  options.argv = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=OffscreenGlChild.DISABLED_ReportsEachApi"};
  options.env = {{"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/no-vendor.json"},
                 {"LIBGL_ALWAYS_SOFTWARE", "1"}};
  auto child = run_child(options);
  ASSERT_TRUE(child.has_value()) << "the child test did not run";
  if (child->out.find("created") != std::string::npos) {
    GTEST_SKIP() << "this EGL takes no vendor list, so the platform cannot be hidden";
  }
  EXPECT_EQ(child->exit_status, 0) << "the child died instead of failing:\n" << child->out;
  const std::string error = "no surfaceless EGL platform: EGL lacks EGL_EXT_platform_base\n";
  EXPECT_NE(child->out.find(error + error), std::string::npos) << child->out;
}

}  // namespace
}  // namespace test_support
