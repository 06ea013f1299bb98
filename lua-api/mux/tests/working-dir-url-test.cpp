// Splitting serialized URLs into the Url object's fields, and file paths.

#include "lua-api/mux/working-dir-url.h"

#include <gtest/gtest.h>

namespace lua_api {
namespace {

// Pins how split_url cuts a URL into parts and how file_path_of turns the path into a local one.
// The split leaves "%20" encoded; only the second function decodes it.
TEST(SplitUrlTest, FieldsOfSerializedUrls) {
  auto local = split_url("file:///home/me/my%20src/");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->scheme, "file");
  EXPECT_EQ(local->host, std::nullopt);
  EXPECT_EQ(local->path, "/home/me/my%20src/");
  EXPECT_EQ(file_path_of(local->path), "/home/me/my src/");

  // The scheme is lowercased, the IPv6 host keeps its brackets, and the port is the colon after
  // them.
  auto remote = split_url("HTTPS://user:pw@[::1]:8443/a/b?q=1#frag");
  ASSERT_TRUE(remote);
  EXPECT_EQ(remote->scheme, "https");
  EXPECT_EQ(remote->username, "user");
  EXPECT_EQ(remote->password, "pw");
  EXPECT_EQ(remote->host, "[::1]");
  EXPECT_EQ(remote->port, 8443);
  EXPECT_EQ(remote->path, "/a/b");
  EXPECT_EQ(remote->query, "q=1");
  EXPECT_EQ(remote->fragment, "frag");

  // Port 80 is dropped as the default of http. A bare "?" or "#" gives an empty text, which
  // differs from the absent password.
  auto defaults = split_url("http://example.org:80/?#");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->port, std::nullopt);
  EXPECT_EQ(defaults->query, "");
  EXPECT_EQ(defaults->fragment, "");
  EXPECT_EQ(defaults->password, std::nullopt);
  EXPECT_EQ(defaults->username, "");

  EXPECT_EQ(split_url("file://localhost/etc/")->host, std::nullopt);
  EXPECT_EQ(split_url("file://box/etc/")->host, "box");
  EXPECT_EQ(split_url("mailto:me@example.org")->path, "me@example.org");
  // Empty text, no colon, a leading digit, an empty scheme and a space inside the scheme.
  for (const char* bad : {"", "/just/a/path", "1abc:x", ":x", "a b:c"}) {
    EXPECT_EQ(split_url(bad), std::nullopt) << bad;
  }
}

TEST(FilePathOfTest, DecodesSegmentsAndKeepsDriveRoots) {
  // Malformed escapes stay as written. "/1:" gains no slash because a digit is no drive letter.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/a%2Fb/c%zz%4", "/a/b/c%zz%4"},
      {"/C:", "/C:/"},
      {"/home/a|", "/home/a|/"},
      {"/1:", "/1:"},
      {"/x/", "/x/"},
      {"/%FF", "/\xff"},
      {"opaque", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(file_path_of(path), expected) << path;
}

}  // namespace
}  // namespace lua_api
