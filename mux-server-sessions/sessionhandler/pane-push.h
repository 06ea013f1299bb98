#pragma once

// What one session last told its client about one pane, and the push of
// what changed since: a `GetPaneRenderChangesResponse` with the changed rows
// on screen in full (and the cursor's row), the other changed rows as
// `dirty_lines`; then the pane's palette when the client has not had it or
// the configuration was reloaded; then the pane's pending alerts. Every push
// is a unilateral unit (serial 0). Main thread only, except the lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "mux-server-sessions/dispatch/session-queue.h"
#include "mux/pane/pane.h"
#include "url/url.h"

namespace mux_server_sessions {

struct PanePushState {
  std::mutex mutex;
  std::string title;
  std::vector<term::Alert> pending_alerts;
  std::optional<url::Url> working_dir;
  mux::StableCursorPosition cursor_position;
  mux::RenderableDimensions dimensions;
  mux::SequenceNo seqno = 0;
  std::uint64_t config_generation = 0;
  bool mouse_grabbed = false;
  bool alt_screen_active = false;
  bool palette_sent = false;
};
using SharedPushState = std::shared_ptr<PanePushState>;

// With `state` locked by the caller: the changes to push (always one when a
// serial is forced), and `state` brought up to date.
std::optional<codec::GetPaneRenderChangesResponse> compute_pane_changes(
    PanePushState& state, const mux::Pane& pane, std::optional<codec::InputSerial> forced);

// Locks `state` and pushes; fails with the sender's first refusal.
errors::Result<void> maybe_push_pane_changes(const std::shared_ptr<mux::Pane>& pane,
                                             PduSender sender, SharedPushState state);

}  // namespace mux_server_sessions
