// Fingerprint texts and known_hosts names.

#include "ssh/host-key/host-key-check.h"

#include <gtest/gtest.h>

#include <array>

namespace ssh {
namespace {

// Rows of one to four bytes cover each remainder modulo 3, where padding would appear: "f" gives
// two characters, "foo" four. The last row has bytes above 127, which must not turn negative on
// the way to hex.
TEST(Fingerprint, Base64WithoutPaddingAndHexPairs) {
  struct Case {
    std::string bytes, base64, hex;
  };
  const Case cases[] = {
      {"", "", ""},
      {"f", "Zg", "66"},
      {"fo", "Zm8", "66:6f"},
      {"foo", "Zm9v", "66:6f:6f"},
      {"foob", "Zm9vYg", "66:6f:6f:62"},
      {"\xff\xfe", "//4", "ff:fe"},
  };
  for (const Case& c : cases) {
    std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                         c.bytes.size());
    EXPECT_EQ(base64_unpadded(bytes), c.base64) << c.bytes;
    EXPECT_EQ(hex_pairs(bytes), c.hex) << c.bytes;
  }
  // A SHA-256 digest: 43 characters of Base64, 95 of hex pairs.
  std::array<unsigned char, 32> digest{};
  // 256 bits at 6 per character need 43; 32 pairs with 31 colons make 95.
  EXPECT_EQ(base64_unpadded(digest).size(), 43u);
  EXPECT_EQ(hex_pairs(digest).size(), 95u);
}

TEST(KnownHosts, NamesAndFileLists) {
  EXPECT_EQ(known_hosts_name("example.org", 22), "example.org");
  EXPECT_EQ(known_hosts_name("127.0.0.1", 2222), "[127.0.0.1]:2222");
  // Spaces and tabs both separate, and runs or outer blanks yield no empty names.
  EXPECT_EQ(known_hosts_files({{"userknownhostsfile", " /a\t/b  /c "}}),
            (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_TRUE(known_hosts_files({}).empty());
}

}  // namespace
}  // namespace ssh
