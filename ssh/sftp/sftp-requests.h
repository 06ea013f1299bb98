#pragma once

// The SFTP requests a session thread serves, each with its one-place reply
// channel, and the `File` and `Dir` handles its answers name open remote
// objects by. A handle that holds the session's sender asks the thread to
// close its object when it is dropped.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ssh/session/bounded-channel.h"
#include "ssh/session/session-sender.h"
#include "ssh/sftp/sftp-types.h"

namespace ssh {

template <class T>
using SftpResult = std::expected<T, SftpChannelError>;
template <class T>
using SftpReply = BoundedSender<SftpResult<T>>;

class File {
 public:
  explicit File(std::uint64_t file_id) : file_id_(file_id) {}
  File(File&& other) noexcept
      : file_id_(other.file_id_), tx_(std::exchange(other.tx_, std::nullopt)) {}
  File& operator=(File&&) = delete;
  ~File();
  void set_sender(SessionSender tx) { tx_.emplace(std::move(tx)); }
  std::uint64_t file_id() const { return file_id_; }
  const std::optional<SessionSender>& sender() const { return tx_; }

 private:
  std::uint64_t file_id_;
  std::optional<SessionSender> tx_;
};

class Dir {
 public:
  explicit Dir(std::uint64_t dir_id) : dir_id_(dir_id) {}
  Dir(Dir&& other) noexcept : dir_id_(other.dir_id_), tx_(std::exchange(other.tx_, std::nullopt)) {}
  Dir& operator=(Dir&&) = delete;
  ~Dir();
  void set_sender(SessionSender tx) { tx_.emplace(std::move(tx)); }
  std::uint64_t dir_id() const { return dir_id_; }
  const std::optional<SessionSender>& sender() const { return tx_; }

 private:
  std::uint64_t dir_id_;
  std::optional<SessionSender> tx_;
};

using DirEntry = std::pair<std::string, Metadata>;

struct SftpOpenWithMode { std::string path; OpenOptions options; SftpReply<File> reply; };
struct SftpOpenDir { std::string path; SftpReply<Dir> reply; };
struct SftpReadDir { std::string path; SftpReply<std::vector<DirEntry>> reply; };
struct SftpCreateDir { std::string path; std::int32_t mode; SftpReply<void> reply; };
struct SftpRemoveDir { std::string path; SftpReply<void> reply; };
struct SftpMetadata { std::string path; SftpReply<Metadata> reply; };
struct SftpSymlinkMetadata { std::string path; SftpReply<Metadata> reply; };
struct SftpSetMetadata { std::string path; Metadata metadata; SftpReply<void> reply; };
struct SftpSymlink { std::string target; std::string link; SftpReply<void> reply; };
struct SftpReadLink { std::string path; SftpReply<std::string> reply; };
struct SftpCanonicalize { std::string path; SftpReply<std::string> reply; };
struct SftpRename { std::string from; std::string to; RenameOptions options; SftpReply<void> reply; };
struct SftpRemoveFile { std::string path; SftpReply<void> reply; };

struct WriteFile { std::uint64_t file_id; std::string bytes; SftpReply<void> reply; };
struct ReadFile { std::uint64_t file_id; std::size_t max; SftpReply<std::string> reply; };
struct CloseFile { std::uint64_t file_id; SftpReply<void> reply; };
struct FlushFile { std::uint64_t file_id; SftpReply<void> reply; };
struct SetMetadataFile { std::uint64_t file_id; Metadata metadata; SftpReply<void> reply; };
struct MetadataFile { std::uint64_t file_id; SftpReply<Metadata> reply; };
struct Fsync { std::uint64_t file_id; SftpReply<void> reply; };
using FileRequest =
    std::variant<WriteFile, ReadFile, CloseFile, FlushFile, SetMetadataFile, MetadataFile, Fsync>;

struct CloseDir { std::uint64_t dir_id; SftpReply<void> reply; };
struct ReadDirEntry { std::uint64_t dir_id; SftpReply<DirEntry> reply; };
using DirRequest = std::variant<CloseDir, ReadDirEntry>;

struct SftpRequest {
  std::variant<SftpOpenWithMode, SftpOpenDir, SftpReadDir, SftpCreateDir, SftpRemoveDir,
               SftpMetadata, SftpSymlinkMetadata, SftpSetMetadata, SftpSymlink, SftpReadLink,
               SftpCanonicalize, SftpRename, SftpRemoveFile, FileRequest, DirRequest>
      value;
};

}  // namespace ssh
