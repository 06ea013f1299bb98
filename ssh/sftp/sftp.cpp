#include "ssh/sftp/sftp.h"

#include "ssh/session/requests.h"

namespace ssh {

namespace {

SftpChannelError other_error(const errors::Error& error) {
  return SftpChannelError{SftpChannelError::Kind::Other, 0, error.to_string()};
}

// Queues the request `make` builds around a fresh reply channel and waits for
// the answer.
template <class T, class Make>
SftpResult<T> ask(const SessionSender& tx, Make make) {
  auto [reply, answer] = bounded_channel<SftpResult<T>>(1);
  SessionRequest request{SftpRequest{make(std::move(reply))}};
  if (auto sent = tx.send(std::move(request)); !sent) {
    return std::unexpected(other_error(sent.error()));
  }
  auto got = answer.recv();
  if (!got) return std::unexpected(other_error(got.error()));
  return std::move(*got);
}

}  // namespace

File::~File() {
  if (!tx_) return;
  auto [reply, unread] = bounded_channel<SftpResult<void>>(1);
  (void)tx_->try_send(SessionRequest{SftpRequest{FileRequest{CloseFile{file_id_, std::move(reply)}}}});
}

Dir::~Dir() {
  if (!tx_) return;
  auto [reply, unread] = bounded_channel<SftpResult<void>>(1);
  (void)tx_->try_send(SessionRequest{SftpRequest{DirRequest{CloseDir{dir_id_, std::move(reply)}}}});
}

SftpResult<File> Sftp::open(const std::string& path, const OpenOptions& options) const {
  auto file = ask<File>(tx_, [&](SftpReply<File> r) { return SftpOpenWithMode{path, options, std::move(r)}; });
  if (file) file->set_sender(tx_);
  return file;
}

SftpResult<Dir> Sftp::open_dir(const std::string& path) const {
  auto dir = ask<Dir>(tx_, [&](SftpReply<Dir> r) { return SftpOpenDir{path, std::move(r)}; });
  if (dir) dir->set_sender(tx_);
  return dir;
}

SftpResult<std::vector<DirEntry>> Sftp::read_dir(const std::string& path) const {
  return ask<std::vector<DirEntry>>(
      tx_, [&](SftpReply<std::vector<DirEntry>> r) { return SftpReadDir{path, std::move(r)}; });
}

SftpResult<void> Sftp::create_dir(const std::string& path, std::int32_t mode) const {
  return ask<void>(tx_, [&](SftpReply<void> r) { return SftpCreateDir{path, mode, std::move(r)}; });
}

SftpResult<void> Sftp::remove_dir(const std::string& path) const {
  return ask<void>(tx_, [&](SftpReply<void> r) { return SftpRemoveDir{path, std::move(r)}; });
}

SftpResult<Metadata> Sftp::metadata(const std::string& path) const {
  return ask<Metadata>(tx_, [&](SftpReply<Metadata> r) { return SftpMetadata{path, std::move(r)}; });
}

SftpResult<Metadata> Sftp::symlink_metadata(const std::string& path) const {
  return ask<Metadata>(
      tx_, [&](SftpReply<Metadata> r) { return SftpSymlinkMetadata{path, std::move(r)}; });
}

SftpResult<void> Sftp::set_metadata(const std::string& path, const Metadata& metadata) const {
  return ask<void>(
      tx_, [&](SftpReply<void> r) { return SftpSetMetadata{path, metadata, std::move(r)}; });
}

SftpResult<void> Sftp::symlink(const std::string& target, const std::string& link) const {
  return ask<void>(tx_, [&](SftpReply<void> r) { return SftpSymlink{target, link, std::move(r)}; });
}

SftpResult<std::string> Sftp::read_link(const std::string& path) const {
  return ask<std::string>(
      tx_, [&](SftpReply<std::string> r) { return SftpReadLink{path, std::move(r)}; });
}

SftpResult<std::string> Sftp::canonicalize(const std::string& path) const {
  return ask<std::string>(
      tx_, [&](SftpReply<std::string> r) { return SftpCanonicalize{path, std::move(r)}; });
}

SftpResult<void> Sftp::rename(const std::string& from, const std::string& to,
                              const RenameOptions& options) const {
  return ask<void>(
      tx_, [&](SftpReply<void> r) { return SftpRename{from, to, options, std::move(r)}; });
}

SftpResult<void> Sftp::remove_file(const std::string& path) const {
  return ask<void>(tx_, [&](SftpReply<void> r) { return SftpRemoveFile{path, std::move(r)}; });
}

SftpResult<void> Sftp::write(const File& file, std::string bytes) const {
  return ask<void>(tx_, [&](SftpReply<void> r) {
    return FileRequest{WriteFile{file.file_id(), std::move(bytes), std::move(r)}};
  });
}

SftpResult<std::string> Sftp::read(const File& file, std::size_t max) const {
  return ask<std::string>(tx_, [&](SftpReply<std::string> r) {
    return FileRequest{ReadFile{file.file_id(), max, std::move(r)}};
  });
}

SftpResult<void> Sftp::close(const File& file) const {
  return ask<void>(tx_, [&](SftpReply<void> r) {
    return FileRequest{CloseFile{file.file_id(), std::move(r)}};
  });
}

SftpResult<void> Sftp::flush(const File& file) const {
  return ask<void>(tx_, [&](SftpReply<void> r) {
    return FileRequest{FlushFile{file.file_id(), std::move(r)}};
  });
}

SftpResult<void> Sftp::set_metadata(const File& file, const Metadata& metadata) const {
  return ask<void>(tx_, [&](SftpReply<void> r) {
    return FileRequest{SetMetadataFile{file.file_id(), metadata, std::move(r)}};
  });
}

SftpResult<Metadata> Sftp::metadata(const File& file) const {
  return ask<Metadata>(tx_, [&](SftpReply<Metadata> r) {
    return FileRequest{MetadataFile{file.file_id(), std::move(r)}};
  });
}

SftpResult<void> Sftp::fsync(const File& file) const {
  return ask<void>(tx_, [&](SftpReply<void> r) {
    return FileRequest{Fsync{file.file_id(), std::move(r)}};
  });
}

SftpResult<DirEntry> Sftp::next_entry(const Dir& dir) const {
  return ask<DirEntry>(tx_, [&](SftpReply<DirEntry> r) {
    return DirRequest{ReadDirEntry{dir.dir_id(), std::move(r)}};
  });
}

SftpResult<void> Sftp::close(const Dir& dir) const {
  return ask<void>(tx_, [&](SftpReply<void> r) {
    return DirRequest{CloseDir{dir.dir_id(), std::move(r)}};
  });
}

FilePermissions FilePermissions::from_mode(std::uint32_t mode) {
  return FilePermissions{(mode & 0400) != 0, (mode & 0200) != 0, (mode & 0100) != 0,
                         (mode & 040) != 0,  (mode & 020) != 0,  (mode & 010) != 0,
                         (mode & 04) != 0,   (mode & 02) != 0,   (mode & 01) != 0};
}

std::uint32_t FilePermissions::to_mode() const {
  return (owner_read ? 0400u : 0) | (owner_write ? 0200u : 0) | (owner_exec ? 0100u : 0) |
         (group_read ? 040u : 0) | (group_write ? 020u : 0) | (group_exec ? 010u : 0) |
         (other_read ? 04u : 0) | (other_write ? 02u : 0) | (other_exec ? 01u : 0);
}

}  // namespace ssh
