/*
 * Pins the exact text of the errors built here and the debug form of three of them. Both tests
 * make errors through the BlobError factory functions and compare whole strings, so a change in
 * wording, quoting or punctuation fails them.
 */
#include <gtest/gtest.h>

#include "blob-store/blob-error.h"

namespace blob_store {
namespace {

TEST(BlobError, Texts) {
  ContentId id;
  id.bytes.fill(0xab);
  struct Case {
    BlobError error;
    std::string text;
  };
  const Case cases[] = {
      {BlobError::lease_expired(), "Lease Expired, data is no longer accessible"},
      {BlobError::content_not_found(id), "Content with id " + id.to_string() + " not found"},
      {BlobError::io("opening /x: No such file or directory"),
       "Io error in BlobLease: opening /x: No such file or directory"},
      {BlobError::already_initialized_storage(), "Storage has already been initialized"},
      {BlobError::storage_not_init(), "Storage has not been initialized"},
      {BlobError::storage_dir_io("/tmp/a", "Permission denied"),
       "Storage location /tmp/a may be corrupt: Permission denied"},
  };
  // EXPECT rather than ASSERT lets the loop go on, so one wrong text does not hide the later
  // cases.
  for (const Case& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(BlobError, DebugNamesVariants) {
  EXPECT_EQ(BlobError::storage_not_init().debug_string(), "StorageNotInit");
  EXPECT_EQ(BlobError::io("x").debug_string(), "Io(\"x\")");
  EXPECT_EQ(BlobError::storage_dir_io("/a", "b").debug_string(), "StorageDirIoError(\"/a\", \"b\")");
}

}  // namespace
}  // namespace blob_store
