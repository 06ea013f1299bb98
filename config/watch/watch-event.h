#pragma once

// What the file watcher reports: an event of one kind about some paths, or
// an error of the watching facility (for instance a lost queue of events),
// after which the configuration is reloaded at once.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace config::watch {

enum class EventKind { Any, Access, Create, Modify, Remove, Other };

std::string_view name_of(EventKind kind);

struct WatchEvent {
  EventKind kind = EventKind::Any;
  std::vector<std::filesystem::path> paths;
  friend bool operator==(const WatchEvent&, const WatchEvent&) = default;
};

using Notification = errors::Result<WatchEvent>;

// The event's paths when it creates, modifies or removes something; none for
// any other kind.
std::vector<std::filesystem::path> extract_changed_paths(const WatchEvent& event);

// "Ok(Modify [\"/c/a.lua\"])" or "Err(queue overflowed)".
std::string debug_text(const Notification& notification);

}  // namespace config::watch
