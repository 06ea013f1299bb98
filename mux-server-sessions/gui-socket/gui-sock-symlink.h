#pragma once

// The per-display link through which a later GUI start finds the running
// GUI: a symbolic link in the runtime directory, named after the display
// and the window class ("x11-:0-term", "wayland-wayland-0-term"), pointing
// at the GUI's socket. "/" and NUL in the display or class become "_", so
// the name never leaves the directory. Publishing replaces only an earlier
// link; releasing removes the link only while it still points at the
// publisher's socket.

#include <filesystem>
#include <optional>
#include <string>

#include "errors/error.h"

namespace mux_server_sessions {

// The Wayland form needs `enable_wayland` and a Wayland display.
std::string gui_sock_symlink_name(const std::string& window_class, bool enable_wayland,
                                  const std::optional<std::string>& wayland_display,
                                  const std::optional<std::string>& display);

// The link path for the class from the current configuration and the
// environment.
std::filesystem::path gui_sock_symlink_path(const std::string& window_class,
                                            const std::filesystem::path& runtime_dir);

class PublishedSymlink {
 public:
  PublishedSymlink(std::filesystem::path target, std::filesystem::path link)
      : target_(std::move(target)), link_(std::move(link)) {}
  PublishedSymlink(PublishedSymlink&& other) noexcept;
  PublishedSymlink& operator=(PublishedSymlink&&) = delete;
  ~PublishedSymlink();

  const std::filesystem::path& link() const { return link_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path link_;
  bool released_ = false;
};

// Errors carry "pointing {} -> {}" (link, then target).
errors::Result<PublishedSymlink> publish_gui_sock_symlink(const std::filesystem::path& target,
                                                          const std::string& window_class,
                                                          const std::filesystem::path& runtime_dir);

// Where the link points, unresolved; errors carry "reading symlink {}".
errors::Result<std::filesystem::path> read_gui_sock_symlink(
    const std::string& window_class, const std::filesystem::path& runtime_dir);

}  // namespace mux_server_sessions
