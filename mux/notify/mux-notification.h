#pragma once

// What the registry tells its subscribers: one value per change, delivered
// to every subscriber callback. Every variant copies cheaply; the client id
// and the downloaded bytes are shared between copies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "mux/pane/pane-types.h"
#include "mux/clients/client-id.h"
#include "term/terminal/alerts.h"

namespace mux {

struct MuxNotification {
  struct PaneOutput {
    PaneId pane_id = 0;
    friend bool operator==(const PaneOutput&, const PaneOutput&) = default;
  };
  struct PaneAdded {
    PaneId pane_id = 0;
    friend bool operator==(const PaneAdded&, const PaneAdded&) = default;
  };
  struct PaneRemoved {
    PaneId pane_id = 0;
    friend bool operator==(const PaneRemoved&, const PaneRemoved&) = default;
  };
  struct WindowCreated {
    WindowId window_id = 0;
    friend bool operator==(const WindowCreated&, const WindowCreated&) = default;
  };
  struct WindowRemoved {
    WindowId window_id = 0;
    friend bool operator==(const WindowRemoved&, const WindowRemoved&) = default;
  };
  struct WindowInvalidated {
    WindowId window_id = 0;
    friend bool operator==(const WindowInvalidated&, const WindowInvalidated&) = default;
  };
  struct WindowWorkspaceChanged {
    WindowId window_id = 0;
    friend bool operator==(const WindowWorkspaceChanged&, const WindowWorkspaceChanged&) = default;
  };
  struct ActiveWorkspaceChanged {
    std::shared_ptr<const ClientId> client_id;
    friend bool operator==(const ActiveWorkspaceChanged& a, const ActiveWorkspaceChanged& b) {
      return a.client_id == b.client_id ||
             (a.client_id && b.client_id && *a.client_id == *b.client_id);
    }
  };
  struct Alert {
    PaneId pane_id = 0;
    term::Alert alert;
    friend bool operator==(const Alert&, const Alert&) = default;
  };
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct AssignClipboard {
    PaneId pane_id = 0;
    term::ClipboardSelection selection = term::ClipboardSelection::Clipboard;
    std::optional<std::string> clipboard;
    friend bool operator==(const AssignClipboard&, const AssignClipboard&) = default;
  };
  struct SaveToDownloads {
    PaneId pane_id = 0;
    std::optional<std::string> name;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    friend bool operator==(const SaveToDownloads&, const SaveToDownloads&) = default;
  };
  struct TabAddedToWindow {
    TabId tab_id = 0;
    WindowId window_id = 0;
    friend bool operator==(const TabAddedToWindow&, const TabAddedToWindow&) = default;
  };
  struct PaneFocused {
    PaneId pane_id = 0;
    friend bool operator==(const PaneFocused&, const PaneFocused&) = default;
  };
  struct TabResized {
    TabId tab_id = 0;
    friend bool operator==(const TabResized&, const TabResized&) = default;
  };
  struct TabTitleChanged {
    TabId tab_id = 0;
    std::string title;
    friend bool operator==(const TabTitleChanged&, const TabTitleChanged&) = default;
  };
  struct WindowTitleChanged {
    WindowId window_id = 0;
    std::string title;
    friend bool operator==(const WindowTitleChanged&, const WindowTitleChanged&) = default;
  };
  struct WorkspaceRenamed {
    std::string old_workspace;
    std::string new_workspace;
    // Whether a window of this registry had the old name: a subscriber asks
    // it here, as it may not take the windows' lock while it is told.
    bool had_windows = false;
    friend bool operator==(const WorkspaceRenamed&, const WorkspaceRenamed&) = default;
  };

  // In this order.
  using Variant =
      std::variant<PaneOutput, PaneAdded, PaneRemoved, WindowCreated, WindowRemoved,
                   WindowInvalidated, WindowWorkspaceChanged, ActiveWorkspaceChanged, Alert, Empty,
                   AssignClipboard, SaveToDownloads, TabAddedToWindow, PaneFocused, TabResized,
                   TabTitleChanged, WindowTitleChanged, WorkspaceRenamed>;

  template <class T>
    requires std::is_constructible_v<Variant, T&&> &&
             (!std::is_same_v<std::remove_cvref_t<T>, MuxNotification>)
  MuxNotification(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: each variant is a notification

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  std::string_view name() const;
  // The variant name with its ids, for logs and test failures: "PaneOutput(3)".
  std::string debug_string() const;
  // Out of line: the variant's copy, move, compare and destroy code is
  // compiled once here instead of in every file that sends or reads one.
  MuxNotification(const MuxNotification&);
  MuxNotification(MuxNotification&&) noexcept;
  MuxNotification& operator=(const MuxNotification&);
  MuxNotification& operator=(MuxNotification&&) noexcept;
  ~MuxNotification();
  friend bool operator==(const MuxNotification&, const MuxNotification&);

  Variant value;
};

}  // namespace mux
