/*
 * Runs the directory-backed blob store against a real file system. Each test gets its own base
 * directory and a SimpleTempDir registered as the process-wide storage, which BlobManager and the
 * leases then look up. The tests follow files on disk, reference counts and captured log records
 * while leases are stored, copied, read and dropped. The registration and the log capture outlive
 * a single test, so set-up drains the log and tear-down clears the registration.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "blob-store/blob-lease.h"
#include "blob-store/simple-tempdir.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace blob_store {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> byte_vector(std::string_view text) { return {text.begin(), text.end()}; }

// Sorted because directory iteration has no defined order, while callers compare whole lists.
std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class BlobStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    test_support::CaptureLogger::instance();
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/blob-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    // Neither directory level exists yet, so this also covers the creation of missing parents.
    auto made = SimpleTempDir::new_in(base_ / "cache" / "deeper");
    ASSERT_TRUE(made.has_value()) << made.error().to_string();
    storage_ = *made;
    ASSERT_TRUE(register_storage(storage_).has_value());
    // Drops what set-up logged, so that a test counts only its own records.
    test_support::CaptureLogger::instance().take();
  }

  void TearDown() override {
    // The registration and storage_ both keep the storage alive. Both are let go before the base
    // directory is removed, so the storage is not left running on a deleted directory.
    clear_storage();
    storage_.reset();
    // The error_code overload reports a failed removal without throwing out of tear-down.
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  BlobLease store(std::string_view text) {
    auto data = byte_vector(text);
    auto lease = BlobManager::store(data);
    // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
    // returns a lease.
    EXPECT_TRUE(lease.has_value()) << lease.error().to_string();
    return *lease;
  }

  fs::path base_;
  std::shared_ptr<SimpleTempDir> storage_;
};

// The file name is the SHA-256 that the system's own tool computes.
TEST_F(BlobStoreTest, FileNamedBySha256OfContent) {
  BlobLease lease = store("hello blob");
  const fs::path path = storage_->root() / lease.content_id().to_string();
  ASSERT_TRUE(fs::exists(path));
  const auto out = test_support::command_output("sha256sum " + test_support::shell_quote(path.string()));
  ASSERT_TRUE(out.has_value());
  // The tool prints 64 hex digits and then the file name; only the digits are compared.
  ASSERT_GE(out->size(), 64u);
  EXPECT_EQ("sha256-" + out->substr(0, 64), lease.content_id().to_string());
  EXPECT_EQ(lease.get_data(), byte_vector("hello blob"));
}

TEST_F(BlobStoreTest, SameBytesStoredOnceUntilLastLeaseGoes) {
  // Optionals let the test end each lease at a chosen point with reset().
  std::optional<BlobLease> first = store("same");
  std::optional<BlobLease> second = store("same");
  EXPECT_EQ(first->content_id(), second->content_id());
  EXPECT_NE(first->lease_id(), second->lease_id());
  EXPECT_EQ(files_in(storage_->root()), std::vector<std::string>{first->content_id().to_string()});
  const auto records = test_support::CaptureLogger::instance().take();
  // One record per store call: the first writes the file, the second finds it and only adds a
  // lease.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].message,
            "store: tempfile for content ID " + first->content_id().to_string() + " written");
  EXPECT_EQ(records[1].message, "store: tempfile for content ID " +
                                    first->content_id().to_string() + " already exists, reusing");
  EXPECT_EQ(records[1].target, "corvane_blob_leases::simple_tempdir");
  EXPECT_EQ(records[1].level, logging::Level::Trace);

  const fs::path path = storage_->root() / first->content_id().to_string();
  // Copies share one lease: dropping a copy releases nothing.
  std::optional<BlobLease> copy = first;
  first.reset();
  copy.reset();
  // The first lease is gone with its last copy, but the second has its own lease id and still
  // holds the file.
  EXPECT_TRUE(fs::exists(path));
  second.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(BlobStoreTest, EmptyData) {
  BlobLease lease = store("");
  EXPECT_EQ(lease.content_id().to_string(),
            "sha256-e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(fs::file_size(storage_->root() / lease.content_id().to_string()), 0u);
  EXPECT_EQ(lease.get_data(), std::vector<std::uint8_t>{});
}

TEST_F(BlobStoreTest, ReaderKeepsContentAfterLeaseIsReleased) {
  std::string text(20000, 'x');
  // The repeating alphabet makes a position readable from the content: offsets 0, 26, 52 and so on
  // hold 'a'.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::optional<BlobLease> lease = store(text);
  const fs::path path = storage_->root() / lease->content_id().to_string();
  auto reader = lease->get_reader();
  ASSERT_TRUE(reader.has_value());
  // From here only the reader holds the content, so the file must stay.
  lease.reset();
  EXPECT_TRUE(fs::exists(path));

  std::uint8_t head[5];
  ASSERT_EQ((*reader)->read(head), 5u);
  EXPECT_EQ(std::string(head, head + 5), "abcde");
  // Five bytes are read, so 5 + 21 = 26, where the alphabet starts again and the same five letters
  // follow.
  ASSERT_EQ((*reader)->seek(SeekOrigin::Current, 21), 26u);
  ASSERT_EQ((*reader)->read(head), 5u);
  EXPECT_EQ(std::string(head, head + 5), "abcde");
  // 20000 - 3 = 19997, which leaves the last three bytes to read.
  ASSERT_EQ((*reader)->seek(SeekOrigin::End, -3), 19997u);
  auto rest = (*reader)->read_to_end();
  ASSERT_TRUE(rest.has_value());
  EXPECT_EQ(std::string(rest->begin(), rest->end()), text.substr(19997));
  ASSERT_EQ((*reader)->seek(SeekOrigin::Start, 0), 0u);
  auto all = (*reader)->read_to_end();
  EXPECT_EQ(std::string(all->begin(), all->end()), text);

  // Resets the reader held inside the expected, which gives up the last hold on the content.
  reader->reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(BlobStoreTest, StoringAgainAfterReleaseWritesAgain) {
  ContentId id;
  {
    BlobLease lease = store("again");
    id = lease.content_id();
  }
  // The last release removes both the file and the count, so the next store has to write and
  // cannot reuse.
  EXPECT_FALSE(fs::exists(storage_->root() / id.to_string()));
  EXPECT_EQ(storage_->refcount(id), 0u);
  test_support::CaptureLogger::instance().take();
  BlobLease lease = store("again");
  EXPECT_TRUE(fs::exists(storage_->root() / id.to_string()));
  EXPECT_EQ(storage_->refcount(id), 1u);
  const auto records = test_support::CaptureLogger::instance().take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].message.find("written"), std::string::npos);
}

TEST_F(BlobStoreTest, WithoutStorageEverythingFailsAndDropsQuietly) {
  std::optional<BlobLease> lease = store("orphan");
  const fs::path path = storage_->root() / lease->content_id().to_string();
  // Only the registration goes; storage_ still owns the directory, so the file stays observable.
  clear_storage();
  EXPECT_EQ(lease->get_data().error(), BlobError::storage_not_init());
  EXPECT_EQ(lease->get_reader().error(), BlobError::storage_not_init());
  auto data = byte_vector("x");
  EXPECT_EQ(BlobManager::store(data).error().to_string(), "Storage has not been initialized");
  EXPECT_EQ(get_storage().error(), BlobError::storage_not_init());
  // The drop finds no storage to report to and has to pass without an error.
  lease.reset();
  EXPECT_TRUE(fs::exists(path));  // nobody was told
}

TEST_F(BlobStoreTest, SecondRegistrationReplacesFirst) {
  std::optional<BlobLease> lease = store("first");
  const fs::path path = storage_->root() / lease->content_id().to_string();
  auto other = SimpleTempDir::new_in(base_ / "other");
  ASSERT_TRUE(other.has_value());
  ASSERT_TRUE(register_storage(*other).has_value());
  // Compares addresses, to show that the lookup returns the second storage object itself.
  EXPECT_EQ(get_storage()->get(), other->get());
  lease.reset();  // released against the second storage, which does not know it
  EXPECT_TRUE(fs::exists(path));
  // The first storage still counts the lease, because the release never reached it.
  EXPECT_EQ(storage_->refcount(ContentId::for_data(byte_vector("first"))), 1u);
}

TEST_F(BlobStoreTest, LeaseExistingAndMissingContent) {
  BlobLease lease = store("exists");
  EXPECT_TRUE(storage_->lease_existing(lease.content_id(), LeaseId::make()).has_value());
  // One count comes from store() and one from lease_existing(), which counts the given lease id
  // without handing back a BlobLease.
  EXPECT_EQ(storage_->refcount(lease.content_id()), 2u);
  ContentId missing = ContentId::for_data(byte_vector("missing"));
  EXPECT_EQ(storage_->lease_existing(missing, LeaseId::make()).error(),
            BlobError::content_not_found(missing));
  // Missing content is reported differently by the two read paths: get_data gives a directory
  // error that carries the file's path, get_reader a plain Io error.
  auto data = storage_->get_data(missing, LeaseId::make());
  ASSERT_FALSE(data.has_value());
  EXPECT_EQ(data.error().kind(), BlobError::Kind::StorageDirIoError);
  EXPECT_EQ(data.error().path(), (storage_->root() / missing.to_string()).string());
  auto reader = storage_->get_reader(missing, LeaseId::make());
  ASSERT_FALSE(reader.has_value());
  EXPECT_EQ(reader.error().kind(), BlobError::Kind::Io);
  // None of the failed calls may leave a count behind for the missing id.
  EXPECT_EQ(storage_->refcount(missing), 0u);
}

TEST_F(BlobStoreTest, FailedWriteLeavesCountUnchanged) {
  const ContentId id = ContentId::for_data(byte_vector("blocked"));
  // A directory in the content's place makes the rename fail.
  fs::create_directory(storage_->root() / id.to_string());
  fs::create_directory(storage_->root() / id.to_string() / "inside");
  auto data = byte_vector("blocked");
  auto lease = BlobManager::store(data);
  ASSERT_FALSE(lease.has_value());
  EXPECT_EQ(lease.error().kind(), BlobError::Kind::Io);
  // The message has to name the storage directory, so that a user can tell where the write failed.
  EXPECT_NE(lease.error().to_string().find(storage_->root().string()), std::string::npos);
  EXPECT_EQ(storage_->refcount(id), 0u);
  // No temporary file is left behind.
  EXPECT_EQ(files_in(storage_->root()), std::vector<std::string>{id.to_string()});
}

TEST_F(BlobStoreTest, PrivateModesWhateverTheUmask) {
  // The umask belongs to the whole process. With 022, default creation modes would end as 0755 and
  // 0644, so the 0700 and 0600 below show that the store asks for private modes itself.
  const mode_t old = umask(022);
  auto made = SimpleTempDir::new_in(base_ / "umask" / "cache");
  ASSERT_TRUE(made.has_value());
  // Replaces the fixture's storage, so that store() writes into the directory under test.
  ASSERT_TRUE(register_storage(*made).has_value());
  BlobLease lease = store("private");
  // Restored only after the store, since modes are settled when the directories and the file are
  // created.
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat((*made)->root().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The parent that new_in had to create must be private too, not just the storage root.
  ASSERT_EQ(stat((base_ / "umask").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(((*made)->root() / lease.content_id().to_string()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE((*made)->root().filename().string().starts_with("corvane-blob-lease-"));
  // The prefix takes 19 characters, which leaves 8 for the part that varies.
  EXPECT_EQ((*made)->root().filename().string().size(), 27u);
}

TEST_F(BlobStoreTest, DestroyingStorageRemovesItsDirectory) {
  // The returned lease is a temporary and ends with this statement, so no lease is out when the
  // storage goes.
  store("gone with the dir");
  const fs::path root = storage_->root();
  // Both owners have to let go before the storage is destroyed: first the registration, then the
  // fixture's pointer.
  clear_storage();
  storage_.reset();
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(BlobStoreTest, ConcurrentStoresAndReleases) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([this] {
      for (int i = 0; i < 50; ++i) {
        // All eight threads compete for this one content and for the five rotating ones below, so
        // counts can fall to zero in one thread while another stores the same bytes.
        BlobLease a = store("shared content");
        BlobLease b = store("content " + std::to_string(i % 5));
        EXPECT_EQ(a.get_data(), byte_vector("shared content"));
      }
    });
  }
  for (auto& t : threads) t.join();
  // Both leases end with each loop pass, so after the joins no lease is left and no file may
  // remain.
  EXPECT_TRUE(files_in(storage_->root()).empty());
}

TEST_F(BlobStoreTest, DebugForm) {
  BlobLease lease = store("abc");
  const std::string text = lease.debug_string();
  // The UUID is random, so only the text before it, with the digest of "abc", and the process id
  // after it are compared.
  EXPECT_TRUE(text.starts_with(
      "BlobLease { inner: LeaseInner { content_id: ContentId(sha256-ba7816bf8f01cfea414140de5dae2223"
      "b00361a396177a9cb410ff61f20015ad), lease_id: LeaseId { uuid: "))
      << text;
  EXPECT_TRUE(text.ends_with(", pid: " + std::to_string(getpid()) + " } } }")) << text;
}

}  // namespace
}  // namespace blob_store
