#pragma once

// The clipboard and download sinks the registry gives every pane it files:
// both turn a terminal's request into a notification, sent on the thread
// that applies the pane's output.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"

namespace mux {

class MuxClipboard final : public term::Clipboard {
 public:
  explicit MuxClipboard(PaneId pane_id) : pane_id_(pane_id) {}
  // Fails with "MuxClipboard::set_contents: no Mux?" when none is installed.
  errors::Result<void> set_contents(term::ClipboardSelection selection,
                                    std::optional<std::string> text) override;

 private:
  PaneId pane_id_;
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
