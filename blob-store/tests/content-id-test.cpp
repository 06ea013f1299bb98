/*
 * Checks the identifiers the store relies on: content ids against known SHA-256 digests, the
 * incremental hasher against the one-shot function, and the layout and uniqueness of generated
 * lease ids.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "blob-store/content-id.h"
#include "blob-store/lease-id.h"

namespace blob_store {
namespace {

// Views the characters without copying them, so the text must outlive the span.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(BlobContentId, KnownDigests) {
  EXPECT_EQ(ContentId::for_data({}).to_string(),
            "sha256-e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ContentId::for_data(bytes("abc")).to_string(),
            "sha256-ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(ContentId::for_data(bytes("abc")).debug_string(),
            "ContentId(sha256-ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad)");
}

TEST(BlobContentId, SmallBytesKeepLeadingZero) {
  ContentId id;
  id.bytes.fill(0x0a);
  const std::string text = id.to_string();
  // The prefix "sha256-" has 7 characters and 32 bytes take two hex digits each: 7 + 64 = 71.
  // Without zero padding, 0x0a would print as one digit and give 39.
  EXPECT_EQ(text.size(), 71u);
  EXPECT_EQ(text.substr(0, 11), "sha256-0a0a");
}

TEST(BlobSha256, IncrementalEqualsOneShot) {
  Sha256 hasher;
  hasher.update(bytes("a"));
  hasher.update(bytes(""));
  hasher.update(bytes("bc"));
  EXPECT_EQ(hasher.finish(), sha256(bytes("abc")));
}

TEST(BlobLeaseId, RandomVersion4) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    LeaseId id = LeaseId::make();
    const std::string uuid = id.uuid_string();
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[8], '-');
    EXPECT_EQ(uuid[14], '4');
    // In a random UUID this digit starts with the variant bits 10, which leaves 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
    EXPECT_EQ(id.pid, static_cast<std::uint32_t>(getpid()));
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace blob_store
