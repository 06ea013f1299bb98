// Naming, publishing, reading and releasing the per-display link.

#include "mux-server-sessions/gui-socket/gui-sock-symlink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "config/state/config-state.h"
#include "logging/log.h"
#include "startup-env/environment.h"
#include "utf8/validate.h"

namespace mux_server_sessions {

namespace {

// Derives a link name from the display and window class, and keeps that link in place for as long
// as a PublishedSymlink lives. Publishing and reading both go through gui_sock_symlink_path, so
// two processes with the same runtime directory, class, environment and configuration meet at the
// same link. The object that publishing returns owns the link, and its destructor takes the link
// away.
constexpr std::string_view kDiscoveryLogTarget = "corvane_client::discovery::unix";

// A slash left in place would make the joined path descend into another directory, and a NUL would
// cut it short at c_str(). A class "org/term" becomes "org_term".
std::string sanitized(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '/' || c == '\0') c = '_';
  }
  return out;
}

// A value that is not valid UTF-8 counts as unset, so a malformed WAYLAND_DISPLAY leads to the X11
// form of the name.
std::optional<std::string> valid_env(std::string_view name) {
  auto value = startup_env::env_get(name);
  if (value && !utf8::is_valid(*value)) return std::nullopt;
  return value;
}

}  // namespace

std::string gui_sock_symlink_name(const std::string& window_class, bool enable_wayland,
                                  const std::optional<std::string>& wayland_display,
                                  const std::optional<std::string>& display) {
  if (enable_wayland && wayland_display) {
    return fmt::format("wayland-{}-{}", sanitized(*wayland_display), sanitized(window_class));
  }
  // Also reached with Wayland enabled but no Wayland display. With neither display set, class
  // "term" gives "x11-:0-term".
  return fmt::format("x11-{}-{}", sanitized(display.value_or(":0")), sanitized(window_class));
}

std::filesystem::path gui_sock_symlink_path(const std::string& window_class,
                                            const std::filesystem::path& runtime_dir) {
  const bool enable_wayland = config::state::current_config()->enable_wayland;
  return runtime_dir / gui_sock_symlink_name(window_class, enable_wayland,
                                             valid_env("WAYLAND_DISPLAY"), valid_env("DISPLAY"));
}

// The source is marked released because its destructor still runs, and must not remove the link
// that now belongs to the new object.
PublishedSymlink::PublishedSymlink(PublishedSymlink&& other) noexcept
    : target_(std::move(other.target_)), link_(std::move(other.link_)) {
  other.released_ = true;
}

PublishedSymlink::~PublishedSymlink() {
  if (released_) return;
  std::error_code error;
  // Reads the link's text without following it, so the comparison still works after the socket
  // itself has been removed.
  const std::filesystem::path points_at = std::filesystem::read_symlink(link_, error);
  if (error || points_at != target_) return;  // gone, or another GUI's now
  logging::trace(kDiscoveryLogTarget, "removing {}", link_.string());
  ::unlink(link_.c_str());
}

errors::Result<PublishedSymlink> publish_gui_sock_symlink(const std::filesystem::path& target,
                                                          const std::string& window_class,
                                                          const std::filesystem::path& runtime_dir) {
  const std::filesystem::path link = gui_sock_symlink_path(window_class, runtime_dir);
  // lstat looks at the link itself, so one left dangling by a GUI that is gone is still found and
  // replaced.
  struct stat status {};
  // Only an earlier link is replaced; any other file there stays.
  if (::lstat(link.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) ::unlink(link.c_str());
  // When another kind of file holds the name, this fails with EEXIST and the caller gets the
  // error.
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    const std::string context = fmt::format("pointing {} -> {}",
                                            utf8::replace_invalid(link.string()),
                                            utf8::replace_invalid(target.string()));
    return std::unexpected(errors::system_error("symlink", errno).add_context(context));
  }
  return PublishedSymlink(target, link);
}

errors::Result<std::filesystem::path> read_gui_sock_symlink(
    const std::string& window_class, const std::filesystem::path& runtime_dir) {
  const std::filesystem::path link = gui_sock_symlink_path(window_class, runtime_dir);
  std::error_code error;
  std::filesystem::path target = std::filesystem::read_symlink(link, error);
  // A missing link and a file that is not a link both end here; decide_publish takes either as no
  // GUI to offer to.
  if (error) {
    return std::unexpected(errors::Error(error.message())
                               .add_context(fmt::format("reading symlink {}", link.string())));
  }
  return target;
}

}  // namespace mux_server_sessions
