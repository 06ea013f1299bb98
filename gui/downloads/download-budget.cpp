// Counting each pane's downloads.

#include "gui/downloads/download-budget.h"

#include <algorithm>

namespace gui::downloads {

// Keeps a running count of files and bytes per pane under one mutex, with flags that let a caller
// report only the first refusal of each kind.
DownloadBudget::Take DownloadBudget::take(mux::PaneId pane, std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  Used& used = used_[pane];
  // Subtracting keeps the test from overflowing for huge sizes, and used.bytes never exceeds the
  // limit. With 200 of 256 MiB used, 60 MiB is refused because only 56 remain.
  if (used.files >= limits_.files || bytes > limits_.bytes - used.bytes) {
    const bool first = !used.refused;
    used.refused = true;
    return first ? Take::Refused : Take::RefusedAgain;
  }
  ++used.files;
  used.bytes += bytes;
  return Take::Taken;
}

bool DownloadBudget::refuse_without_directory(mux::PaneId pane) {
  std::lock_guard lock(mutex_);
  Used& used = used_[pane];
  const bool first = !used.refused_without_directory;
  used.refused_without_directory = true;
  return first;
}

void DownloadBudget::give_back(mux::PaneId pane, std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  const auto it = used_.find(pane);
  // Looking up without inserting keeps a late return from recreating a forgotten pane. The refusal
  // flags stay set.
  if (it == used_.end()) return;
  if (it->second.files > 0) --it->second.files;
  it->second.bytes -= std::min(bytes, it->second.bytes);
}

void DownloadBudget::forget(mux::PaneId pane) {
  std::lock_guard lock(mutex_);
  used_.erase(pane);
}

}  // namespace gui::downloads
