// Change tracking by sequence number: the record keeps no line, only the
// pane's sequence number at the last computation.

#include "mux-server-sessions/sessionhandler/pane-push.h"

#include <map>

#include "config/state/config-state.h"

namespace mux_server_sessions {

namespace {

// Compares a pane's current state with the record of what one session last sent, and queues the
// difference on that session's sender. compute_pane_changes builds the response and brings the
// record up to date in the same pass, so its result has to be sent or the client misses those
// rows. maybe_push_pane_changes wraps it with the record's lock, then drains the pending alerts,
// turning palette alerts into a palette frame through push_palette. The record is shared by the
// requests and pushes of a session for one pane, and its mutex must be held from the computation
// until the result is queued.
bool same_dimensions(const mux::RenderableDimensions& a, const mux::RenderableDimensions& b) {
  return a.cols == b.cols && a.viewport_rows == b.viewport_rows &&
         a.scrollback_rows == b.scrollback_rows && a.physical_top == b.physical_top &&
         a.scrollback_top == b.scrollback_top && a.dpi == b.dpi &&
         a.pixel_width == b.pixel_width && a.pixel_height == b.pixel_height &&
         a.reverse_video == b.reverse_video;
}

// Every session's first push of a pane sends the pane's palette, mostly the
// one the session before sent: the frames of the last palettes pushed are
// kept, per thread and pane, and framed again only when a palette changed.
constexpr std::size_t kRememberedPaletteFrames = 16;

// The palette is kept beside its encoded frame so that a later push can tell by comparison whether
// the frame still holds.
struct PaletteFrame {
  term::ColorPalette palette;
  std::vector<std::uint8_t> frame;
};

// The frame carries serial 0 and nothing of the session, so the same bytes serve every session
// that shows the pane. The map is thread-local and therefore needs no lock.
errors::Result<void> push_palette(const mux::Pane& pane, const PduSender& sender) {
  thread_local std::map<mux::PaneId, PaletteFrame> remembered;
  term::ColorPalette palette = pane.palette();
  auto it = remembered.find(pane.pane_id());
  if (it == remembered.end() || it->second.palette != palette) {
    // Encoding comes before the map is touched, so a failure leaves the remembered frames as they
    // were.
    auto frame = frame_pdu(codec::Pdu(codec::SetPalette{pane.pane_id(), palette}), 0);
    if (!frame) {
      return std::unexpected(std::move(frame.error()).add_context("encoding PDU to client"));
    }
    // Only a pane not yet in the map can make it grow. With 16 panes held, a 17th empties the map
    // and starts again at one entry, while a changed palette for a held pane replaces its entry in
    // place.
    if (it == remembered.end() && remembered.size() >= kRememberedPaletteFrames) remembered.clear();
    it = remembered
             .insert_or_assign(pane.pane_id(), PaletteFrame{std::move(palette), std::move(*frame)})
             .first;
  }
  return sender.send_frame(it->second.frame);
}

}  // namespace

std::optional<codec::GetPaneRenderChangesResponse> compute_pane_changes(
    PanePushState& state, const mux::Pane& pane, std::optional<codec::InputSerial> forced) {
  const bool mouse_grabbed = pane.is_mouse_grabbed();
  const bool alt_screen_active = pane.is_alt_screen_active();
  const mux::RenderableDimensions dimensions = pane.get_dimensions();
  const mux::StableCursorPosition cursor = pane.get_cursor_position();
  std::string title = pane.get_title();
  // A directory report that is no URL goes out as none.
  std::optional<url::Url> working_dir =
      url::parse_optional(pane.get_current_working_dir(mux::CachePolicy::AllowCached));

  // These fields can change without any row being dirty, for instance a new title, so they are
  // compared apart from the rows.
  const bool changed = mouse_grabbed != state.mouse_grabbed ||
                       alt_screen_active != state.alt_screen_active ||
                       !same_dimensions(dimensions, state.dimensions) ||
                       cursor != state.cursor_position || title != state.title ||
                       working_dir != state.working_dir;

  // The old number must be saved before it is overwritten, because it is the starting point for
  // the changed rows below. The new one is stored even when nothing turns out to need sending.
  const mux::SequenceNo old_seqno = state.seqno;
  state.seqno = pane.current_seqno();

  // The end is exclusive: with physical_top 100 and 24 viewport rows it is 124, and the screen is
  // rows 100 to 123.
  const mux::StableRowIndex screen_end =
      dimensions.physical_top + static_cast<mux::StableRowIndex>(dimensions.viewport_rows);
  // The range starts at row 0, not at the top of the screen, so changed scrollback rows are found
  // too.
  mux::RangeSet dirty = pane.get_changed_since(mux::RowRange{0, screen_end}, old_seqno);
  if (dirty.empty() && !changed && !forced) return std::nullopt;

  codec::SerializedLines::Lines kept;
  {
    auto [first, lines] = pane.get_lines(mux::RowRange{dimensions.physical_top, screen_end});
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const mux::StableRowIndex row = first + static_cast<mux::StableRowIndex>(i);
      if (!dirty.contains(row)) continue;
      // A row sent in full leaves the dirty set, so what remains is only announced. With the
      // screen at 100 to 123 and rows 98, 99 and 105 dirty, row 105 travels as a line and the
      // range 98 to 100, end exclusive, goes into dirty_lines.
      dirty.remove_range(row, row + 1);
      lines[i].compress_for_scrollback();
      kept.emplace_back(row, std::move(lines[i]));
    }
  }
  {
    // The cursor's row is added whether or not it is dirty. The pane may return no line for it,
    // hence the check for empty.
    auto [first, lines] = pane.get_lines(mux::RowRange{cursor.y, cursor.y + 1});
    if (!lines.empty()) {
      lines.front().compress_for_scrollback();
      kept.emplace_back(first, std::move(lines.front()));
    }
  }

  // The record takes copies here, before title and working_dir are moved into the response below.
  state.cursor_position = cursor;
  state.title = title;
  state.working_dir = working_dir;
  state.dimensions = dimensions;
  state.mouse_grabbed = mouse_grabbed;
  state.alt_screen_active = alt_screen_active;

  codec::GetPaneRenderChangesResponse response;
  response.pane_id = pane.pane_id();
  response.mouse_grabbed = mouse_grabbed;
  response.alt_screen_active = alt_screen_active;
  response.cursor_position = cursor;
  response.dimensions = dimensions;
  for (const auto& range : dirty.ranges()) {
    response.dirty_lines.push_back(mux::RowRange{range.start, range.end});
  }
  response.title = std::move(title);
  response.working_dir = std::move(working_dir);
  response.bonus_lines = codec::SerializedLines::from_lines(std::move(kept));
  response.input_serial = forced;
  response.seqno = state.seqno;
  return response;
}

errors::Result<void> maybe_push_pane_changes(const std::shared_ptr<mux::Pane>& pane,
                                             PduSender sender, SharedPushState state) {
  // The lock is held across all the sends, so two pushes for the same session and pane cannot
  // interleave. The by-value shared pointer keeps the mutex alive until the guard has released it.
  std::lock_guard lock(state->mutex);
  if (auto changes = compute_pane_changes(*state, *pane, std::nullopt)) {
    // A refusal here returns before the alerts are taken, so they stay pending in the record.
    if (auto sent = sender(codec::DecodedPdu{0, codec::Pdu(std::move(*changes))}); !sent) {
      return sent;
    }
  }
  const config::state::ConfigHandle config = config::state::current_config();
  // The two branches exclude each other, so a first push that also sees a new configuration
  // generation queues one palette alert, not two.
  if (config.generation != state->config_generation) {
    state->config_generation = config.generation;
    state->pending_alerts.emplace_back(term::Alert::PaletteChanged{});
    state->palette_sent = true;
  } else if (!state->palette_sent) {
    state->pending_alerts.emplace_back(term::Alert::PaletteChanged{});
    state->palette_sent = true;
  }
  // Moving leaves the source vector valid but with unspecified content, so it is cleared
  // explicitly. From here on the alerts belong to this call, and those after a failed send are
  // dropped with it.
  std::vector<term::Alert> alerts = std::move(state->pending_alerts);
  state->pending_alerts.clear();
  for (auto& alert : alerts) {
    if (std::holds_alternative<term::Alert::PaletteChanged>(alert.value)) {
      // A palette alert is not forwarded as an alert: the client gets the palette itself.
      if (auto sent = push_palette(*pane, sender); !sent) return sent;
      continue;
    }
    codec::Pdu pdu(codec::NotifyAlert{pane->pane_id(), std::move(alert)});
    if (auto sent = sender(codec::DecodedPdu{0, std::move(pdu)}); !sent) return sent;
  }
  return {};
}

}  // namespace mux_server_sessions
