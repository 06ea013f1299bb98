// SFTP on libssh: the subsystem, open files and directories, attributes.

#include <fcntl.h>

#include <fmt/format.h>

#include "ssh/libssh/libssh-backend.h"
#include "utf8/validate.h"

namespace ssh {

namespace {

// Builds the error for a failed SFTP call from what libssh still holds: the text from the SSH
// session and the code from the SFTP session. It has to run right after the failed call, before
// another one replaces either. With no text to show it names the function, as in "sftp_open
// failed".
SftpChannelError libssh_sftp_error(sftp_session sftp, std::string_view function) {
  const char* text = sftp ? libssh().ssh_get_error(sftp->session) : nullptr;
  std::string message = text && *text ? std::string(text) : fmt::format("{} failed", function);
  return SftpChannelError{SftpChannelError::Kind::LibSsh, sftp ? libssh().sftp_get_error(sftp) : 0,
                          std::move(message)};
}

// Takes ownership of `attributes` and frees it before returning, so a caller must copy out
// anything else it needs first and must not touch the pointer afterwards. A field is filled when
// the server flagged it as sent; otherwise it keeps the default of a new Metadata, so that a
// missing size is not mistaken for zero.
Metadata to_metadata(sftp_attributes attributes) {
  Metadata out;
  if (attributes->flags & SSH_FILEXFER_ATTR_SIZE) out.size = attributes->size;
  if (attributes->flags & SSH_FILEXFER_ATTR_UIDGID) {
    out.uid = attributes->uid;
    out.gid = attributes->gid;
  }
  // The file type is set together with the permissions: without this flag `ty` keeps its default
  // even if libssh filled in a type.
  if (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
    out.permissions = FilePermissions::from_mode(attributes->permissions);
    switch (attributes->type) {
      case SSH_FILEXFER_TYPE_REGULAR: out.ty = FileType::File; break;
      case SSH_FILEXFER_TYPE_DIRECTORY: out.ty = FileType::Dir; break;
      case SSH_FILEXFER_TYPE_SYMLINK: out.ty = FileType::Symlink; break;
      default: out.ty = FileType::Other;
    }
  }
  if (attributes->flags & SSH_FILEXFER_ATTR_ACMODTIME) {
    out.accessed = attributes->atime;
    out.modified = attributes->mtime;
  }
  libssh().sftp_attributes_free(attributes);
  return out;
}

// Whether the bytes are text; libssh hands names over as C strings.
std::string lossy_text(const char* text) {
  std::string out = text ? text : "";
  if (utf8::is_valid(out)) return out;
  std::string fixed;
  // One replacement character (U+FFFD) stands for each byte outside ASCII, not for each broken
  // sequence. Once one byte is invalid, correct multi-byte characters in the same text are
  // replaced too: a two-byte letter becomes two marks. The result is for reading and may no longer
  // name the same path on the server.
  for (unsigned char c : out) {
    if (c < 0x80) {
      fixed += static_cast<char>(c);
    } else {
      fixed += "\xEF\xBF\xBD";
    }
  }
  return fixed;
}

// An open remote file. It owns `file_` and closes it on destruction, but borrows `sftp_`, which
// LibsshSftp frees; the file must therefore be destroyed before the LibsshSftp that opened it.
class LibsshFile : public SftpFileBackend {
 public:
  LibsshFile(sftp_session sftp, sftp_file file) : sftp_(sftp), file_(file) {}
  ~LibsshFile() override { libssh().sftp_close(file_); }

  SftpResult<void> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // sftp_write may take fewer bytes than it was given, so the loop sends the rest: if 32768 of
      // 100000 bytes are taken, the next round starts with the remaining 67232. On an error the
      // bytes of earlier rounds have already been handed over, and the caller is not told how
      // many.
      ssize_t n = libssh().sftp_write(file_, bytes.data(), bytes.size());
      if (n < 0) return std::unexpected(libssh_sftp_error(sftp_, "sftp_write"));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }
  SftpResult<std::string> read(std::size_t max) override {
    std::string buffer(max, '\0');
    if (max == 0) return buffer;
    ssize_t n = libssh().sftp_read(file_, buffer.data(), max);
    if (n < 0) return std::unexpected(libssh_sftp_error(sftp_, "sftp_read"));
    // A read may return less than `max`, so the buffer is cut to what arrived. An empty result for
    // a non-zero `max` means the end of the file.
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }
  // Nothing to do: write() hands its bytes straight to libssh and this class keeps no buffer.
  // Asking the server to put the data on disk is fsync().
  SftpResult<void> flush() override { return {}; }
  SftpResult<void> set_metadata(const Metadata&) override {
    return std::unexpected(SftpChannelError{SftpChannelError::Kind::LibSsh, 0,
                                            "FileWrap::set_metadata not implemented for libssh::SftpFile"});
  }
  SftpResult<Metadata> metadata() override {
    sftp_attributes attributes = libssh().sftp_fstat(file_);
    if (!attributes) return std::unexpected(libssh_sftp_error(sftp_, "sftp_fstat"));
    return to_metadata(attributes);
  }
  SftpResult<void> fsync() override {
    if (libssh().sftp_fsync(file_) != 0)
      return std::unexpected(libssh_sftp_error(sftp_, "sftp_fsync"));
    return {};
  }

 private:
  sftp_session sftp_;
  sftp_file file_;
};

// An open remote directory, read one entry at a time. As with LibsshFile, the handle is owned and
// the SFTP session borrowed, so it must go before its LibsshSftp.
class LibsshDir : public SftpDirBackend {
 public:
  LibsshDir(sftp_session sftp, sftp_dir dir) : sftp_(sftp), dir_(dir) {}
  ~LibsshDir() override { libssh().sftp_closedir(dir_); }

  SftpResult<DirEntry> next() override {
    sftp_attributes attributes = libssh().sftp_readdir(sftp_, dir_);
    if (!attributes) {
      // sftp_readdir gives null both at the end and on failure, and sftp_dir_eof tells them apart.
      // The end is reported as an Io error with the text kNoMoreFiles, so a caller looping over
      // next() has to recognise it and not treat it as a failure.
      if (libssh().sftp_dir_eof(dir_)) {
        return std::unexpected(SftpChannelError{SftpChannelError::Kind::Io, 0, std::string(kNoMoreFiles)});
      }
      return std::unexpected(libssh_sftp_error(sftp_, "sftp_readdir"));
    }
    // Names are refused here rather than repaired as lossy_text does, since a repaired name could
    // not be used to open the entry. The attributes are freed by hand because this path does not
    // reach to_metadata. The entry has been consumed, so a further next() goes on to the one after
    // it.
    if (!attributes->name || !utf8::is_valid(attributes->name)) {
      libssh().sftp_attributes_free(attributes);
      return std::unexpected(SftpChannelError::invalid_data("file name is not valid UTF-8"));
    }
    // The name lives inside `attributes`, so it is copied before to_metadata frees them.
    std::string name = attributes->name;
    return DirEntry{std::move(name), to_metadata(attributes)};
  }

 private:
  sftp_session sftp_;
  sftp_dir dir_;
};

// The SFTP session and its operations on paths. It owns `sftp_` and lends it to the files and
// directories it opens. The SSH session underneath must outlive it, because sftp_free still works
// on a channel of that session.
class LibsshSftp : public SftpBackend {
 public:
  explicit LibsshSftp(sftp_session sftp) : sftp_(sftp) {}
  ~LibsshSftp() override { libssh().sftp_free(sftp_); }

  SftpResult<std::unique_ptr<SftpFileBackend>> open(const std::string& path,
                                                    const OpenOptions& options) override {
    // Writing creates a missing file and a fresh write starts it empty, as
    // on the libssh2 back end, so that no old bytes outlive a shorter write.
    int flags = O_RDONLY;
    // Without a write mode the file is opened read-only, whatever `read` says. With Append and
    // `read` set the flags become O_RDWR | O_APPEND | O_CREAT, which keeps the old content, while
    // Write adds O_TRUNC instead of O_APPEND.
    if (options.write == WriteMode::Write) {
      flags = (options.read ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    } else if (options.write == WriteMode::Append) {
      flags = (options.read ? O_RDWR : O_WRONLY) | O_APPEND | O_CREAT;
    }
    // Checked before the cast, because mode_t is unsigned and -1 would turn into a mode with every
    // bit set. This applies to read-only opens as well.
    if (options.mode < 0) {
      return std::unexpected(SftpChannelError::invalid_data("negative mode"));
    }
    sftp_file file =
        libssh().sftp_open(sftp_, path.c_str(), flags, static_cast<mode_t>(options.mode));
    if (!file) return std::unexpected(libssh_sftp_error(sftp_, "sftp_open"));
    return std::unique_ptr<SftpFileBackend>(std::make_unique<LibsshFile>(sftp_, file));
  }
  SftpResult<std::unique_ptr<SftpDirBackend>> open_dir(const std::string& path) override {
    sftp_dir dir = libssh().sftp_opendir(sftp_, path.c_str());
    if (!dir) return std::unexpected(libssh_sftp_error(sftp_, "sftp_opendir"));
    return std::unique_ptr<SftpDirBackend>(std::make_unique<LibsshDir>(sftp_, dir));
  }
  // The "." and ".." entries come through next() when the server lists them, so the caller has to
  // filter them out.
  bool skips_dot_entries() const override { return false; }
  SftpResult<void> create_dir(const std::string& path, std::int32_t mode) override {
    if (mode < 0) return std::unexpected(SftpChannelError::invalid_data("negative mode"));
    return check(libssh().sftp_mkdir(sftp_, path.c_str(), static_cast<mode_t>(mode)), "sftp_mkdir");
  }
  SftpResult<void> remove_dir(const std::string& path) override {
    return check(libssh().sftp_rmdir(sftp_, path.c_str()), "sftp_rmdir");
  }
  // Follows symbolic links and describes what they point to; symlink_metadata describes the link
  // itself.
  SftpResult<Metadata> metadata(const std::string& path) override {
    sftp_attributes attributes = libssh().sftp_stat(sftp_, path.c_str());
    if (!attributes) return std::unexpected(libssh_sftp_error(sftp_, "sftp_stat"));
    return to_metadata(attributes);
  }
  SftpResult<Metadata> symlink_metadata(const std::string& path) override {
    sftp_attributes attributes = libssh().sftp_lstat(sftp_, path.c_str());
    if (!attributes) return std::unexpected(libssh_sftp_error(sftp_, "sftp_lstat"));
    return to_metadata(attributes);
  }
  SftpResult<void> set_metadata(const std::string& path, const Metadata& metadata) override {
    // Starts zeroed, so that no flag is set by accident: the server changes just the fields whose
    // flags are added below.
    sftp_attributes_struct attributes{};
    if (metadata.size) {
      attributes.flags |= SSH_FILEXFER_ATTR_SIZE;
      attributes.size = *metadata.size;
    }
    // One flag covers both ids, so they are sent as a pair. With just one of them given, neither
    // is sent, as the other would go out as 0, which is root. The two times below are paired for
    // the same reason.
    if (metadata.uid && metadata.gid) {
      attributes.flags |= SSH_FILEXFER_ATTR_UIDGID;
      attributes.uid = *metadata.uid;
      attributes.gid = *metadata.gid;
    }
    if (metadata.permissions) {
      attributes.flags |= SSH_FILEXFER_ATTR_PERMISSIONS;
      attributes.permissions = metadata.permissions->to_mode();
    }
    if (metadata.accessed && metadata.modified) {
      attributes.flags |= SSH_FILEXFER_ATTR_ACMODTIME;
      attributes.atime = static_cast<std::uint32_t>(*metadata.accessed);
      attributes.mtime = static_cast<std::uint32_t>(*metadata.modified);
    }
    return check(libssh().sftp_setstat(sftp_, path.c_str(), &attributes), "sftp_setstat");
  }
  SftpResult<void> symlink(const std::string& target, const std::string& link) override {
    return check(libssh().sftp_symlink(sftp_, target.c_str(), link.c_str()), "sftp_symlink");
  }
  SftpResult<std::string> read_link(const std::string& path) override {
    char* target = libssh().sftp_readlink(sftp_, path.c_str());
    if (!target) return std::unexpected(libssh_sftp_error(sftp_, "sftp_readlink"));
    // The text belongs to libssh: it is copied first and then released with libssh's own function,
    // as in canonicalize.
    std::string out = lossy_text(target);
    libssh().ssh_string_free_char(target);
    return out;
  }
  SftpResult<std::string> canonicalize(const std::string& path) override {
    char* real = libssh().sftp_canonicalize_path(sftp_, path.c_str());
    if (!real) return std::unexpected(libssh_sftp_error(sftp_, "sftp_canonicalize_path"));
    std::string out = lossy_text(real);
    libssh().ssh_string_free_char(real);
    return out;
  }
  SftpResult<void> rename(const std::string& from, const std::string& to,
                          const RenameOptions&) override {
    return check(libssh().sftp_rename(sftp_, from.c_str(), to.c_str()), "sftp_rename");
  }
  SftpResult<void> remove_file(const std::string& path) override {
    return check(libssh().sftp_unlink(sftp_, path.c_str()), "sftp_unlink");
  }

 private:
  // Turns a libssh return code into a result. The call is made in the argument, so the error is
  // read directly after it.
  SftpResult<void> check(int rc, std::string_view function) {
    if (rc == 0) return {};
    return std::unexpected(libssh_sftp_error(sftp_, function));
  }

  sftp_session sftp_;
};

}  // namespace

SftpResult<std::unique_ptr<SftpBackend>> open_libssh_sftp(ssh_session session) {
  sftp_session sftp = libssh().sftp_new(session);
  if (!sftp) {
    // There is no SFTP session to ask yet, so the text comes from the SSH session and the code is
    // 0.
    return std::unexpected(SftpChannelError{SftpChannelError::Kind::LibSsh, 0,
                                            libssh_error(session, "sftp_new").to_string()});
  }
  if (libssh().sftp_init(sftp) != SSH_OK) {
    // The error is built before sftp_free, since it reads both the text and the code through
    // `sftp`. Until LibsshSftp takes it over below, `sftp` has to be freed by hand.
    auto error = libssh_sftp_error(sftp, "sftp_init");
    libssh().sftp_free(sftp);
    return std::unexpected(std::move(error));
  }
  return std::unique_ptr<SftpBackend>(std::make_unique<LibsshSftp>(sftp));
}

}  // namespace ssh
