// The client pane's slots: answers from the render cache, requests for the
// rest.

#include "mux-client/pane/client-pane.h"

#include "config/state/config-state.h"
#include "escape-parser/parser/action.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/line-images.h"
#include "mux-client/pane/server-layout-scope.h"
#include "mux/registry/mux.h"
#include "mux/term-config/term-config.h"

namespace mux_client {

namespace {

// Starts a request whose outcome nobody waits for.
template <class Call>
void fire(Call call) {
  // The lambda captures nothing and takes the call as a parameter, because a coroutine's
  // parameters move into its frame while captures stay in the closure, a temporary that is gone
  // after this statement. The detached task therefore keeps its own call object until the call
  // ends.
  executor::spawn([](Call c) -> executor::Task<void> { (void)co_await c(); }(std::move(call)))
      .detach();
}

// No history is known yet, so scrollback_rows starts at the viewport height: a pane of 80x24
// begins with viewport_rows 24 and scrollback_rows 24. Fields not set here keep the type's
// defaults.
mux::RenderableDimensions initial_dimensions(const mux::TerminalSize& size) {
  mux::RenderableDimensions d;
  d.cols = size.cols;
  d.viewport_rows = size.rows;
  d.scrollback_rows = size.rows;
  d.dpi = size.dpi;
  d.pixel_width = size.pixel_width;
  d.pixel_height = size.pixel_height;
  return d;
}

// Reads the system clock in whole milliseconds, so keys pressed within the same millisecond get
// equal serials.
std::uint64_t wall_clock_ms() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

bool same_button(const term::MouseEvent& a, const term::MouseEvent& b) {
  return a.button == b.button;
}

bool same_wheel_kind(const term::MouseEvent& a, const term::MouseEvent& b) {
  return a.button.is_wheel() && a.button.kind == b.button.kind;
}

}  // namespace

// Merges only with the newest waiting event, which keeps clicks, motion and wheel steps in order.
// Wheel steps of 1 and 2 in a row become one entry of 3, but with a click between them they stay
// apart. The event in flight has already left the queue, so a merge cannot change it.
void MouseState::append(const term::MouseEvent& event) {
  std::lock_guard lock(mutex_);
  if (!queue_.empty() && queue_.back().modifiers == event.modifiers) {
    auto& last = queue_.back();
    if (last.kind == term::MouseEventKind::Move && event.kind == term::MouseEventKind::Move &&
        same_button(last, event)) {
      // For motion only the newest position counts, so the whole event is replaced.
      last = event;
      return;
    }
    if (same_wheel_kind(last, event)) {
      // Only the amount grows; the waiting event keeps its own position.
      last.button.amount += event.button.amount;
      return;
    }
  }
  queue_.push_back(event);
  logging::trace(kMouseStateLogTarget, "MouseEvent {}: queued", queue_.size());
}

std::size_t MouseState::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

// Takes one event off the queue and sends it in a detached task, which calls this method again
// once the reply is in. The queue thus drains itself one request at a time, and events that arrive
// meanwhile have a chance to merge.
bool MouseState::next() {
  std::lock_guard lock(mutex_);
  if (pending_ || queue_.empty()) return false;
  term::MouseEvent event = queue_.front();
  queue_.pop_front();
  pending_ = true;
  // The task holds a strong reference, so the queue and its mutex outlive the pane if it goes
  // while a reply is out. This needs the object to be owned by a shared_ptr, as the pane's
  // constructor arranges.
  auto self = shared_from_this();
  executor::spawn([](std::shared_ptr<MouseState> state, Client client, mux::PaneId pane,
                     term::MouseEvent e) -> executor::Task<void> {
    codec::SendMouseEvent request{pane, e};
    (void)co_await client.mouse_event(std::move(request));
    {
      // The reply's outcome is ignored, so a failed send also clears the flag and the queue moves
      // on. The inner scope must end before next() runs, since that locks the same non-recursive
      // mutex.
      std::lock_guard relock(state->mutex_);
      state->pending_ = false;
    }
    state->next();
  }(self, link_->client, remote_pane_id_, event))
      .detach();
  return true;
}

// Members are initialised in the order the class declares them, and this list depends on it: link_
// takes the parameter first, mouse_ and renderable_ then read the member, and renderable_ also
// needs local_pane_id_ to be allocated already.
ClientPane::ClientPane(std::shared_ptr<ClientDomainLink> link, mux::TabId remote_tab_id,
                       mux::PaneId remote_pane_id, const mux::TerminalSize& size,
                       std::string title)
    : link_(std::move(link)),
      mouse_(std::make_shared<MouseState>(link_, remote_pane_id)),
      local_pane_id_(mux::alloc_pane_id()),
      remote_pane_id_(remote_pane_id),
      remote_tab_id_(remote_tab_id),
      renderable_(link_, remote_pane_id, local_pane_id_, initial_dimensions(size),
                  std::move(title), config::state::current_config()->scrollback_lines) {
  const term::ColorPalette palette =
      mux::TermConfig::with_config(config::state::current_config())->color_palette();
  configured_palette_ = palette;
  palette_ = palette;
  // Like the other fired requests, this one captures copies and never the pane itself, because the
  // detached task may outlive it.
  fire([client = link_->client, pane = remote_pane_id, palette] {
    return client.set_configured_palette_for_pane(codec::SetPalette{pane, palette});
  });
}

mux::StableCursorPosition ClientPane::get_cursor_position() const {
  return with_renderable([](Renderable& r) { return r.cursor_position; });
}
mux::SequenceNo ClientPane::current_seqno() const {
  return with_renderable([](Renderable& r) { return r.seqno; });
}

dynamic_value::Value ClientPane::get_metadata() const {
  return with_renderable([](Renderable& r) {
    dynamic_value::Object object;
    const auto elapsed = Renderable::Clock::now() - r.last_response_time;
    object.insert(dynamic_value::Value(std::string("is_tardy")),
                   dynamic_value::Value(r.server_is_tardy()));
    object.insert(
        dynamic_value::Value(std::string("since_last_response_ms")),
        dynamic_value::Value(static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count())));
    return dynamic_value::Value(std::move(object));
  });
}

mux::RangeSet ClientPane::get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const {
  return with_renderable([&](Renderable& r) { return r.get_changed_since(range, seqno); });
}

std::pair<mux::StableRowIndex, std::vector<surface::Line>> ClientPane::get_lines(
    mux::RowRange range) const {
  return with_renderable([&](Renderable& r) { return r.get_lines(range); });
}

// The visitor gets pointers into a local vector, so its edits do not reach the render cache and
// the pointers die when this call returns. The render lock is already released by then, so the
// visitor may call back into the pane.
void ClientPane::with_lines_mut(
    mux::RowRange range,
    const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const {
  auto [first, lines] = get_lines(range);
  std::vector<surface::Line*> pointers;
  for (auto& line : lines) pointers.push_back(&line);
  visit(first, pointers);
}

// Splits the fetched rows into groups that end at the first row that does not wrap. With rows 10
// to 13 where only 11 wraps, the visitor sees {10, 11}, {11, 13} and {13, 14}, the end being
// exclusive. It works on copies, as with_lines_mut does, and stops when the visitor returns false.
void ClientPane::for_each_logical_line_in_range_mut(
    mux::RowRange range,
    const std::function<bool(mux::RowRange, std::span<surface::Line*>)>& visit) const {
  auto [first, lines] = get_lines(range);
  // Rows joined while the previous one wraps.
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The last fetched row closes its group even if it wraps; otherwise the trailing rows would
    // never be visited.
    if (lines[i].last_cell_was_wrapped() && i + 1 < lines.size()) continue;
    std::vector<surface::Line*> group;
    for (std::size_t j = start; j <= i; ++j) group.push_back(&lines[j]);
    const mux::RowRange rows{first + static_cast<mux::StableRowIndex>(start),
                             first + static_cast<mux::StableRowIndex>(i + 1)};
    if (!visit(rows, group)) return;
    start = i + 1;
  }
}

mux::RenderableDimensions ClientPane::get_dimensions() const {
  return with_renderable([](Renderable& r) { return r.dimensions; });
}
std::string ClientPane::get_title() const {
  return with_renderable([](Renderable& r) { return r.title; });
}
// State that pushes set directly on the pane has its own mutex, so this answer does not wait for
// work under the render lock.
term::Progress ClientPane::get_progress() const {
  std::lock_guard lock(state_mutex_);
  return progress_;
}

errors::Result<> ClientPane::send_paste(std::string_view text) const {
  with_renderable([&](Renderable& r) { r.echo_paste_locally(text); });
  // The text is copied because the view may no longer be valid when the detached task runs.
  fire([client = link_->client, pane = remote_pane_id_, data = std::string(text)] {
    return client.send_paste(codec::SendPaste{pane, data});
  });
  with_renderable([](Renderable& r) { r.mark_input_sent(); });
  return {};
}

errors::Result<> ClientPane::write_input(std::string_view bytes) const {
  // In turn with the keys and pastes fired before it, and without waiting
  // for the reply: a server slow to answer must not hold up this window. A
  // refusal (the program does not read its input) can only be logged.
  fire([client = link_->client, pane = remote_pane_id_,
        data = std::vector<std::uint8_t>(
            bytes.begin(), bytes.end())]() mutable -> executor::Task<errors::Result<void>> {
    // Named: g++ 12 destroys a temporary in a co_await argument twice.
    codec::WriteToPane request{pane, std::move(data)};
    // This lambda is itself a coroutine and reads its captured pane id after the suspension. That
    // is valid because fire keeps the closure in its own frame until the call has ended.
    auto written = co_await client.write_to_pane(std::move(request));
    if (!written) {
      logging::warn(kClientPaneLogTarget, "text for pane {} was not sent: {}", pane,
                    written.error().root_message());
      co_return std::unexpected(std::move(written.error()));
    }
    co_return errors::Result<void>{};
  });
  return {};
}

// A size from the server's layout only updates the cache, since sending it back would echo the
// server's own decision. A size from this client updates the cache and is also sent. Success here
// does not mean that the server has accepted it.
errors::Result<> ClientPane::resize(const mux::TerminalSize& size) const {
  const bool from_the_server = ServerLayoutScope::active();
  // The server hears each size this client asks for, also one its copy of
  // the pane has already from another client's resize: it is the size this
  // client's keys bring back there.
  if (!from_the_server) {
    std::lock_guard lock(state_mutex_);
    // The comparison is with this client's own last request, not with the current dimensions, and
    // sizes from the server's layout never change asked_size_.
    if (asked_size_ == size) return {};
    asked_size_ = size;
  }
  with_renderable([&](Renderable& r) {
    auto& d = r.dimensions;
    if (d.cols == size.cols && d.viewport_rows == size.rows && d.pixel_width == size.pixel_width &&
        d.pixel_height == size.pixel_height && d.dpi == size.dpi) {
      // This leaves only the lambda. If the server's layout already set 100x30 and this client
      // then asks for 100x30 for the first time, the cache stays as it is but the request below
      // still goes out.
      return;
    }
    d.cols = size.cols;
    d.viewport_rows = size.rows;
    d.pixel_width = size.pixel_width;
    d.pixel_height = size.pixel_height;
    d.dpi = size.dpi;
    r.mark_all_stale();
    r.mark_input_sent();
  });
  if (!from_the_server) {
    fire([client = link_->client, tab = remote_tab_id_, pane = remote_pane_id_, size] {
      return client.resize(codec::Resize{tab, pane, size});
    });
  }
  return {};
}

void ClientPane::set_zoomed(bool zoomed) const {
  with_renderable([](Renderable& r) {
    r.mark_all_stale();
    r.mark_input_sent();
  });
  fire([client = link_->client, tab = remote_tab_id_, pane = remote_pane_id_, zoomed] {
    return client.set_zoomed(codec::SetPaneZoomed{tab, pane, zoomed});
  });
}

errors::Result<> ClientPane::key_down(const input_types::KeyCode& key,
                                      input_types::Modifiers modifiers) const {
  // Taken once, so that the render cache and the request name the same key press. The local echo
  // is made before the request starts, so no reply to this key can reach the cache ahead of it.
  const std::uint64_t serial = wall_clock_ms();
  with_renderable([&](Renderable& r) {
    r.last_input_serial = serial;
    r.echo_key_locally(key, modifiers);
  });
  codec::SendKeyDown request;
  request.pane_id = remote_pane_id_;
  request.event.key = key;
  request.event.modifiers = modifiers;
  request.input_serial = codec::InputSerial{serial};
  fire([client = link_->client, request] { return client.key_down(request); });
  with_renderable([](Renderable& r) { r.mark_input_sent(); });
  return {};
}

errors::Result<> ClientPane::mouse_event(const term::MouseEvent& event) const {
  mouse_->append(event);
  // When another event is in flight, next() returns false and the new one waits for that task to
  // pick it up. Input is marked as sent only if this call started a request.
  if (mouse_->next()) with_renderable([](Renderable& r) { r.mark_input_sent(); });
  return {};
}

bool ClientPane::is_dead() const {
  return with_renderable([](Renderable& r) { return r.dead; });
}

void ClientPane::perform_actions(std::vector<escape_parser::Action>) const {}

void ClientPane::kill() const {
  if (auto mux = mux::Mux::try_get()) {
    if (auto domain = mux->get_domain(link_->local_domain_id)) {
      // Closing the local panes of a detached domain must not end the remote ones. If the mux or
      // the domain cannot be found, the request is still sent. The pane is not marked dead here;
      // that happens when PaneRemoved arrives.
      if (domain->state() == mux::AttachState::Detached) return;
    }
  }
  fire([client = link_->client, pane = remote_pane_id_] {
    return client.kill_pane(codec::KillPane{pane});
  });
}

term::ColorPalette ClientPane::palette() const {
  std::lock_guard lock(state_mutex_);
  return palette_;
}
mux::DomainId ClientPane::domain_id() const { return link_->local_domain_id; }
std::map<std::string, std::string> ClientPane::get_user_vars() const {
  std::lock_guard lock(state_mutex_);
  return user_vars_;
}

void ClientPane::erase_scrollback(mux::ScrollbackEraseMode mode) const {
  fire([client = link_->client, pane = remote_pane_id_, mode] {
    return client.erase_scrollback(codec::EraseScrollbackRequest{pane, mode});
  });
}

// The focus record belongs to the link and is shared by its panes. The lock covers both the check
// and the update, so two panes cannot interleave theirs, and a pane the server was last told of
// sends nothing.
void ClientPane::advise_focus() const {
  std::lock_guard lock(link_->focus_mutex);
  if (link_->focused_remote_pane_id == remote_pane_id_) return;
  tell_focus();
}

// A window of the same client that has the focus has told the server of
// its own pane: an unfocused one would take the focus from it.
void ClientPane::advise_shown() const {
  std::lock_guard lock(link_->focus_mutex);
  if (link_->focused_remote_pane_id) return;
  tell_focus();
}

// The id is recorded when the request starts, not when it is answered, so repeated focus calls for
// this pane send nothing more while the reply is out.
void ClientPane::tell_focus() const {
  link_->focused_remote_pane_id = remote_pane_id_;
  ++link_->focus_changes_told;
  fire([client = link_->client, pane = remote_pane_id_] {
    return client.set_focused_pane_id(codec::SetFocusedPane{pane});
  });
}

// Losing focus sends nothing. The focus lock taken in advise_focus is released before the state
// lock is taken, so the two are not nested here.
void ClientPane::focus_changed(bool focused) const {
  if (!focused) return;
  advise_focus();
  std::lock_guard lock(state_mutex_);
  unseen_output_ = false;
}

bool ClientPane::has_unseen_output() const {
  std::lock_guard lock(state_mutex_);
  return unseen_output_;
}

bool ClientPane::can_close_without_prompting(mux::CloseReason reason) const {
  // 0: the whole window closes.
  return reason == 0;
}

executor::Task<errors::Result<std::vector<mux::SearchResult>>> ClientPane::search(
    mux::Pattern pattern, mux::RowRange range, std::optional<std::uint32_t> limit) const {
  // Everything needed is copied into locals before the wait, so nothing after it touches the pane.
  // Unlike the fired requests, a failure here reaches the caller.
  Client client = link_->client;
  const mux::PaneId pane = remote_pane_id_;
  codec::SearchScrollbackRequest request{pane, std::move(pattern), range, limit};
  auto reply = co_await client.search_scrollback(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  co_return std::move(reply->results);
}

bool ClientPane::is_mouse_grabbed() const {
  std::lock_guard lock(state_mutex_);
  return mouse_grabbed_;
}
bool ClientPane::is_alt_screen_active() const {
  std::lock_guard lock(state_mutex_);
  return alt_screen_active_;
}
std::optional<std::string> ClientPane::get_current_working_dir(mux::CachePolicy) const {
  // The cache policy is ignored, as the answer always comes from the render cache. The string is
  // built while the lock is held, so it does not depend on the cached value afterwards.
  return with_renderable([](Renderable& r) -> std::optional<std::string> {
    if (!r.working_dir) return std::nullopt;
    return std::string(r.working_dir->as_str());
  });
}
void ClientPane::set_clipboard(std::shared_ptr<term::Clipboard> clipboard) const {
  std::lock_guard lock(state_mutex_);
  clipboard_ = std::move(clipboard);
}

void ClientPane::set_config(term::SharedTerminalConfiguration config) const {
  const term::ColorPalette palette = config->color_palette();
  {
    std::lock_guard lock(state_mutex_);
    // A palette that differs from the configured one stays in effect across a config change. The
    // configured one is replaced either way, so the next SetPalette push is compared with the new
    // value.
    if (!palette_overridden_) palette_ = palette;
    configured_palette_ = palette;
    config_ = std::move(config);
  }
  fire([client = link_->client, pane = remote_pane_id_, palette] {
    return client.set_configured_palette_for_pane(codec::SetPalette{pane, palette});
  });
}

term::SharedTerminalConfiguration ClientPane::get_config() const {
  std::lock_guard lock(state_mutex_);
  return config_;
}

// Handles one push according to its type; a type no branch takes comes back as an error. The
// render changes branch uses the pane again after a suspension, so the caller must keep the pane
// alive until the task ends.
executor::Task<errors::Result<void>> ClientPane::process_unilateral(codec::Pdu pdu) const {
  if (auto* clip = pdu.get_if<codec::SetClipboard>()) {
    std::lock_guard lock(state_mutex_);
    if (!clipboard_) {
      logging::error(kClientPaneLogTarget, "ClientPane: Ignoring SetClipboard request of {} bytes",
                     clip->clipboard ? clip->clipboard->size() : 0);
      co_return errors::Result<void>{};
    }
    // The clipboard is called with the state lock held, so it must not call back into pane methods
    // that take that lock.
    co_return clipboard_->set_contents(clip->selection, clip->clipboard);
  }
  if (auto* changes = pdu.get_if<codec::GetPaneRenderChangesResponse>()) {
    {
      std::lock_guard lock(state_mutex_);
      mouse_grabbed_ = changes->mouse_grabbed;
      alt_screen_active_ = changes->alt_screen_active;
    }
    codec::GetPaneRenderChangesResponse record = *changes;
    // The bonus lines are split off because their images may need a round trip to the server,
    // while the rest of the record waits to be applied together with them.
    codec::SerializedLines bonus = std::move(record.bonus_lines);
    record.bonus_lines = {};
    // The link is copied out so that the render lock is free during the wait below; holding it
    // there would block every reader of the cache until the images had arrived.
    auto link = with_renderable([](Renderable& r) { return r.link; });
    auto lines = co_await resolve_line_images(link, remote_pane_id_, std::move(bonus));
    with_renderable([&](Renderable& r) { r.apply_changes_to_surface(record, std::move(lines)); });
    co_return errors::Result<void>{};
  }
  auto mux = mux::Mux::try_get();
  if (pdu.get_if<codec::PaneRemoved>()) {
    logging::trace(kClientPaneLogTarget, "remote pane {} has been removed", remote_pane_id_);
    // The flag is set and the render lock released before pruning, because is_dead reads it under
    // that same lock.
    with_renderable([](Renderable& r) { r.dead = true; });
    if (mux) mux->prune_dead_windows();
    expire_stale_mappings(*link_);
    co_return errors::Result<void>{};
  }
  if (auto* set = pdu.get_if<codec::SetPalette>()) {
    {
      std::lock_guard lock(state_mutex_);
      // An override is judged by comparison. With A configured, a push of B sets the flag, and a
      // later config C leaves B showing; a push equal to C clears it, and config changes apply
      // again.
      palette_overridden_ = !(set->palette == configured_palette_);
      palette_ = set->palette;
    }
    with_renderable([](Renderable& r) { r.mark_all_stale(); });
    if (mux) {
      // The state lock is released before this, so whoever handles the alert can call palette()
      // and get the new colours.
      mux->notify(mux::MuxNotification::Alert{local_pane_id_, term::Alert::PaletteChanged{}});
    }
    co_return errors::Result<void>{};
  }
  if (auto* alert = pdu.get_if<codec::NotifyAlert>()) {
    // Three kinds of alert leave state behind for later queries; the others are only passed on.
    // Each lock ends with its branch, before the alert is sent out.
    if (auto* var = std::get_if<term::Alert::SetUserVar>(&alert->alert.value)) {
      std::lock_guard lock(state_mutex_);
      user_vars_[var->name] = var->value;
    } else if (std::holds_alternative<term::Alert::OutputSinceFocusLost>(alert->alert.value)) {
      std::lock_guard lock(state_mutex_);
      unseen_output_ = true;
    } else if (auto* progress = std::get_if<term::Alert::Progress>(&alert->alert.value)) {
      std::lock_guard lock(state_mutex_);
      progress_ = progress->progress;
    }
    // The state is kept before the alert is told, which its readers ask for.
    if (mux) mux->notify(mux::MuxNotification::Alert{local_pane_id_, alert->alert});
    co_return errors::Result<void>{};
  }
  if (pdu.get_if<codec::PaneFocused>()) {
    logging::trace(kClientPaneLogTarget, "advised of remote pane focus: {}", remote_pane_id_);
    if (mux) {
      if (auto focused = mux->focus_pane_and_tab(local_pane_id_); !focused) {
        logging::error(kClientPaneLogTarget,
                       "Error reconciling remote PaneFocused notification: {}",
                       focused.error().report());
      }
    }
    // A failure to focus the local pane is logged but still counts as handled.
    co_return errors::Result<void>{};
  }
  co_return errors::failf("unhandled unilateral pdu: {}", pdu);
}

}  // namespace mux_client
