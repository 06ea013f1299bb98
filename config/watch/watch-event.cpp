// Event kinds, the changed paths of an event, and the debug form.

#include "config/watch/watch-event.h"

#include <fmt/format.h>

#include "logging/debug-quote.h"

namespace config::watch {

// The switch has no default, so compilers can warn when a new kind is not handled. The views refer
// to string literals and stay valid for the whole program.
std::string_view name_of(EventKind kind) {
  switch (kind) {
    case EventKind::Any: return "Any";
    case EventKind::Access: return "Access";
    case EventKind::Create: return "Create";
    case EventKind::Modify: return "Modify";
    case EventKind::Remove: return "Remove";
    case EventKind::Other: return "Other";
  }
  return "Other";
}

std::vector<std::filesystem::path> extract_changed_paths(const WatchEvent& event) {
  switch (event.kind) {
    case EventKind::Create:
    case EventKind::Modify:
    case EventKind::Remove:
      return event.paths;
    // Any, Access and Other end here, and so would a newly added kind until it is listed above.
    default:
      return {};
  }
}

std::string debug_text(const Notification& notification) {
  if (!notification) return fmt::format("Err({})", notification.error().to_string());
  std::string paths;
  for (const auto& path : notification->paths) {
    // The separator goes before each path but the first, so two paths give ["/c/a.lua",
    // "/c/b.lua"].
    if (!paths.empty()) paths += ", ";
    paths += logging::quoted_for_debug(path.string());
  }
  return fmt::format("Ok({} [{}])", name_of(notification->kind), paths);
}

}  // namespace config::watch
