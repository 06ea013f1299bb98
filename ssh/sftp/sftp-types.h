#pragma once

// The values of the SFTP service: file metadata, open and rename options,
// and the error every SFTP answer may carry.

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ssh {

enum class FileType { Dir, File, Symlink, Other };

struct FilePermissions {
  bool owner_read = false, owner_write = false, owner_exec = false;
  bool group_read = false, group_write = false, group_exec = false;
  bool other_read = false, other_write = false, other_exec = false;

  static FilePermissions from_mode(std::uint32_t mode);
  // The nine permission bits.
  std::uint32_t to_mode() const;
  friend bool operator==(const FilePermissions&, const FilePermissions&) = default;
};

struct Metadata {
  FileType ty = FileType::Other;
  std::optional<std::uint64_t> size;
  std::optional<std::uint32_t> uid, gid;
  std::optional<FilePermissions> permissions;
  // Whole seconds since 1970.
  std::optional<std::uint64_t> accessed, modified;
  friend bool operator==(const Metadata&, const Metadata&) = default;
};

enum class WriteMode { Append, Write };
enum class OpenFileType { File, Dir };

struct OpenOptions {
  bool read = false;
  std::optional<WriteMode> write;
  std::int32_t mode = 0644;
  OpenFileType ty = OpenFileType::File;
};

struct RenameOptions {
  bool overwrite = false, atomic = false, native = false;
};

struct SftpChannelError {
  enum class Kind {
    Sftp,    // an SFTP status code (1 to 21) from libssh2
    Io,      // an I/O failure; `code` is the errno value
    Other,   // "invalid file_id", "invalid dir_id"
    Ssh2,    // another libssh2 error; `code` is libssh2's
    LibSsh,  // a libssh error
  };
  Kind kind = Kind::Other;
  int code = 0;
  std::string message;

  std::string to_string() const { return message; }

  // Bytes from the server that cannot be what they should be (a name that
  // is not UTF-8, a negative mode).
  static SftpChannelError invalid_data(std::string_view what) {
    return SftpChannelError{Kind::Io, EILSEQ, std::string(what)};
  }
};

// The message of the answer at the end of a directory.
inline constexpr std::string_view kNoMoreFiles = "no more files";

}  // namespace ssh
