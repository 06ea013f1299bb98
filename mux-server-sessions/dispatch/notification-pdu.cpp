// The table from registry notifications to unilateral units.

#include "mux-server-sessions/dispatch/notification-pdu.h"

namespace mux_server_sessions {

// Visits the notification's variant and picks a branch at compile time by the exact type of the
// alternative. Most branches copy fields straight into a codec unit; the workspace change has to
// consult the registry. On an empty result the connection loop writes nothing and takes its next
// item.
std::optional<codec::Pdu> notification_pdu(const mux::MuxNotification& notification,
                                           const mux::Mux& mux) {
  using N = mux::MuxNotification;
  return std::visit(
      [&](const auto& n) -> std::optional<codec::Pdu> {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, N::PaneRemoved>) {
          return codec::Pdu(codec::PaneRemoved{n.pane_id});
        } else if constexpr (std::is_same_v<T, N::WindowWorkspaceChanged>) {
          std::string workspace;
          {
            // The notification brings the window's id, so the name is the one current now: after
            // two quick changes both units may carry the second name. It is copied out before the
            // window handle goes out of scope.
            auto window = mux.get_window(n.window_id);
            if (!window) return std::nullopt;
            workspace = (*window)->workspace();
          }
          return codec::Pdu(codec::WindowWorkspaceChanged{n.window_id, std::move(workspace)});
        } else if constexpr (std::is_same_v<T, N::AssignClipboard>) {
          return codec::Pdu(codec::SetClipboard{n.pane_id, n.clipboard, n.selection});
        } else if constexpr (std::is_same_v<T, N::TabAddedToWindow>) {
          return codec::Pdu(codec::TabAddedToWindow{n.tab_id, n.window_id});
        } else if constexpr (std::is_same_v<T, N::PaneFocused>) {
          return codec::Pdu(codec::PaneFocused{n.pane_id});
        } else if constexpr (std::is_same_v<T, N::TabResized>) {
          return codec::Pdu(codec::TabResized{n.tab_id});
        } else if constexpr (std::is_same_v<T, N::TabTitleChanged>) {
          return codec::Pdu(codec::TabTitleChanged{n.tab_id, n.title});
        } else if constexpr (std::is_same_v<T, N::WindowTitleChanged>) {
          return codec::Pdu(codec::WindowTitleChanged{n.window_id, n.title});
        } else if constexpr (std::is_same_v<T, N::WorkspaceRenamed>) {
          return codec::Pdu(codec::RenameWorkspace{n.old_workspace, n.new_workspace});
        } else {
          // A kind added to the variant lands here without a compile error, and clients hear
          // nothing of it until it gets a branch.
          return std::nullopt;
        }
      },
      notification.value);
}

}  // namespace mux_server_sessions
