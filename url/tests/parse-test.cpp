// Parsing absolute URL text: the normalized serialization and each
// component read back from it, and the reason given for text that is not
// an absolute URL. Expected values were checked against Node's URL class.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/url.h"

namespace url {
namespace {

using Opt = std::optional<std::string>;

Opt opt(std::optional<std::string_view> v) { return v ? Opt(std::string(*v)) : std::nullopt; }

// One row of the table, filled by position, so the order of the fields must match the rows. In an
// optional field {} means none, while "" means present and empty.
struct Parsed {
  std::string input;
  std::string serialization;
  std::string scheme;
  std::string username;
  Opt password;
  Opt host;
  std::optional<std::uint16_t> port;
  // Can be shorter than what follows the scheme in the serialization: "web+demo:/.//not-a-host/"
  // has the path "//not-a-host/", without the "/." that keeps it from reading as an authority.
  std::string path;
  Opt query;
  Opt fragment;
};

class UrlParsesTo : public testing::TestWithParam<Parsed> {};

TEST_P(UrlParsesTo, ComponentsOfTheSerialization) {
  const Parsed& want = GetParam();
  auto url = parse(want.input);
  // Must be an ASSERT, since the lines below dereference the result. The error is read only when
  // the check fails, which is when there is one.
  ASSERT_TRUE(url.has_value()) << url.error().to_string();
  EXPECT_EQ(url->as_str(), want.serialization);
  EXPECT_EQ(url->scheme(), want.scheme);
  EXPECT_EQ(url->username(), want.username);
  EXPECT_EQ(opt(url->password()), want.password);
  EXPECT_EQ(opt(url->host()), want.host);
  EXPECT_EQ(url->port(), want.port);
  EXPECT_EQ(url->path(), want.path);
  EXPECT_EQ(opt(url->query()), want.query);
  EXPECT_EQ(opt(url->fragment()), want.fragment);
  // The serialization parses to itself.
  auto again = parse(url->as_str());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->as_str(), want.serialization);
}

const Parsed kParsed[] = {
    {"FILE:///tmp/a%20b", "file:///tmp/a%20b", "file", "", {}, {}, {}, "/tmp/a%20b", {}, {}},
    {"ftp://host:21/x", "ftp://host/x", "ftp", "", {}, "host", {}, "/x", {}, {}},
    {"ftp://host:2121/x", "ftp://host:2121/x", "ftp", "", {}, "host", 2121, "/x", {}, {}},
    {"ssh://host:22", "ssh://host:22", "ssh", "", {}, "host", 22, "", {}, {}},
    {"x:y", "x:y", "x", "", {}, {}, {}, "y", {}, {}},
    {"mailto:me@example.org", "mailto:me@example.org", "mailto", "", {}, {}, {}, "me@example.org", {}, {}},
    {"HTTPS://user:pw@[::1]:8443/a/b?q=1#frag", "https://user:pw@[::1]:8443/a/b?q=1#frag", "https", "user", "pw",
     "[::1]", 8443, "/a/b", "q=1", "frag"},
    {"x://", "x://", "x", "", {}, {}, {}, "", {}, {}},
    {"ssh://me@h/", "ssh://me@h/", "ssh", "me", {}, "h", {}, "/", {}, {}},
    {"ssh://me:pw@h/", "ssh://me:pw@h/", "ssh", "me", "pw", "h", {}, "/", {}, {}},
    {"ssh://me:@h/", "ssh://me@h/", "ssh", "me", {}, "h", {}, "/", {}, {}},
    {"http://a@b@c/", "http://a%40b@c/", "http", "a%40b", {}, "c", {}, "/", {}, {}},
    {"ssh://h/p?", "ssh://h/p?", "ssh", "", {}, "h", {}, "/p", "", {}},
    {"ssh://h/p#", "ssh://h/p#", "ssh", "", {}, "h", {}, "/p", {}, ""},
    {"ssh://h/p?q=1#frag", "ssh://h/p?q=1#frag", "ssh", "", {}, "h", {}, "/p", "q=1", "frag"},
    {"http://h/?a'b", "http://h/?a%27b", "http", "", {}, "h", {}, "/", "a%27b", {}},
    {"foo://h/?a'b", "foo://h/?a'b", "foo", "", {}, "h", {}, "/", "a'b", {}},
    {"  http://h/a b\t\n  ", "http://h/a%20b", "http", "", {}, "h", {}, "/a%20b", {}, {}},
    {"http://h/a/./b/../c", "http://h/a/c", "http", "", {}, "h", {}, "/a/c", {}, {}},
    {"http://h/a%2e%2E/b", "http://h/a%2e%2E/b", "http", "", {}, "h", {}, "/a%2e%2E/b", {}, {}},
    {"http://h/%2e%2E/b", "http://h/b", "http", "", {}, "h", {}, "/b", {}, {}},
    {"http://[::1]:80/", "http://[::1]/", "http", "", {}, "[::1]", {}, "/", {}, {}},
    {"http://[::ffff:1.2.3.4]/", "http://[::ffff:102:304]/", "http", "", {}, "[::ffff:102:304]", {}, "/", {}, {}},
    {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/", "http", "", {}, "[1::2:0:0:3:0]", {}, "/", {}, {}},
    {"http://0x7f.1/", "http://127.0.0.1/", "http", "", {}, "127.0.0.1", {}, "/", {}, {}},
    {"http://4294967295/", "http://255.255.255.255/", "http", "", {}, "255.255.255.255", {}, "/", {}, {}},
    {"http://1.2.3.4./", "http://1.2.3.4/", "http", "", {}, "1.2.3.4", {}, "/", {}, {}},
    {"http://EX%41mple.COM/", "http://example.com/", "http", "", {}, "example.com", {}, "/", {}, {}},
    {"http://ex\xC3\xA4mple.com/", "http://xn--exmple-cua.com/", "http", "", {}, "xn--exmple-cua.com", {}, "/", {}, {}},
    {"sc://\xC3\xB1.test/", "sc://%C3%B1.test/", "sc", "", {}, "%C3%B1.test", {}, "/", {}, {}},
    {"web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/", "web+demo", "", {}, {}, {}, "//not-a-host/", {}, {}},
    {"ssh:/..", "ssh:/", "ssh", "", {}, {}, {}, "/", {}, {}},
    {"ssh://h/a/..", "ssh://h/", "ssh", "", {}, "h", {}, "/", {}, {}},
    {"file://C:/x", "file:///C:/x", "file", "", {}, {}, {}, "/C:/x", {}, {}},
    {"file:///C|/x/../../y", "file:///C:/y", "file", "", {}, {}, {}, "/C:/y", {}, {}},
    {"file://localhost/etc", "file:///etc", "file", "", {}, {}, {}, "/etc", {}, {}},
    {"file://server/share", "file://server/share", "file", "", {}, "server", {}, "/share", {}, {}},
};

// GoogleTest names each case by its row index, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, UrlParsesTo, testing::ValuesIn(kParsed));

struct Refused {
  std::string input;
  // Compared with the whole error text, so a prefix or added detail in the message fails the row.
  std::string reason;
};

// A fixture of its own, because a parameterized suite has one parameter type and these rows hold
// no components.
class UrlRefused : public testing::TestWithParam<Refused> {};

TEST_P(UrlRefused, WithItsReason) {
  auto url = parse(GetParam().input);
  // The serialization is read only when the parse unexpectedly succeeds, and then shows what the
  // text was taken for.
  ASSERT_FALSE(url.has_value()) << url->as_str();
  EXPECT_EQ(url.error().to_string(), GetParam().reason);
}

// Several rows sit just past a limit: 4294967296 is 2^32, one more than four bytes hold, and 256
// is one more than a single byte holds. In "09.0" the leading 0 makes the part octal, where 9 is
// no digit. "h.1." is read as IPv4 because its last label is a number, and then fails on "h".
const Refused kRefused[] = {
    {"", "relative URL without a base"},
    {"/tmp/x", "relative URL without a base"},
    {"1http://x", "relative URL without a base"},
    {"no-colon", "relative URL without a base"},
    {"ftp://", "empty host"},
    {"http://user@/x", "empty host"},
    {"http://:80/", "empty host"},
    {"http://h:99999/", "invalid port number"},
    {"http://h:8a/", "invalid port number"},
    {"http://h:99999999999999999999999/", "invalid port number"},
    {"http://1.2.3.256/", "invalid IPv4 address"},
    {"http://1.2.3.4.5/", "invalid IPv4 address"},
    {"http://4294967296/", "invalid IPv4 address"},
    {"http://09.0/", "invalid IPv4 address"},
    {"http://h.1./", "invalid IPv4 address"},
    {"http://[::1/", "invalid IPv6 address"},
    {"http://[1:2:3]/", "invalid IPv6 address"},
    {"http://[::1]x/", "invalid IPv6 address"},
    {"http://[1::2::3]/", "invalid IPv6 address"},
    {"http://a<b/", "invalid domain character"},
    {"http://a%20b/", "invalid domain character"},
    {"foo://a b/", "invalid domain character"},
    {"file://host:80/", "invalid domain character"},
    {"http://xn--a.com/", "invalid international domain name"},
    {"http://\xC2\xAD/", "invalid international domain name"},
};

INSTANTIATE_TEST_SUITE_P(Table, UrlRefused, testing::ValuesIn(kRefused));

TEST(UrlParse, EqualityIsByTheNormalizedText) {
  EXPECT_EQ(*parse("HTTP://H:80/a/../b"), *parse("http://h/b"));
  EXPECT_FALSE(*parse("http://h/b") == *parse("http://h/c"));
}

}  // namespace
}  // namespace url
