#pragma once

// The clipboard and download sinks the registry gives every pane it files:
// both turn a terminal's request into a notification for the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"

namespace mux {

// Only the last text set for a selection matters: those set off the main
// thread wait in one slot per selection until the main thread announces
// them, so that a program that sets the clipboard in a loop leaves one text
// behind, not a notification for each.
class MuxClipboard final : public term::Clipboard {
 public:
  explicit MuxClipboard(PaneId pane_id);
  // Fails with "MuxClipboard::set_contents: no Mux?" when none is installed.
  errors::Result<void> set_contents(term::ClipboardSelection selection,
                                    std::optional<std::string> text) override;

  struct Pending;

 private:
  PaneId pane_id_;
  std::shared_ptr<Pending> pending_;
};

// Names its pane, whose downloads the front end counts.
class MuxDownloader final : public term::DownloadHandler {
 public:
  explicit MuxDownloader(PaneId pane_id) : pane_id_(pane_id) {}
  void save_to_downloads(std::optional<std::string> name, std::vector<std::uint8_t> data) override;

 private:
  PaneId pane_id_;
};

}  // namespace mux
