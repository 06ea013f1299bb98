// The local path of a URL path: decoded bytes, and the final "/" after a
// drive letter.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/url.h"

namespace url {
namespace {

TEST(FilePathOf, DecodesEachSegment) {
  const struct {
    std::string path;
    std::optional<std::string> want;
  } cases[] = {
      {"/C:", "/C:/"},
      {"/home/a:", "/home/a:/"},
      {"/home/a|", "/home/a|/"},
      {"/1:", "/1:"},
      {"/a%2Fb/c%zz%4", "/a/b/c%zz%4"},
      {"/a/b/", "/a/b/"},
      {"/a%2Fb", "/a/b"},
      {"/%zz", "/%zz"},
      {"/%", "/%"},
      {"/%4", "/%4"},
      {"/%FF", std::string("/\xFF")},
      {"/tmp/a%20b", "/tmp/a b"},
      {"/", "/"},
      {"y", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(file_path_of(c.path), c.want) << c.path;
}

TEST(FilePathOf, ReadsTheParsedPath) {
  auto url = parse("ssh://host/srv/x%20y");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(file_path_of(url->path()), "/srv/x y");
}

}  // namespace
}  // namespace url
