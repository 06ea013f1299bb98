#pragma once

// The caller's side of a session's SFTP service: each operation queues one
// request and blocks until the session thread answers. Files and
// directories come back as handles that close their remote object when
// dropped.
//
//   ssh::Sftp sftp = session.sftp();
//   auto file = sftp.open("/tmp/x", {.write = ssh::WriteMode::Write});
//   sftp.write(*file, "bytes");

#include <string>
#include <vector>

#include "ssh/session/session-sender.h"
#include "ssh/sftp/sftp-requests.h"

namespace ssh {

class Sftp {
 public:
  explicit Sftp(SessionSender tx) : tx_(std::move(tx)) {}

  SftpResult<File> open(const std::string& path, const OpenOptions& options) const;
  SftpResult<Dir> open_dir(const std::string& path) const;
  SftpResult<std::vector<DirEntry>> read_dir(const std::string& path) const;
  SftpResult<void> create_dir(const std::string& path, std::int32_t mode) const;
  SftpResult<void> remove_dir(const std::string& path) const;
  SftpResult<Metadata> metadata(const std::string& path) const;
  SftpResult<Metadata> symlink_metadata(const std::string& path) const;
  SftpResult<void> set_metadata(const std::string& path, const Metadata& metadata) const;
  SftpResult<void> symlink(const std::string& target, const std::string& link) const;
  SftpResult<std::string> read_link(const std::string& path) const;
  SftpResult<std::string> canonicalize(const std::string& path) const;
  SftpResult<void> rename(const std::string& from, const std::string& to,
                          const RenameOptions& options) const;
  SftpResult<void> remove_file(const std::string& path) const;

  SftpResult<void> write(const File& file, std::string bytes) const;
  SftpResult<std::string> read(const File& file, std::size_t max) const;
  SftpResult<void> close(const File& file) const;
  SftpResult<void> flush(const File& file) const;
  SftpResult<void> set_metadata(const File& file, const Metadata& metadata) const;
  SftpResult<Metadata> metadata(const File& file) const;
  SftpResult<void> fsync(const File& file) const;

  SftpResult<DirEntry> next_entry(const Dir& dir) const;
  SftpResult<void> close(const Dir& dir) const;

 private:
  SessionSender tx_;
};

}  // namespace ssh
