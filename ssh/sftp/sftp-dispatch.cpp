// The session thread's side of SFTP: the channel opened on first use, open
// files and directories kept under ids from one counter, every request
// answered on its own reply channel.

#include "logging/log.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"

namespace ssh {

namespace {

SftpChannelError invalid(std::string_view what) {
  return SftpChannelError{SftpChannelError::Kind::Other, 0, std::string(what)};
}

template <class T>
void answer(const SftpReply<T>& tx, SftpResult<T> value, std::string_view label) {
  if (auto sent = tx.try_send(std::move(value)); !sent) {
    logging::error(kSessionInnerLogTarget, "{}: {}", label, sent.error().to_string());
  }
}

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.ends_with('/')) return dir + name;
  return dir + "/" + name;
}

}  // namespace

void SessionInner::serve_sftp(Backend& backend, SftpRequest& request) {
  auto opened = backend.sftp();
  std::visit(
      [&](auto& r) {
        using R = std::decay_t<decltype(r)>;
        // Every variant's reply, with the label of its log records.
        auto fail_all = [&](const SftpChannelError& error) {
          if constexpr (std::is_same_v<R, FileRequest> || std::is_same_v<R, DirRequest>) {
            std::visit([&](auto& inner) { (void)inner.reply.try_send(std::unexpected(error)); }, r);
          } else {
            (void)r.reply.try_send(std::unexpected(error));
          }
        };
        if (!opened) {
          fail_all(opened.error());
          return;
        }
        SftpBackend& sftp = **opened;
        if constexpr (std::is_same_v<R, SftpOpenWithMode>) {
          auto file = sftp.open(r.path, r.options);
          if (!file) return answer<File>(r.reply, std::unexpected(file.error()), "OpenWithMode");
          const std::uint64_t id = next_file_id++;
          sftp_files.emplace(id, std::move(*file));
          answer<File>(r.reply, File(id), "OpenWithMode");
        } else if constexpr (std::is_same_v<R, SftpOpenDir>) {
          auto dir = sftp.open_dir(r.path);
          if (!dir) return answer<Dir>(r.reply, std::unexpected(dir.error()), "OpenDir");
          const std::uint64_t id = next_file_id++;
          sftp_dirs.emplace(id, std::move(*dir));
          answer<Dir>(r.reply, Dir(id), "OpenDir");
        } else if constexpr (std::is_same_v<R, SftpReadDir>) {
          auto dir = sftp.open_dir(r.path);
          if (!dir) return answer<std::vector<DirEntry>>(r.reply, std::unexpected(dir.error()), "read_dir");
          std::vector<DirEntry> entries;
          for (;;) {
            auto entry = (*dir)->next();
            if (!entry) {
              if (entry.error().message == kNoMoreFiles) break;
              return answer<std::vector<DirEntry>>(r.reply, std::unexpected(entry.error()), "read_dir");
            }
            if (sftp.skips_dot_entries() && (entry->first == "." || entry->first == "..")) continue;
            entries.emplace_back(join_path(r.path, entry->first), entry->second);
          }
          answer(r.reply, SftpResult<std::vector<DirEntry>>(std::move(entries)), "read_dir");
        } else if constexpr (std::is_same_v<R, SftpCreateDir>) {
          answer(r.reply, sftp.create_dir(r.path, r.mode), "create_dir");
        } else if constexpr (std::is_same_v<R, SftpRemoveDir>) {
          answer(r.reply, sftp.remove_dir(r.path), "remove_dir");
        } else if constexpr (std::is_same_v<R, SftpMetadata>) {
          answer(r.reply, sftp.metadata(r.path), "metadata");
        } else if constexpr (std::is_same_v<R, SftpSymlinkMetadata>) {
          answer(r.reply, sftp.symlink_metadata(r.path), "symlink_metadata");
        } else if constexpr (std::is_same_v<R, SftpSetMetadata>) {
          answer(r.reply, sftp.set_metadata(r.path, r.metadata), "set_metadata");
        } else if constexpr (std::is_same_v<R, SftpSymlink>) {
          answer(r.reply, sftp.symlink(r.target, r.link), "symlink");
        } else if constexpr (std::is_same_v<R, SftpReadLink>) {
          answer(r.reply, sftp.read_link(r.path), "read_link");
        } else if constexpr (std::is_same_v<R, SftpCanonicalize>) {
          answer(r.reply, sftp.canonicalize(r.path), "canonicalize");
        } else if constexpr (std::is_same_v<R, SftpRename>) {
          auto renamed = sftp.rename(r.from, r.to, r.options);
          // Servers of the version 3 protocol refuse to rename onto an
          // existing file and carry no flags; an overwrite removes it first.
          if (!renamed && r.options.overwrite && sftp.symlink_metadata(r.to) &&
              sftp.remove_file(r.to)) {
            renamed = sftp.rename(r.from, r.to, r.options);
          }
          answer(r.reply, std::move(renamed), "rename");
        } else if constexpr (std::is_same_v<R, SftpRemoveFile>) {
          answer(r.reply, sftp.remove_file(r.path), "remove_file");
        } else if constexpr (std::is_same_v<R, FileRequest>) {
          std::visit(
              [&](auto& f) {
                using F = std::decay_t<decltype(f)>;
                auto found = sftp_files.find(f.file_id);
                if constexpr (std::is_same_v<F, CloseFile>) {
                  if (found != sftp_files.end()) sftp_files.erase(found);
                  return answer(f.reply, SftpResult<void>(), "close_file");
                } else {
                  if (found == sftp_files.end()) {
                    return (void)f.reply.try_send(std::unexpected(invalid("invalid file_id")));
                  }
                  SftpFileBackend& file = *found->second;
                  if constexpr (std::is_same_v<F, WriteFile>) {
                    answer(f.reply, file.write(f.bytes), "write_file");
                  } else if constexpr (std::is_same_v<F, ReadFile>) {
                    answer(f.reply, file.read(f.max), "read_file");
                  } else if constexpr (std::is_same_v<F, FlushFile>) {
                    answer(f.reply, file.flush(), "flush_file");
                  } else if constexpr (std::is_same_v<F, SetMetadataFile>) {
                    answer(f.reply, file.set_metadata(f.metadata), "set_metadata_file");
                  } else if constexpr (std::is_same_v<F, MetadataFile>) {
                    answer(f.reply, file.metadata(), "metadata_file");
                  } else {
                    answer(f.reply, file.fsync(), "fsync");
                  }
                }
              },
              r);
        } else {
          std::visit(
              [&](auto& d) {
                using D = std::decay_t<decltype(d)>;
                auto found = sftp_dirs.find(d.dir_id);
                if (found == sftp_dirs.end()) {
                  return (void)d.reply.try_send(std::unexpected(invalid("invalid dir_id")));
                }
                if constexpr (std::is_same_v<D, CloseDir>) {
                  sftp_dirs.erase(found);
                  answer(d.reply, SftpResult<void>(), "close_dir");
                } else {
                  answer(d.reply, found->second->next(), "read_dir");
                }
              },
              r);
        }
      },
      request.value);
}

}  // namespace ssh
