// Names and debug texts of the registry's notifications.

#include "mux/notify/mux-notification.h"

#include <fmt/format.h>

namespace mux {
namespace {

// Indexed by the position of the held alternative, so the names must stand in the same order as in
// Variant. A new notification needs its name at the matching place.
constexpr std::string_view kNames[] = {
    "PaneOutput",       "PaneAdded",        "PaneRemoved",      "WindowCreated",
    "WindowRemoved",    "WindowInvalidated", "WindowWorkspaceChanged",
    "ActiveWorkspaceChanged", "Alert",     "Empty",            "AssignClipboard",
    "SaveToDownloads",  "TabAddedToWindow", "PaneFocused",      "TabResized",
    "TabTitleChanged",  "WindowTitleChanged", "WorkspaceRenamed"};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(std::size(kNames) == std::variant_size_v<MuxNotification::Variant>);

// Joins several lambdas into one object whose call operator is overloaded by notification type.
// std::visit needs an overload for every alternative, so a new one without a lambda doesn't
// compile.
template <class... Fs>
struct Overload : Fs... {
  using Fs::operator()...;
};

}  // namespace

MuxNotification::MuxNotification(const MuxNotification&) = default;
MuxNotification::MuxNotification(MuxNotification&&) noexcept = default;
MuxNotification& MuxNotification::operator=(const MuxNotification&) = default;
MuxNotification& MuxNotification::operator=(MuxNotification&&) noexcept = default;
MuxNotification::~MuxNotification() = default;
// Compares the held values by their own operators. A client id is compared by content, whereas
// downloaded bytes are compared by pointer, so equal bytes in two separate buffers count as
// different.
bool operator==(const MuxNotification&, const MuxNotification&) = default;

std::string_view MuxNotification::name() const { return kNames[value.index()]; }

// Each lambda gives only the text between the parentheses, and the name is put in front at the
// end. Names and titles are printed with {:?}, which quotes and escapes them, so a line break
// can't split a log line: title "a" on tab 4 gives TabTitleChanged(4, "a"). Clipboard text and
// downloaded bytes are left out.
std::string MuxNotification::debug_string() const {
  using N = MuxNotification;
  std::string args = std::visit(
      Overload{
          [](const N::PaneOutput& n) { return fmt::format("{}", n.pane_id); },
          [](const N::PaneAdded& n) { return fmt::format("{}", n.pane_id); },
          [](const N::PaneRemoved& n) { return fmt::format("{}", n.pane_id); },
          [](const N::WindowCreated& n) { return fmt::format("{}", n.window_id); },
          [](const N::WindowRemoved& n) { return fmt::format("{}", n.window_id); },
          [](const N::WindowInvalidated& n) { return fmt::format("{}", n.window_id); },
          [](const N::WindowWorkspaceChanged& n) { return fmt::format("{}", n.window_id); },
          [](const N::ActiveWorkspaceChanged& n) {
            // The client id may be null, which prints as "none".
            return n.client_id ? fmt::format("client {}", n.client_id->id) : std::string("none");
          },
          [](const N::Alert& n) { return fmt::format("{}, {}", n.pane_id, n.alert.debug_string()); },
          [](const N::Empty&) { return std::string(); },
          [](const N::AssignClipboard& n) { return fmt::format("{}", n.pane_id); },
          [](const N::SaveToDownloads& n) {
            // Null data is printed as 0 bytes, the same as an empty buffer.
            return fmt::format("{}, {} bytes", n.pane_id, n.data ? n.data->size() : 0);
          },
          [](const N::TabAddedToWindow& n) { return fmt::format("{}, {}", n.tab_id, n.window_id); },
          [](const N::PaneFocused& n) { return fmt::format("{}", n.pane_id); },
          [](const N::TabResized& n) { return fmt::format("{}", n.tab_id); },
          [](const N::TabTitleChanged& n) { return fmt::format("{}, {:?}", n.tab_id, n.title); },
          [](const N::WindowTitleChanged& n) {
            return fmt::format("{}, {:?}", n.window_id, n.title);
          },
          [](const N::WorkspaceRenamed& n) {
            return fmt::format("{:?}, {:?}", n.old_workspace, n.new_workspace);
          },
      },
      value);
  return fmt::format("{}({})", name(), args);
}

}  // namespace mux
