// Names, the budget, exclusive creation and the announcement of a download.

#include "gui/downloads/save-to-downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "desktop-notify/show-notification.h"
#include "gui/downloads/download-directory.h"
#include "logging/log.h"
#include "startup-env/environment.h"
#include "utf8/controls.h"

namespace gui::downloads {
namespace {

// Only the record of a completed save goes to this target; refusals and failures go to the
// frontend target below.
constexpr std::string_view kDownloadLogTarget = "tondrel_tty_gui::download";
constexpr std::string_view kFrontendLogTarget = "tondrel_tty_gui::frontend";
// With the plain name tried first, this allows twenty creation attempts for one download.
constexpr int kNumberedAttempts = 19;

// O_EXCL makes the check for an existing name and the creation one step, so a file that appears in
// between is not overwritten. Directories and symbolic links at the path count as taken too. An
// interrupted open is tried again; other failures come back as a negative descriptor.
int create_exclusive(const std::filesystem::path& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A write may accept fewer bytes than asked, so the loop goes on from `done` until the whole span
// is out. Empty data succeeds without a write, which leaves an empty file.
errors::Result<void> write_all(int fd, std::span<const std::uint8_t> data,
                               const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero sets no errno, so it is reported as EIO; going round again could
    // loop without progress.
    if (n <= 0) {
      return std::unexpected(
          errors::system_error("write", n < 0 ? errno : EIO)
              .add_context(fmt::format("writing {} of data to {}", data.size(), path.string())));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// Exact multiples are shown in MiB, others in full: 268435456 gives "256 MiB" and 10 gives "10
// bytes".
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  return bytes % kMiB == 0 ? fmt::format("{} MiB", bytes / kMiB) : fmt::format("{} bytes", bytes);
}

// Every refusal is logged; the first of a pane is told, later ones are not,
// so that a stream of files cannot become a stream of notifications.
void refuse(const DownloadLimits& limits, mux::PaneId pane, const std::string& file_name,
            std::size_t size, bool tell) {
  logging::error(kFrontendLogTarget,
                 "Refusing download of {:?} ({} bytes) from pane {}: a pane may save at most {} "
                 "files and {}",
                 file_name, size, pane, limits.files, size_text(limits.bytes));
  if (!tell) return;
  desktop_notify::show_persistent_notification(
      "Download refused",
      fmt::format("{} was not saved: a pane may save at most {} files and {} of downloads.",
                  file_name, limits.files, size_text(limits.bytes)));
}

// As for the budget, the first refusal of a pane is told, with what the
// user can do about it.
void refuse_without_directory(const std::string& file_name, bool tell) {
  logging::error(kFrontendLogTarget, "save_to_downloads: unable to locate download directory");
  if (!tell) return;
  // Without HOME the advice still reads sensibly, as "Make ~/Downloads".
  const std::string home = startup_env::env_get("HOME").value_or("~");
  desktop_notify::show_persistent_notification(
      "Download refused",
      fmt::format("{} was not saved: there is no download directory. Make {}/Downloads, or name "
                  "one as XDG_DOWNLOAD_DIR in user-dirs.dirs.",
                  file_name, home));
}

}  // namespace

// The order matters: controls are removed before the leading dots and dashes are skipped.
// "\x1b.profile" first becomes ".profile" and then "profile"; the other way round the escape would
// shield the dot and the file would be hidden.
std::string download_file_name(const std::optional<std::string>& proposed) {
  if (!proposed) return std::string(kDefaultDownloadName);
  // Both separators count, whatever the platform, so "C:\Temp\z.bin" gives "z.bin". A trailing
  // separator, as in "dir/", leaves an empty part, which ends in the default name.
  const auto cut = proposed->find_last_of("/\\");
  const std::string last = utf8::remove_controls_and_hidden(
      cut == std::string::npos ? std::string_view(*proposed)
                               : std::string_view(*proposed).substr(cut + 1));
  // "." and ".." are left empty, and an empty name would be the directory.
  const auto start = last.find_first_not_of(".-");
  if (start == std::string::npos || last.find(':') != std::string::npos) {
    return std::string(kDefaultDownloadName);
  }
  return last.substr(start);
}

errors::Result<std::filesystem::path> write_download(const std::filesystem::path& directory,
                                                     const std::string& file_name,
                                                     std::span<const std::uint8_t> data) {
  std::filesystem::path path = directory / file_name;
  int fd = create_exclusive(path);
  // The suffix is added to the original name, not to the last attempt, so the forms are "n.1" and
  // "n.2" and never "n.1.2".
  for (int number = 1; fd < 0 && number <= kNumberedAttempts; ++number) {
    path = directory / fmt::format("{}.{}", file_name, number);
    fd = create_exclusive(path);
  }
  if (fd < 0) {
    return errors::failf("Unable to find non-conflicting download name for {} in {}", file_name,
                         directory.string());
  }
  // The result is held until the descriptor is closed, so success and failure both release it.
  auto written = write_all(fd, data, path);
  ::close(fd);
  if (!written) return std::unexpected(written.error());
  return path;
}

std::string file_url(const std::filesystem::path& path) {
  std::string url = "file://";
  // The bytes are read as unsigned so that those above 0x7F format as two hex digits, such as %C3.
  for (unsigned char c : path.string()) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    if (unreserved) {
      url += static_cast<char>(c);
    } else {
      url += fmt::format("%{:02X}", c);
    }
  }
  return url;
}

// The budget is charged before the directory is looked up or anything is written, so each later
// failure path has to give the same size back before it returns.
void save_download(bool allowed, DownloadBudget& budget, mux::PaneId pane,
                   const std::optional<std::string>& proposed, std::span<const std::uint8_t> data) {
  if (!allowed) {
    logging::error(kFrontendLogTarget,
                   "Ignoring download request for {}, as allow_download_protocols=false",
                   proposed ? fmt::format("Some({:?})", *proposed) : std::string("None"));
    return;
  }
  const std::string file_name = download_file_name(proposed);
  const auto taken = budget.take(pane, data.size());
  if (taken != DownloadBudget::Take::Taken) {
    // Only `Refused` asks for a notification; a later refusal of the pane comes as `RefusedAgain`
    // and is just logged.
    refuse(budget.limits(), pane, file_name, data.size(), taken == DownloadBudget::Take::Refused);
    return;
  }
  const auto directory = user_download_directory();
  if (!directory) {
    budget.give_back(pane, data.size());
    refuse_without_directory(file_name, budget.refuse_without_directory(pane));
    return;
  }
  errors::Result<std::filesystem::path> saved = write_download(*directory, file_name, data);
  if (!saved) {
    budget.give_back(pane, data.size());
    logging::error(kFrontendLogTarget, "save_to_downloads: {}", saved.error());
    return;
  }
  // This is the path write_download settled on, so the user sees the numbered form if the plain
  // name was taken.
  const std::string shown = saved->string();
  desktop_notify::show_persistent_notification_with_url(
      "Download completed", fmt::format("Downloaded {}", shown), file_url(saved->parent_path()));
  logging::info(kDownloadLogTarget, "Downloaded {}", shown);
}

}  // namespace gui::downloads
