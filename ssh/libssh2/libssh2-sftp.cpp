// SFTP on libssh2: the subsystem, open files and directories, attributes.

#include <errno.h>

#include <fmt/format.h>

#include "ssh/libssh2/libssh2-backend.h"
#include "utf8/validate.h"

namespace ssh {

namespace {

// Must run right after the failing call, as both the session and the subsystem remember only their
// latest error. `sftp` is null when the subsystem itself failed to open and there is no status to
// ask for.
SftpChannelError sftp_error(LIBSSH2_SESSION* session, LIBSSH2_SFTP* sftp) {
  char* message = nullptr;
  int length = 0;
  const int code = libssh2().libssh2_session_last_error(session, &message, &length, 0);
  std::string text = message ? std::string(message, static_cast<std::size_t>(length))
                             : std::string("unknown error");
  // This code only says that the server answered with an SFTP status; the status itself is kept by
  // the subsystem. For a missing file it is 2, giving kind Sftp and the text "SftpError(2): ...".
  // A status outside 1 to 21 falls through and is reported with the libssh2 code.
  if (sftp && code == LIBSSH2_ERROR_SFTP_PROTOCOL) {
    const unsigned long status = libssh2().libssh2_sftp_last_error(sftp);
    if (status >= 1 && status <= 21) {
      return SftpChannelError{SftpChannelError::Kind::Sftp, static_cast<int>(status),
                              fmt::format("SftpError({}): {}", status, text)};
    }
  }
  return SftpChannelError{SftpChannelError::Kind::Ssh2, code, std::move(text)};
}

// The server sends only some attributes and marks them in `flags`. Fields without their flag keep
// the defaults of `Metadata`, so an absent size is not mistaken for a size of zero.
Metadata to_metadata(const LIBSSH2_SFTP_ATTRIBUTES& attributes) {
  Metadata out;
  if (attributes.flags & LIBSSH2_SFTP_ATTR_SIZE) out.size = attributes.filesize;
  if (attributes.flags & LIBSSH2_SFTP_ATTR_UIDGID) {
    out.uid = static_cast<std::uint32_t>(attributes.uid);
    out.gid = static_cast<std::uint32_t>(attributes.gid);
  }
  if (attributes.flags & LIBSSH2_SFTP_ATTR_ACMODTIME) {
    out.accessed = attributes.atime;
    out.modified = attributes.mtime;
  }
  if (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) {
    out.permissions = FilePermissions::from_mode(static_cast<std::uint32_t>(attributes.permissions));
    // The file type sits in the top bits of the mode, so it is known only when permissions were
    // sent. For mode 0100644 the mask leaves 0100000, a regular file; sockets, devices and pipes
    // end up as Other.
    switch (attributes.permissions & 0170000) {
      case 0040000: out.ty = FileType::Dir; break;
      case 0100000: out.ty = FileType::File; break;
      case 0120000: out.ty = FileType::Symlink; break;
      default: out.ty = FileType::Other;
    }
  }
  return out;
}

// The reverse of `to_metadata`, for requests that change attributes. The struct starts zeroed, and
// a value without its flag is not sent.
LIBSSH2_SFTP_ATTRIBUTES to_attributes(const Metadata& metadata) {
  LIBSSH2_SFTP_ATTRIBUTES out{};
  if (metadata.size) {
    out.flags |= LIBSSH2_SFTP_ATTR_SIZE;
    out.filesize = *metadata.size;
  }
  // SFTP carries uid and gid under a single flag, so giving one sends both: uid 1000 without a gid
  // goes out as 1000 and 0. The two times below are paired in the same way.
  if (metadata.uid || metadata.gid) {
    out.flags |= LIBSSH2_SFTP_ATTR_UIDGID;
    out.uid = metadata.uid.value_or(0);
    out.gid = metadata.gid.value_or(0);
  }
  if (metadata.accessed || metadata.modified) {
    out.flags |= LIBSSH2_SFTP_ATTR_ACMODTIME;
    out.atime = metadata.accessed.value_or(0);
    out.mtime = metadata.modified.value_or(0);
  }
  if (metadata.permissions) {
    out.flags |= LIBSSH2_SFTP_ATTR_PERMISSIONS;
    out.permissions = metadata.permissions->to_mode();
  }
  return out;
}

// libssh2 takes path lengths as unsigned int, so the size is narrowed here in one place.
unsigned length(const std::string& text) { return static_cast<unsigned>(text.size()); }

// Owns the handle and closes it on destruction. The session and the subsystem are borrowed, so a
// file must be gone before the backend shuts them down. A negative result is treated as an error
// without singling out LIBSSH2_ERROR_EAGAIN, so these calls need a blocking session.
class Libssh2File : public SftpFileBackend {
 public:
  Libssh2File(LIBSSH2_SESSION* session, LIBSSH2_SFTP* sftp, LIBSSH2_SFTP_HANDLE* handle)
      : session_(session), sftp_(sftp), handle_(handle) {}
  ~Libssh2File() override { libssh2().libssh2_sftp_close_handle(handle_); }

  // libssh2 may accept less than it is offered, so the loop drops what was taken and offers the
  // rest: of 100 bytes with 60 accepted, the next call gets 40. On an error, earlier parts may
  // already be in the file, and the result does not say how many bytes.
  SftpResult<void> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = libssh2().libssh2_sftp_write(handle_, bytes.data(), bytes.size());
      if (n < 0) return std::unexpected(sftp_error(session_, sftp_));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }
  // One call, which may return fewer bytes than `max`: with 10 bytes left and a `max` of 4096 the
  // string has 10. An empty string for a nonzero `max` means the end of the file.
  SftpResult<std::string> read(std::size_t max) override {
    std::string buffer(max, '\0');
    if (max == 0) return buffer;
    ssize_t n = libssh2().libssh2_sftp_read(handle_, buffer.data(), max);
    if (n < 0) return std::unexpected(sftp_error(session_, sftp_));
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }
  // There is no buffer to empty here, since `write` returns success only after libssh2 has taken
  // all the bytes. Asking the server to put them on disk is the work of `fsync`.
  SftpResult<void> flush() override { return {}; }
  SftpResult<void> set_metadata(const Metadata& metadata) override {
    LIBSSH2_SFTP_ATTRIBUTES attributes = to_attributes(metadata);
    // The last argument picks the direction: 1 sends the attributes to the server, 0 in `metadata`
    // below fetches them.
    if (libssh2().libssh2_sftp_fstat_ex(handle_, &attributes, 1) != 0)
      return std::unexpected(sftp_error(session_, sftp_));
    return {};
  }
  SftpResult<Metadata> metadata() override {
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (libssh2().libssh2_sftp_fstat_ex(handle_, &attributes, 0) != 0)
      return std::unexpected(sftp_error(session_, sftp_));
    return to_metadata(attributes);
  }
  SftpResult<void> fsync() override {
    // This relies on an OpenSSH extension of SFTP, so a server without it makes the call fail even
    // though the writes went through.
    if (libssh2().libssh2_sftp_fsync(handle_) != 0)
      return std::unexpected(sftp_error(session_, sftp_));
    return {};
  }

 private:
  LIBSSH2_SESSION* session_;
  LIBSSH2_SFTP* sftp_;
  LIBSSH2_SFTP_HANDLE* handle_;
};

// Has the same ownership and blocking rules as `Libssh2File`, but wraps a directory handle that is
// read one entry at a time.
class Libssh2Dir : public SftpDirBackend {
 public:
  Libssh2Dir(LIBSSH2_SESSION* session, LIBSSH2_SFTP* sftp, LIBSSH2_SFTP_HANDLE* handle)
      : session_(session), sftp_(sftp), handle_(handle) {}
  ~Libssh2Dir() override { libssh2().libssh2_sftp_close_handle(handle_); }

  SftpResult<DirEntry> next() override {
    char name[4096];
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    const int n =
        libssh2().libssh2_sftp_readdir_ex(handle_, name, sizeof name, nullptr, 0, &attributes);
    // The end of the listing is delivered as an error carrying `kNoMoreFiles`, because the result
    // type has no room for "no entry". Callers have to tell this one apart from real failures.
    if (n == 0) {
      return std::unexpected(
          SftpChannelError{SftpChannelError::Kind::Ssh2, LIBSSH2_ERROR_FILE, std::string(kNoMoreFiles)});
    }
    if (n < 0) return std::unexpected(sftp_error(session_, sftp_));
    // Built from the returned count, not from a terminator. A name too long for the buffer makes
    // libssh2 return a negative code, handled above.
    std::string text(name, static_cast<std::size_t>(n));
    // Names are raw bytes in SFTP. A bad one fails this call only; the handle has already moved
    // past it, so a further call goes on with the next entry.
    if (!utf8::is_valid(text)) {
      return std::unexpected(SftpChannelError::invalid_data("file name is not valid UTF-8"));
    }
    return DirEntry{std::move(text), to_metadata(attributes)};
  }

 private:
  LIBSSH2_SESSION* session_;
  LIBSSH2_SFTP* sftp_;
  LIBSSH2_SFTP_HANDLE* handle_;
};

// Owns the subsystem handle and shuts it down on destruction; the files and directories it opens
// keep a plain copy of that pointer and must be closed first. Like theirs, its calls expect a
// blocking session.
class Libssh2Sftp : public SftpBackend {
 public:
  Libssh2Sftp(LIBSSH2_SESSION* session, LIBSSH2_SFTP* sftp) : session_(session), sftp_(sftp) {}
  ~Libssh2Sftp() override { libssh2().libssh2_sftp_shutdown(sftp_); }

  SftpResult<std::unique_ptr<SftpFileBackend>> open(const std::string& path,
                                                    const OpenOptions& options) override {
    unsigned long flags = options.read ? LIBSSH2_FXF_READ : 0;
    // Write creates the file or empties an existing one, even when reading is asked for as well.
    // Append also creates it but keeps the content. With neither, only the read flag can be set,
    // and a missing file is an error.
    if (options.write == WriteMode::Write) {
      flags |= LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC;
    } else if (options.write == WriteMode::Append) {
      flags |= LIBSSH2_FXF_WRITE | LIBSSH2_FXF_APPEND | LIBSSH2_FXF_CREAT;
    }
    LIBSSH2_SFTP_HANDLE* handle = libssh2().libssh2_sftp_open_ex(
        sftp_, path.c_str(), length(path), flags, options.mode,
        options.ty == OpenFileType::Dir ? LIBSSH2_SFTP_OPENDIR : LIBSSH2_SFTP_OPENFILE);
    if (!handle) return std::unexpected(sftp_error(session_, sftp_));
    return std::unique_ptr<SftpFileBackend>(std::make_unique<Libssh2File>(session_, sftp_, handle));
  }
  SftpResult<std::unique_ptr<SftpDirBackend>> open_dir(const std::string& path) override {
    LIBSSH2_SFTP_HANDLE* handle = libssh2().libssh2_sftp_open_ex(
        sftp_, path.c_str(), length(path), LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENDIR);
    if (!handle) return std::unexpected(sftp_error(session_, sftp_));
    return std::unique_ptr<SftpDirBackend>(std::make_unique<Libssh2Dir>(session_, sftp_, handle));
  }
  bool skips_dot_entries() const override { return true; }
  SftpResult<void> create_dir(const std::string& path, std::int32_t mode) override {
    return check(libssh2().libssh2_sftp_mkdir_ex(sftp_, path.c_str(), length(path), mode));
  }
  SftpResult<void> remove_dir(const std::string& path) override {
    return check(libssh2().libssh2_sftp_rmdir_ex(sftp_, path.c_str(), length(path)));
  }
  SftpResult<Metadata> metadata(const std::string& path) override { return stat(path, LIBSSH2_SFTP_STAT); }
  // Describes the link itself, where `metadata` above follows it to its target.
  SftpResult<Metadata> symlink_metadata(const std::string& path) override {
    return stat(path, LIBSSH2_SFTP_LSTAT);
  }
  SftpResult<void> set_metadata(const std::string& path, const Metadata& metadata) override {
    LIBSSH2_SFTP_ATTRIBUTES attributes = to_attributes(metadata);
    return check(libssh2().libssh2_sftp_stat_ex(sftp_, path.c_str(), length(path),
                                                LIBSSH2_SFTP_SETSTAT, &attributes));
  }
  SftpResult<void> symlink(const std::string& target, const std::string& link) override {
    // libssh2 takes this argument as a writable buffer, because the same function fills it for
    // READLINK and REALPATH, so a constant string cannot be passed.
    std::string link_path = link;
    auto made = check(libssh2().libssh2_sftp_symlink_ex(sftp_, target.c_str(), length(target),
                                                        link_path.data(), length(link_path),
                                                        LIBSSH2_SFTP_SYMLINK));
    // libssh2 1.10 reads the server's success status of this request as a
    // failure (status 15): the link itself says whether it was made.
    if (!made && made.error().kind == SftpChannelError::Kind::Sftp) {
      // Only a status from the server leads to this second look; a transport or library error is
      // returned directly. A link that already pointed to `target` also counts as success. If the
      // lookup fails or differs, the error of the first request is returned.
      if (auto points_to = resolve(link, LIBSSH2_SFTP_READLINK); points_to && *points_to == target) {
        return {};
      }
    }
    return made;
  }
  SftpResult<std::string> read_link(const std::string& path) override {
    return resolve(path, LIBSSH2_SFTP_READLINK);
  }
  SftpResult<std::string> canonicalize(const std::string& path) override {
    return resolve(path, LIBSSH2_SFTP_REALPATH);
  }
  SftpResult<void> rename(const std::string& from, const std::string& to,
                          const RenameOptions& options) override {
    // The options are independent bits joined into one mask; with none set the mask is 0.
    long flags = (options.overwrite ? LIBSSH2_SFTP_RENAME_OVERWRITE : 0) |
                 (options.atomic ? LIBSSH2_SFTP_RENAME_ATOMIC : 0) |
                 (options.native ? LIBSSH2_SFTP_RENAME_NATIVE : 0);
    return check(libssh2().libssh2_sftp_rename_ex(sftp_, from.c_str(), length(from), to.c_str(),
                                                  length(to), flags));
  }
  SftpResult<void> remove_file(const std::string& path) override {
    return check(libssh2().libssh2_sftp_unlink_ex(sftp_, path.c_str(), length(path)));
  }

 private:
  // Takes the return code as an argument, so the libssh2 call has just finished when the session's
  // last error is read.
  SftpResult<void> check(int rc) {
    if (rc == 0) return {};
    return std::unexpected(sftp_error(session_, sftp_));
  }
  // `kind` chooses between following a link and not; both callers only read attributes, so the
  // struct is purely output.
  SftpResult<Metadata> stat(const std::string& path, int kind) {
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    if (libssh2().libssh2_sftp_stat_ex(sftp_, path.c_str(), length(path), kind, &attributes) != 0) {
      return std::unexpected(sftp_error(session_, sftp_));
    }
    return to_metadata(attributes);
  }
  // Serves both READLINK and REALPATH, which differ only in `kind`. The result is the server's
  // text cut to the returned count, and a path that does not fit in the buffer is an error, not a
  // shortened path.
  SftpResult<std::string> resolve(const std::string& path, int kind) {
    char target[4096];
    const int n = libssh2().libssh2_sftp_symlink_ex(sftp_, path.c_str(), length(path), target,
                                                    sizeof target, kind);
    if (n < 0) return std::unexpected(sftp_error(session_, sftp_));
    std::string out(target, static_cast<std::size_t>(n));
    if (!utf8::is_valid(out)) {
      return std::unexpected(SftpChannelError::invalid_data("path is not valid UTF-8"));
    }
    return out;
  }

  LIBSSH2_SESSION* session_;
  LIBSSH2_SFTP* sftp_;
};

}  // namespace

// Needs a blocking session, since a null result is treated as failure even if libssh2 only had to
// wait. On success the returned object owns the subsystem, and it has to be destroyed before the
// session is freed.
SftpResult<std::unique_ptr<SftpBackend>> open_libssh2_sftp(LIBSSH2_SESSION* session) {
  LIBSSH2_SFTP* sftp = libssh2().libssh2_sftp_init(session);
  if (!sftp) return std::unexpected(sftp_error(session, nullptr));
  return std::unique_ptr<SftpBackend>(std::make_unique<Libssh2Sftp>(session, sftp));
}

}  // namespace ssh
