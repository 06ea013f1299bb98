#pragma once

// `Renderable`: a client pane's copy of the remote pane's rows. The
// renderer is answered at once from it: a row not held yet comes back as a
// blank placeholder and is fetched in the background with one `GetLines`
// for all missing rows. Change sets pushed by the server mark rows dirty
// (fetching those on the screen, throttled) and carry a few whole lines;
// while the renderer keeps asking and nothing arrives, the pane is polled
// with an interval that doubles from 20 ms to 30 s. Used only under the
// client pane's render lock, on the main thread.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "codec/payloads/render-payloads.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"
#include "mux/rangeset/range-set.h"
#include "mux/ratelim/rate-limiter.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"
#include "mux-client/pane/lru-map.h"
#include "surface/line/line.h"

namespace mux_client {

struct ClientDomainLink;

// Most rows preallocated for a cache; larger capacities grow on demand.
inline constexpr std::size_t kPreallocatedLineEntries = 4096;
inline constexpr std::size_t kMinLineCapacity = 128;

struct LineEntry {
  using Instant = std::uint64_t;  // a fetch's identity: unique per fetch
  struct Line { surface::Line line; };
  struct Fetching { Instant started; };
  struct LineAndFetching { surface::Line line; Instant started; };
  struct Stale { surface::Line line; };
  std::variant<Line, Fetching, LineAndFetching, Stale> state;

  std::string_view name() const;
};

// Rows to entries, least recently used first out once full; at most
// kPreallocatedLineEntries slots are allocated up front.
class LineCache : public LruMap<mux::StableRowIndex, LineEntry> {
 public:
  explicit LineCache(std::size_t capacity)
      : LruMap(capacity, std::min(capacity, kPreallocatedLineEntries)) {}
};

class Renderable {
 public:
  using Clock = std::chrono::steady_clock;

  Renderable(std::shared_ptr<ClientDomainLink> link, mux::PaneId remote_pane_id,
             mux::PaneId local_pane_id, mux::RenderableDimensions dimensions, std::string title,
             std::size_t scrollback_lines);

  mux::RangeSet get_changed_since(mux::RowRange range, mux::SequenceNo since);
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(mux::RowRange range);
  void apply_changes_to_surface(const codec::GetPaneRenderChangesResponse& changes,
                                codec::SerializedLines::Lines bonus_lines);
  void mark_all_stale();
  // The rows of one fetch came back (or failed).
  void apply_fetched_lines(errors::Result<codec::SerializedLines::Lines> result,
                           const mux::RangeSet& rows, LineEntry::Instant start);
  void poll_answered(bool alive);
  void mark_input_sent();
  bool server_is_tardy() const;
  // Local echo (local-echo.cpp): predicts a key or a paste on the cached
  // cursor row while the measured latency reaches the domain's threshold.
  void echo_key_locally(const input_types::KeyCode& key, input_types::Modifiers modifiers);
  void echo_paste_locally(std::string_view text);
  // The server is gone: the rows stay as they were, under a notice on the
  // top row, and nothing more is asked of the server.
  void mark_lost(std::string notice);

  std::string title;
  std::optional<url::Url> working_dir;
  mux::StableCursorPosition cursor_position;
  mux::RenderableDimensions dimensions;
  mux::SequenceNo seqno = 0;
  std::uint64_t last_input_serial = 0;
  std::uint64_t input_latency_ms = 0;
  std::chrono::nanoseconds poll_interval = std::chrono::milliseconds(20);
  Clock::time_point last_poll;
  Clock::time_point last_input_time;
  Clock::time_point last_response_time;
  bool poll_in_progress = false;
  bool dead = false;
  std::optional<std::string> lost_notice;
  mux::SequenceNo lost_seqno = 0;
  std::shared_ptr<ClientDomainLink> link;
  mux::PaneId remote_pane_id;
  mux::PaneId local_pane_id;
  LineCache lines;

 private:
  bool echo_active() const;
  surface::Line* echo_line(mux::StableRowIndex row);
  void draw_lag_indicator(mux::StableRowIndex row, surface::Line& line) const;
  void draw_lost_notice(mux::StableRowIndex row, surface::Line& line) const;
  void mark_stale(mux::StableRowIndex row);
  void schedule_fetch(const mux::RangeSet& rows, LineEntry::Instant start);
  void store_fetched_line(mux::StableRowIndex row, surface::Line line,
                          std::optional<LineEntry::Instant> start);
  LineEntry::Instant next_instant() { return ++instants_; }

  mux::RateLimiter fetch_limiter_;
  LineEntry::Instant instants_ = 0;
  Clock::time_point last_tardy_refresh_ = Clock::now();
};

}  // namespace mux_client
