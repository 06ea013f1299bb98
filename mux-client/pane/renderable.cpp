// The render cache: lookups, change sets and the row states.

#include "mux-client/pane/renderable.h"

#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/client-pane.h"
#include "mux-client/pane/line-images.h"
#include "mux/registry/mux.h"

namespace mux_client {

namespace {

// Doubling from 20 ms reaches 20.48 s after ten polls; the next step would be 40.96 s and is cut
// to this.
constexpr auto kMaxPollInterval = std::chrono::seconds(30);

// True for a line newer than `since`: a line at 8 has changed since 7, a line at 7 has not.
bool changed_since(const surface::Line& line, mux::SequenceNo since) {
  return line.seqno() - 1 >= since;
}

std::uint32_t prefetch_rate() {
  return static_cast<std::uint32_t>(
      config::state::current_config()->ratelimit_mux_line_prefetches_per_second);
}

}  // namespace

// The numbers follow the order of the alternatives in `state`, so reordering the variant means
// changing this switch too.
std::string_view LineEntry::name() const {
  switch (state.index()) {
    case 0: return "Line";
    case 1: return "Fetching";
    case 2: return "LineAndFetching";
    default: return "Stale";
  }
}

// The three times start out equal, so server_is_tardy stays false until some input is sent after
// the last response. Copying last_poll works because it is declared, and so initialized, before
// the other two.
Renderable::Renderable(std::shared_ptr<ClientDomainLink> link_, mux::PaneId remote_pane_id_,
                       mux::PaneId local_pane_id_, mux::RenderableDimensions dimensions_,
                       std::string title_, std::size_t scrollback_lines)
    : title(std::move(title_)),
      dimensions(dimensions_),
      last_poll(Clock::now()),
      last_input_time(last_poll),
      last_response_time(last_poll),
      link(std::move(link_)),
      remote_pane_id(remote_pane_id_),
      local_pane_id(local_pane_id_),
      lines(std::max(scrollback_lines, kMinLineCapacity)),
      fetch_limiter_([] {
        // The limiter is given a rate of at least 1; a configured rate of 0 is handled by
        // apply_changes_to_surface before it asks the limiter.
        const auto handle = config::state::current_config();
        return mux::LimiterConfig{handle.generation, std::max<std::uint32_t>(prefetch_rate(), 1)};
      }) {}

// Brings a backed-off poll interval down to 20 ms again, so the next get_changed_since can poll
// soon, and starts the wait that server_is_tardy judges.
void Renderable::mark_input_sent() {
  last_input_time = Clock::now();
  poll_interval = std::chrono::milliseconds(20);
}

// The silence must exceed both 3 s and the current poll interval: with polls 10 s apart, 5 s
// without an answer is normal. Input newer than the last response is needed as well, so an idle
// pane is not called late.
bool Renderable::server_is_tardy() const {
  const auto elapsed = Clock::now() - last_response_time;
  return elapsed > std::max<std::chrono::nanoseconds>(poll_interval, std::chrono::seconds(3)) &&
         last_input_time > last_response_time;
}

namespace {

// The task outlives the call that spawned it, so it carries ids and a shared link instead of a
// pointer to the cache. After the wait it looks the pane up again and gives up if the mux or the
// pane has gone.
executor::Task<void> poll_task(std::shared_ptr<ClientDomainLink> link, mux::PaneId remote,
                               mux::PaneId local) {
  codec::GetPaneRenderChanges request{remote};
  auto answer = co_await link->client.get_pane_render_changes(std::move(request));
  // A failed request does not by itself mean a dead pane: it counts as alive while the client can
  // still reconnect.
  const bool alive = answer ? answer->is_alive : link->client.is_reconnectable();
  auto mux = mux::Mux::try_get();
  if (!mux) co_return;
  auto pane = std::dynamic_pointer_cast<ClientPane>(mux->get_pane(local));
  if (!pane) co_return;
  pane->with_renderable([&](Renderable& cache) { cache.poll_answered(alive); });
}

// Asks for all the rows in one request and resolves their images before anything is stored. A
// failure is handed to apply_fetched_lines too, because the rows waiting under `start` have to be
// released.
executor::Task<void> fetch_lines_task(mux::RangeSet rows, LineEntry::Instant start,
                                      std::shared_ptr<ClientDomainLink> link, mux::PaneId remote,
                                      mux::PaneId local) {
  codec::GetLines request{remote, {}};
  for (const auto& range : rows.ranges()) request.lines.push_back({range.start, range.end});
  auto reply = co_await link->client.get_lines(std::move(request));
  errors::Result<codec::SerializedLines::Lines> result =
      std::unexpected(errors::Error("no reply"));
  if (reply) {
    auto lines = co_await resolve_line_images(link, remote, std::move(reply->lines));
    result = std::move(lines);
  } else {
    result = std::unexpected(std::move(reply.error()));
  }
  auto mux = mux::Mux::try_get();
  if (!mux) co_return;
  auto pane = mux->get_pane(local);
  if (!pane) co_return;
  if (auto client_pane = std::dynamic_pointer_cast<ClientPane>(pane)) {
    client_pane->with_renderable(
        [&](Renderable& cache) { cache.apply_fetched_lines(std::move(result), rows, start); });
  }
  logging::trace(kRenderableLogTarget, "Generate PaneOutput event for local_pane_id={}", local);
  // Sent after a failure as well: a repaint then finds the dropped placeholders missing and
  // get_lines asks for them again.
  mux->notify(mux::MuxNotification(mux::MuxNotification::PaneOutput{local}));
}

}  // namespace

// Clearing poll_in_progress is what lets get_changed_since start another poll. A failed poll also
// ends up here and renews the response time.
void Renderable::poll_answered(bool alive) {
  dead = !alive;
  last_response_time = Clock::now();
  poll_in_progress = false;
}

// Raising seqno makes the notice a change of its own: from 41 both numbers become 42, and
// get_changed_since reports the top row to a caller at 41 but not to one at 42.
void Renderable::mark_lost(std::string notice) {
  lost_notice = std::move(notice);
  lost_seqno = ++seqno;
}

void Renderable::draw_lost_notice(mux::StableRowIndex row, surface::Line& line) const {
  if (!lost_notice || row != dimensions.physical_top) return;
  cell::CellAttributes attrs;
  attrs.set_foreground(cell::ColorAttribute::palette(15));
  attrs.set_background(cell::ColorAttribute::palette(1));
  std::string text = " " + *lost_notice + " ";
  const std::size_t shown = surface::Line::from_text(text, attrs, 0).len();
  // The padding carries the colours across the whole row: 20 cells of notice in 80 columns get 60
  // more spaces.
  if (shown < dimensions.cols) text.append(dimensions.cols - shown, ' ');
  line.overlay_text_with_attribute(0, text, attrs, lost_seqno);
}

mux::RangeSet Renderable::get_changed_since(mux::RowRange range, mux::SequenceNo since) {
  const auto now = Clock::now();
  // Returning here, before the poll below, is what keeps a lost pane from asking the server
  // anything.
  if (lost_notice) {
    mux::RangeSet result;
    if (since < lost_seqno && range.start <= dimensions.physical_top &&
        dimensions.physical_top < range.end) {
      result.add(dimensions.physical_top);
    }
    return result;
  }
  if (!poll_in_progress && now - last_poll >= poll_interval) {
    poll_interval = std::min<std::chrono::nanoseconds>(poll_interval * 2, kMaxPollInterval);
    last_poll = now;
    // Set before the task is spawned and cleared by poll_answered, so this function has at most
    // one poll under way.
    poll_in_progress = true;
    executor::spawn_into_main_thread(poll_task(link, remote_pane_id, local_pane_id)).detach();
  }
  mux::RangeSet result;
  for (auto row = range.start; row < range.end; ++row) {
    LineEntry* entry = lines.find(row);
    if (!entry) {
      // A row not held is reported as changed, which leads the renderer to ask get_lines for it
      // and so starts the fetch.
      result.add(row);
      continue;
    }
    std::visit(
        [&](const auto& state) {
          using S = std::decay_t<decltype(state)>;
          // A placeholder has no text to compare. Its row is reported once the reply is stored
          // with the pane's current seqno.
          if constexpr (!std::is_same_v<S, LineEntry::Fetching>) {
            if (changed_since(state.line, since)) result.add(row);
          }
        },
        entry->state);
  }
  // While the server is late the top row is reported about once a second,
  // so the lag indicator's count goes on.
  if (server_is_tardy() && now - last_tardy_refresh_ >= std::chrono::seconds(1)) {
    result.add(dimensions.physical_top);
    last_tardy_refresh_ = now;
  }
  return result;
}

// Each entry is taken out, copied for the caller and put back in its next state, which also makes
// it the most recently used. Rows that need fetching share one instant and go out in one request.
std::pair<mux::StableRowIndex, std::vector<surface::Line>> Renderable::get_lines(
    mux::RowRange range) {
  const LineEntry::Instant now = next_instant();
  std::vector<surface::Line> result;
  mux::RangeSet to_fetch;
  for (auto row = range.start; row < range.end; ++row) {
    std::optional<LineEntry> entry = lines.take(row);
    if (!entry) {
      result.push_back(surface::Line::with_width(dimensions.cols, 0));
      entry = LineEntry{LineEntry::Fetching{now}};
      to_fetch.add(row);
    } else if (std::holds_alternative<LineEntry::Fetching>(entry->state)) {
      // The row is already on its way, so it is not asked for a second time.
      result.push_back(surface::Line::with_width(dimensions.cols, 0));
    } else if (auto* both = std::get_if<LineEntry::LineAndFetching>(&entry->state)) {
      result.push_back(both->line.clone());
    } else if (auto* stale = std::get_if<LineEntry::Stale>(&entry->state)) {
      result.push_back(stale->line.clone());
      // The old text stays on show while the row is fetched.
      entry = LineEntry{LineEntry::LineAndFetching{std::move(stale->line), now}};
      to_fetch.add(row);
    } else {
      auto& line = std::get<LineEntry::Line>(entry->state).line;
      result.push_back(line.clone());
      if (changed_since(line, seqno)) {
        entry = LineEntry{LineEntry::Stale{std::move(line)}};
        to_fetch.add(row);
      }
    }
    draw_lag_indicator(row, result.back());
    // Drawn after the lag indicator, so the notice covers it on the top row. Both draw on the
    // copy, leaving the cached line as it was.
    draw_lost_notice(row, result.back());
    lines.put(row, std::move(*entry));
  }
  schedule_fetch(to_fetch, now);
  return {range.start, std::move(result)};
}

void Renderable::schedule_fetch(const mux::RangeSet& rows, LineEntry::Instant start) {
  if (rows.empty() || dead || lost_notice) return;
  executor::spawn_into_main_thread(
      fetch_lines_task(rows, start, link, remote_pane_id, local_pane_id))
      .detach();
}

// On failure the rows still waiting for this very fetch are released: a placeholder is dropped, so
// the next get_lines asks again, and a row with text keeps it as a plain Line. A row since claimed
// by a newer fetch is left alone.
void Renderable::apply_fetched_lines(errors::Result<codec::SerializedLines::Lines> result,
                                     const mux::RangeSet& rows, LineEntry::Instant start) {
  if (result) {
    for (auto& [row, line] : *result) store_fetched_line(row, std::move(line), start);
    return;
  }
  logging::error(kRenderableLogTarget, "get_lines failed: {}", result.error().to_string());
  for (const auto& range : rows.ranges()) {
    for (auto row = range.start; row < range.end; ++row) {
      LineEntry* entry = lines.find(row);
      if (!entry) continue;
      if (auto* fetching = std::get_if<LineEntry::Fetching>(&entry->state)) {
        if (fetching->started == start) lines.take(row);
      } else if (auto* both = std::get_if<LineEntry::LineAndFetching>(&entry->state)) {
        if (both->started == start) entry->state = LineEntry::Line{std::move(both->line)};
      }
    }
  }
}

// Without `start`, as for lines pushed with a change set, the line replaces whatever is held. With
// it, the line is stored only if the row still waits for that fetch: when fetch 8 has taken over
// from fetch 7, the reply to 7 is discarded.
void Renderable::store_fetched_line(mux::StableRowIndex row, surface::Line line,
                                    std::optional<LineEntry::Instant> start) {
  const auto handle = config::state::current_config();
  line.scan_implicit_links(handle->hyperlink_rules);
  if (!start) {
    lines.put(row, LineEntry{LineEntry::Line{std::move(line)}});
    return;
  }
  std::optional<LineEntry> entry = lines.take(row);
  if (!entry) return;
  std::optional<LineEntry::Instant> started;
  if (auto* f = std::get_if<LineEntry::Fetching>(&entry->state)) started = f->started;
  if (auto* b = std::get_if<LineEntry::LineAndFetching>(&entry->state)) started = b->started;
  if (started && *started == *start) {
    // Stamped with the pane's seqno, the line counts as changed for a renderer that last drew an
    // earlier state.
    line.update_seqno(seqno);
    lines.put(row, LineEntry{LineEntry::Line{std::move(line)}});
  } else {
    // The entry was taken out above, so it has to be put back even when the reply is ignored.
    lines.put(row, std::move(*entry));
  }
}

// A bare placeholder is dropped, since it has no text to keep. A row with text loses its fetch
// instant on becoming Stale, so a late reply no longer matches and the next get_lines fetches it
// afresh.
void Renderable::mark_stale(mux::StableRowIndex row) {
  std::optional<LineEntry> entry = lines.take(row);
  if (!entry || std::holds_alternative<LineEntry::Fetching>(entry->state)) return;
  std::visit(
      [&](auto& state) {
        using S = std::decay_t<decltype(state)>;
        if constexpr (!std::is_same_v<S, LineEntry::Fetching>) {
          lines.put(row, LineEntry{LineEntry::Stale{std::move(state.line)}});
        }
      },
      entry->state);
}

void Renderable::mark_all_stale() {
  // The capacity stays: a long-lived pane keeps its bound across resizes.
  LineCache rebuilt(lines.capacity());
  // The walk runs from the least recently used, so putting the entries back in turn keeps their
  // order. Rows being fetched pass unchanged and can still take their replies.
  lines.for_each([&](mux::StableRowIndex row, LineEntry& entry) {
    if (auto* line = std::get_if<LineEntry::Line>(&entry.state)) {
      rebuilt.put(row, LineEntry{LineEntry::Stale{std::move(line->line)}});
    } else {
      rebuilt.put(row, std::move(entry));
    }
  });
  lines = std::move(rebuilt);
}

void Renderable::apply_changes_to_surface(const codec::GetPaneRenderChangesResponse& changes,
                                          codec::SerializedLines::Lines bonus_lines) {
  const auto now = Clock::now();
  poll_interval = std::chrono::milliseconds(20);
  last_response_time = now;
  mux::RangeSet dirty;
  for (const auto& range : changes.dirty_lines) dirty.add_range(range.start, range.end);
  if (changes.cursor_position != cursor_position) {
    // Both the row the cursor leaves and the one it enters are dirty; the old one must be noted
    // before cursor_position is overwritten.
    dirty.add(cursor_position.y);
    dirty.add(changes.cursor_position.y);
  }
  if (changes.input_serial) {
    const auto wall = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::uint64_t stamp = changes.input_serial->value;
    // The serial is read as wall-clock milliseconds: a stamp of 1000 seen at 1250 gives 250. A
    // stamp ahead of this clock gives 0 instead of wrapping.
    input_latency_ms = wall >= stamp ? wall - stamp : 0;
  }
  // An answer to older input, say serial 500 when 520 was the last, does not move the cursor back
  // from where the local echo has put it.
  if (!(changes.input_serial && changes.input_serial->value < last_input_serial)) {
    cursor_position = changes.cursor_position;
  }
  dimensions = changes.dimensions;
  title = changes.title;
  working_dir = changes.working_dir;
  seqno = changes.seqno;
  for (auto& [row, line] : bonus_lines) {
    store_fetched_line(row, std::move(line), std::nullopt);
    // The whole line has just been stored, so fetching it again would be wasted.
    dirty.remove(row);
  }
  if (auto mux = mux::Mux::try_get()) mux->notify(mux::MuxNotification(mux::MuxNotification::PaneOutput{local_pane_id}));

  const LineEntry::Instant fetch = next_instant();
  mux::RangeSet to_fetch;
  for (const auto& range : dirty.ranges()) {
    for (auto row = range.start; row < range.end; ++row) {
      if (row < changes.dimensions.physical_top) {
        // Rows above the screen are not prefetched; they wait until get_lines asks for them.
        mark_stale(row);
        continue;
      }
      to_fetch.add(row);
      std::optional<LineEntry> entry = lines.take(row);
      if (!entry || std::holds_alternative<LineEntry::Fetching>(entry->state)) {
        // A row already being fetched gets the new instant, so the older reply, which may predate
        // this change, is ignored.
        lines.put(row, LineEntry{LineEntry::Fetching{fetch}});
        continue;
      }
      std::visit(
          [&](auto& state) {
            using S = std::decay_t<decltype(state)>;
            if constexpr (!std::is_same_v<S, LineEntry::Fetching>) {
              lines.put(row, LineEntry{LineEntry::LineAndFetching{std::move(state.line), fetch}});
            }
          },
          entry->state);
    }
  }
  if (to_fetch.empty()) return;
  // A rate of 0 admits nothing: every prefetch is refused.
  if (prefetch_rate() > 0 && fetch_limiter_.non_blocking_admittance_check(1)) {
    schedule_fetch(to_fetch, fetch);
    return;
  }
  logging::warn(kRenderableLogTarget, "exceeded fetch throttle, drop {} rows and mark stale",
                to_fetch.ranges().size());
  // No request goes out, so the fetching states set above must be undone, or these rows would wait
  // for a reply that never comes. As stale or missing rows they are fetched when next drawn.
  for (const auto& range : to_fetch.ranges()) {
    for (auto row = range.start; row < range.end; ++row) mark_stale(row);
  }
}

}  // namespace mux_client
