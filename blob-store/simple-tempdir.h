#pragma once

// The storage the programs register: one private temporary directory with
// one file per distinct content, named by its ContentId, and a reference
// count per content. Destroying it deletes the directory.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "blob-store/blob-storage.h"
#include "errors/error.h"

namespace blob_store {

class SimpleTempDir final : public BlobStorage {
 public:
  // Creates `dir` (and missing ancestors, private) and a new private
  // directory "corvane-blob-lease-XXXXXXXX" inside it.
  static errors::Result<std::shared_ptr<SimpleTempDir>> new_in(const std::filesystem::path& dir);

  ~SimpleTempDir() override;
  SimpleTempDir(const SimpleTempDir&) = delete;
  SimpleTempDir& operator=(const SimpleTempDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The content's file path; creates its parent directory when missing.
  BlobResult<std::filesystem::path> path_for_content(const ContentId& content_id) const;

  BlobResult<void> store(const ContentId& content_id, std::span<const std::uint8_t> data,
                         const LeaseId& lease_id) override;
  BlobResult<void> lease_existing(const ContentId& content_id, const LeaseId& lease_id) override;
  BlobResult<std::vector<std::uint8_t>> get_data(const ContentId& content_id,
                                                 const LeaseId& lease_id) override;
  BlobResult<std::unique_ptr<BlobReader>> get_reader(const ContentId& content_id,
                                                     const LeaseId& lease_id) override;
  BlobResult<void> release_lease(const ContentId& content_id, const LeaseId& lease_id) override;

  // The reference count of a content (0 when released or unknown); for tests
  // and diagnostics.
  std::size_t refcount(const ContentId& content_id) const;

 private:
  explicit SimpleTempDir(std::filesystem::path root) : root_(std::move(root)) {}

  BlobResult<void> write_content(const std::filesystem::path& path,
                                 std::span<const std::uint8_t> data);

  mutable std::mutex mutex_;
  std::unordered_map<ContentId, std::size_t> refs_;
  std::filesystem::path root_;
};

// The reader handed out by SimpleTempDir: an 8192-byte buffer over the open
// content file. Dropping it releases its reference on the content.
class LeaseReader final : public BlobReader {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  LeaseReader(int fd, const ContentId& content_id, const LeaseId& lease_id);
  ~LeaseReader() override;
  LeaseReader(const LeaseReader&) = delete;
  LeaseReader& operator=(const LeaseReader&) = delete;

  BlobResult<std::size_t> read(std::span<std::uint8_t> out) override;
  BlobResult<std::span<const std::uint8_t>> fill_buf() override;
  void consume(std::size_t n) override;
  BlobResult<std::uint64_t> seek(SeekOrigin origin, std::int64_t offset) override;

  const ContentId& content_id() const { return content_id_; }
  const LeaseId& lease_id() const { return lease_id_; }

 private:
  int fd_;
  ContentId content_id_;
  LeaseId lease_id_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace blob_store
