#include "pty/descriptors/descriptor-use.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "pty/descriptors/pipe.h"

namespace pty {
namespace {

TEST(DescriptorUse, CountsTheDescriptorsOpenAndTheLimit) {
  const auto before = descriptor_use();
  ASSERT_TRUE(before) << before.error().to_string();
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_EQ(before->limit, limit.rlim_cur);
  std::vector<Pipe> pipes;
  for (int i = 0; i < 3; ++i) {
    auto made = Pipe::create();
    ASSERT_TRUE(made);
    pipes.push_back(std::move(*made));
  }
  const auto after = descriptor_use();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->open, before->open + 6);
}

// At the limit the listing itself finds no descriptor: it says so by its
// kind, which callers take for "none left".
TEST(DescriptorUse, AtTheLimitFailsAsTooManyOpenFiles) {
  const auto now = descriptor_use();
  ASSERT_TRUE(now);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const rlimit low{static_cast<rlim_t>(now->open + 8), saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  // Every number below the limit taken, by plain calls: a sanitizer's
  // check inside a formatter opens a pipe, which would fail meanwhile.
  std::vector<int> taken;
  for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) taken.push_back(fd);
  const auto at_limit = descriptor_use();
  for (int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_FALSE(at_limit);
  EXPECT_EQ(at_limit.error().kind(), errors::ErrorKind::TooManyOpenFiles)
      << at_limit.error().to_string();
}

}  // namespace
}  // namespace pty
