// Input, scrollback, reads, search and palette of one pane.

#include "mux-server-sessions/sessionhandler/pane-requests.h"

#include <string_view>

#include "logging/log.h"
#include "mux-server-sessions/log-targets.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/term-config/term-config.h"

namespace mux_server_sessions {

namespace {

// Carries out requests against a single pane and returns the reply or error for the caller to
// send. Handlers look the pane up by id in the registry, act on it and build a reply; find_pane
// turns a missing pane into an error. Input handlers also take the session's sender and push
// record, and queue the pane's changes on that sender before they return, which puts the changes
// ahead of the reply. Apart from the search, which is a coroutine, they finish without waiting.
codec::Pdu unit_reply() { return codec::Pdu(codec::UnitResponse{}); }

// The returned shared pointer keeps the pane alive for the whole handler, even if the registry
// lets go of it meanwhile.
errors::Result<std::shared_ptr<mux::Pane>> find_pane(mux::PaneId id) {
  auto pane = mux::Mux::get()->get_pane(id);
  if (!pane) return mux::no_such_pane(id);
  return pane;
}

// Delivers input, then pushes what it changed ahead of the reply.
template <class Deliver>
Reply input_then_push(mux::PaneId id, PduSender sender, SharedPushState state, Deliver deliver) {
  auto pane = find_pane(id);
  if (!pane) return std::unexpected(std::move(pane.error()));
  // Input that could not be delivered ends the request here, with no push.
  if (auto delivered = deliver(**pane); !delivered) {
    return std::unexpected(std::move(delivered.error()));
  }
  // A refused push also fails the request, although the input has already reached the pane by
  // then.
  if (auto pushed = maybe_push_pane_changes(*pane, std::move(sender), std::move(state)); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return unit_reply();
}

}  // namespace

// The view is built from pointer and length, so zero bytes in the data are passed on like any
// others. It only borrows the request's buffer, which lives until this call returns.
Reply handle_write_to_pane(const codec::WriteToPane& request, PduSender sender,
                           SharedPushState state) {
  return input_then_push(
      request.pane_id, std::move(sender), std::move(state),
      [&](const mux::Pane& pane) -> errors::Result<void> {
        // Into the pane's input queue, never straight into its pty: a program
        // that does not read must not hold up this thread and every session.
        return pane.write_input(std::string_view(reinterpret_cast<const char*>(request.data.data()),
                                                 request.data.size()));
      });
}

Reply handle_send_paste(const codec::SendPaste& request, PduSender sender, SharedPushState state) {
  return input_then_push(request.pane_id, std::move(sender), std::move(state),
                         [&](const mux::Pane& pane) { return pane.send_paste(request.data); });
}

Reply handle_send_mouse_event(const codec::SendMouseEvent& request, PduSender sender,
                              SharedPushState state) {
  return input_then_push(request.pane_id, std::move(sender), std::move(state),
                         [&](const mux::Pane& pane) { return pane.mouse_event(request.event); });
}

// Does not go through input_then_push, because the response must carry the client's input serial.
// Passing that serial forces a response even when the key changed nothing on screen, so the client
// can match it to its key press. Only the changes are queued here: pending alerts and the palette
// wait for the next maybe_push_pane_changes.
Reply handle_send_key_down(const codec::SendKeyDown& request, PduSender sender,
                           SharedPushState state) {
  auto pane = find_pane(request.pane_id);
  if (!pane) return std::unexpected(std::move(pane.error()));
  if (auto sent = (*pane)->key_down(request.event.key, request.event.modifiers); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // Taken after the key is delivered, so the lock covers just the comparison and the queueing,
  // which must happen as one step.
  std::lock_guard lock(state->mutex);
  if (auto changes = compute_pane_changes(*state, **pane, request.input_serial)) {
    if (auto queued = sender(codec::DecodedPdu{0, codec::Pdu(std::move(*changes))}); !queued) {
      return std::unexpected(std::move(queued.error()));
    }
  }
  return unit_reply();
}

Reply handle_erase_scrollback(const codec::EraseScrollbackRequest& request) {
  auto pane = find_pane(request.pane_id);
  if (!pane) return std::unexpected(std::move(pane.error()));
  (*pane)->erase_scrollback(request.erase_mode);
  return unit_reply();
}

Reply handle_get_pane_renderable_dimensions(const codec::GetPaneRenderableDimensions& request) {
  auto pane = find_pane(request.pane_id);
  if (!pane) return std::unexpected(std::move(pane.error()));
  codec::GetPaneRenderableDimensionsResponse response;
  response.pane_id = request.pane_id;
  response.cursor_position = (*pane)->get_cursor_position();
  response.dimensions = (*pane)->get_dimensions();
  return codec::Pdu(response);
}

// A missing pane is an ordinary answer here, a liveness reply with false, where the other handlers
// return an error. For a live pane the changes travel as a separate push, and the reply itself
// says only true.
Reply handle_get_pane_render_changes(const codec::GetPaneRenderChanges& request,
                                     PduSender sender, SharedPushState state) {
  auto pane = mux::Mux::get()->get_pane(request.pane_id);
  if (!pane) return codec::Pdu(codec::LivenessResponse{request.pane_id, false});
  if (auto pushed = maybe_push_pane_changes(pane, std::move(sender), std::move(state)); !pushed) {
    return std::unexpected(std::move(pushed.error()));
  }
  return codec::Pdu(codec::LivenessResponse{request.pane_id, true});
}

// Serves several ranges in one reply, in the order asked; ranges that overlap yield the shared
// rows more than once.
Reply handle_get_lines(const codec::GetLines& request) {
  auto pane = find_pane(request.pane_id);
  if (!pane) return std::unexpected(std::move(pane.error()));
  codec::SerializedLines::Lines lines;
  for (const mux::RowRange& range : request.lines) {
    auto [first, got] = (*pane)->get_lines(range);
    for (std::size_t k = 0; k < got.size(); ++k) {
      got[k].compress_for_scrollback();
      // Rows are numbered from the first row the pane reports, not from the start of the requested
      // range, since the two may differ. With first at 40 and three lines, the rows are 40, 41 and
      // 42.
      lines.emplace_back(first + static_cast<mux::StableRowIndex>(k), std::move(got[k]));
    }
  }
  return codec::Pdu(
      codec::GetLinesResponse{request.pane_id, codec::SerializedLines::from_lines(std::move(lines))});
}

// Looks for an image with the requested hash among those attached to one cell. When the row, the
// cell, its images or a matching hash is absent, the reply is still a success, with data left at
// its default.
Reply handle_get_image_cell(const codec::GetImageCell& request) {
  auto pane = find_pane(request.pane_id);
  if (!pane) return std::unexpected(std::move(pane.error()));
  codec::GetImageCellResponse response;
  response.pane_id = request.pane_id;
  // A range of one row gives at most the line asked for; an empty result skips the loop.
  auto [first, lines] = (*pane)->get_lines(mux::RowRange{request.line_idx, request.line_idx + 1});
  for (const surface::Line& line : lines) {
    auto cell = line.get_cell(static_cast<std::size_t>(request.cell_idx));
    if (!cell) continue;
    auto images = cell->attrs().images();
    if (!images) continue;
    for (const auto& image : *images) {
      // An image may have no data, so the pointer is tested before its hash is read.
      if (image.data && image.data->hash() == request.data_hash) {
        response.data = image.data;
        return codec::Pdu(std::move(response));
      }
    }
  }
  return codec::Pdu(std::move(response));
}

// The palette is stored in the pane's TermConfig. A pane without a configuration gets a new one; a
// pane with another kind of configuration keeps it unchanged, which is logged, and the client
// still receives a unit reply.
Reply handle_set_palette(codec::SetPalette request) {
  auto mux = mux::Mux::get();
  auto pane = mux->get_pane(request.pane_id);
  if (!pane) return mux::no_such_pane(request.pane_id);
  if (auto config = pane->get_config()) {
    if (auto term_config = std::dynamic_pointer_cast<const mux::TermConfig>(config)) {
      term_config->set_client_palette(request.palette);
    } else {
      logging::error(kSessionHandlerLogTarget,
                     "pane {} doesn't have TermConfig as its config! Ignoring client palette update",
                     request.pane_id);
    }
  } else {
    auto term_config = std::make_shared<mux::TermConfig>();
    term_config->set_client_palette(request.palette);
    pane->set_config(std::move(term_config));
  }
  // Raised after the palette is stored, so that whoever reads the pane's palette in response finds
  // the new one.
  mux->notify(mux::MuxNotification::Alert{request.pane_id, term::Alert::PaletteChanged{}});
  return unit_reply();
}

// Takes the request by value because the coroutine can outlive its caller's arguments while it
// waits; a reference could dangle. The pane pointer in the coroutine frame likewise keeps the pane
// alive until the search ends.
executor::Task<Reply> handle_search_scrollback(codec::SearchScrollbackRequest request) {
  auto pane = find_pane(request.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  auto results = co_await (*pane)->search(std::move(request.pattern), request.range, request.limit);
  if (!results) co_return std::unexpected(std::move(results.error()));
  co_return codec::Pdu(codec::SearchScrollbackResponse{std::move(*results)});
}

}  // namespace mux_server_sessions
