// The texts of the tmux domain's commands and what their replies do.

#include "mux/tmux/tmux-commands.h"

#include <fmt/format.h>

#include "escape-parser/tmux-cc/debug-quote.h"
#include "escape-parser/tmux-cc/unescape.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/tmux/tmux-domain.h"

namespace mux {
namespace {

namespace cc = escape_parser::tmux_cc;

// Gives each tmux command its exact line of text and turns tmux's reply block into changes of the
// domain's state. A command is asked for its text only when its turn to be sent comes, so the text
// reflects the state of that moment, and an empty text drops the command. Handlers look the domain
// up by id, because it can go while a reply is on its way. The attach is a chain: the reply to
// ListCommands stores what this tmux knows and queues ListAllWindows, and the reply to AttachDone
// lets Resize start sending.
constexpr std::string_view kDomainLost = "Tmux domain lost";

std::string reply_debug(const cc::Guarded& reply) {
  return fmt::format(
      "Guarded {{\n    error: {},\n    timestamp: {},\n    number: {},\n    flags: {},\n    "
      "output: {},\n}}",
      reply.error, reply.timestamp, reply.number, reply.flags, cc::quote_text(reply.output));
}

// Every reply starts here: an error block fails the command with tmux's
// answer.
errors::Result<void> check_reply(std::string_view word, DomainId domain, const cc::Guarded& reply) {
  // The failure is logged here as well as returned. Resize::take_earlier_reply discards the
  // result, so for its first block this record is the only trace of an error.
  if (!reply.error) return {};
  std::string message = fmt::format("{} in domain={} failed: {}", word, domain, reply_debug(reply));
  logging::error(kTmuxCommandsLogTarget, "{}", message);
  return errors::fail(std::move(message));
}

// Turns a missing domain into an error the handlers can pass on. The shared pointer they get keeps
// the state alive until they return.
errors::Result<std::shared_ptr<TmuxDomainState>> domain_state(DomainId domain) {
  auto state = TmuxDomainState::lookup(domain);
  if (!state) return errors::fail(std::string(kDomainLost));
  return state;
}

// Decimal values for the log: the bytes 104 and 105 give "[104, 105]", while the line sent to tmux
// has them in hexadecimal.
std::string bytes_text(const std::vector<std::uint8_t>& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(bytes[i]);
  }
  return out + "]";
}

}  // namespace

// ---- ListAllWindows

std::string ListAllWindows::debug_text() const {
  return fmt::format("ListAllWindows {{ session_id: {}, window_id: {} }}", session_id_,
                     window_id_ ? fmt::format("Some({})", *window_id_) : "None");
}

// Doubled braces are fmt's escape, so tmux receives #{session_id} and fills it in itself. For
// session 3 the line ends in "-t $3". parse_window_items reads the answer, so a change to the
// fields or their order here has to be made there too.
std::string ListAllWindows::get_command(DomainId) {
  return fmt::format(
      "list-windows -F '#{{session_id}} #{{window_id}} #{{window_width}} #{{window_height}} "
      "#{{window_active}} #{{window_name}} #{{window_layout}} #{{history_limit}}' -t ${}\n",
      session_id_);
}

errors::Result<void> ListAllWindows::process_result(DomainId domain, const cc::Guarded& reply) {
  if (auto checked = check_reply("list-window", domain, reply); !checked) return checked;
  auto items = parse_window_items(reply.output, window_id_);
  if (!items) return std::unexpected(items.error());
  // The text is put together only when it will be logged, as it walks every window in the reply.
  if (logging::enabled(logging::Level::Debug, kTmuxCommandsLogTarget)) {
    std::string text = "[\n";
    for (const auto& item : *items) text += "    " + item.debug_text() + ",\n";
    logging::debug(kTmuxCommandsLogTarget, "layout in domain_id {}: {}]", domain, text);
  }
  auto state = domain_state(domain);
  if (!state) return std::unexpected(state.error());
  // The flag tells the state whether the items are one window added later or the session's whole
  // list.
  return (*state)->apply_window_list(*items, window_id_.has_value());
}

// ---- ListAllPanes

std::string ListAllPanes::debug_text() const {
  return fmt::format("ListAllPanes {{ window_id: {}, prune: {}, layout_csum: {} }}", window_id_,
                     prune_, cc::quote_text(layout_csum_));
}

std::string ListAllPanes::get_command(DomainId domain) {
  auto state = TmuxDomainState::lookup(domain);
  // This check also stores the new checksum, so it must run once per command. With prune set, a
  // repeated checksum yields an empty text and no request; without prune the request goes out even
  // when the checksum is the same. A window that is not mirrored is dropped either way.
  if (!state || !state->note_layout_checksum(window_id_, layout_csum_, prune_)) return {};
  return fmt::format(
      "list-panes -F '#{{session_id}} #{{window_id}} #{{pane_id}} #{{pane_index}} #{{cursor_x}} "
      "#{{cursor_y}} #{{pane_width}} #{{pane_height}} #{{pane_left}} #{{pane_top}} "
      "#{{pane_active}}' -t @{}\n",
      window_id_);
}

errors::Result<void> ListAllPanes::process_result(DomainId domain, const cc::Guarded& reply) {
  if (auto checked = check_reply("list-pane", domain, reply); !checked) return checked;
  auto panes = parse_pane_items(reply.output);
  if (!panes) return std::unexpected(panes.error());
  if (logging::enabled(logging::Level::Debug, kTmuxCommandsLogTarget)) {
    std::string text = "[";
    for (const auto& item : panes->items) text += item.debug_text() + ", ";
    logging::debug(kTmuxCommandsLogTarget, "panes in domain_id {}: {}]", domain, text);
  }
  auto state = domain_state(domain);
  if (!state) return std::unexpected(state.error());
  // Without prune the list is applied as it stands. With prune, panes missing from the reply are
  // removed first, so that the layout step below works only with panes tmux still has.
  if (!prune_) return (*state)->apply_pane_list(panes->items);
  if (auto pruned = (*state)->prune_window_panes(window_id_, panes->pane_ids); !pruned) {
    return pruned;
  }
  // A window left without panes has lost its tab: nothing to lay out.
  if (panes->items.empty()) return {};
  return (*state)->sync_window_panes(window_id_, panes->items);
}

// ---- CapturePane

std::string CapturePane::debug_text() const {
  return fmt::format("CapturePane {{ pane_id: {}, history_limit: {} }}", pane_id_, history_limit_);
}

// A limit of 2000 becomes "-S -2000", which starts 2000 lines back in the history. "-p" puts the
// content in the reply block, "-e" keeps colours and attributes as escape sequences, and "-C"
// writes non-printable characters as octal escapes, which is why process_result has to unescape
// them.
std::string CapturePane::get_command(DomainId) {
  return fmt::format("capture-pane -p -t %{} -e -C -S {}\n", pane_id_, -history_limit_);
}

errors::Result<void> CapturePane::process_result(DomainId domain, const cc::Guarded& reply) {
  if (auto checked = check_reply("capture-pane", domain, reply); !checked) return checked;
  auto state = domain_state(domain);
  if (!state) return std::unexpected(state.error());
  auto unescaped = cc::unescape_to_bytes(reply.output);
  if (!unescaped) {
    return std::unexpected(
        errors::Error(unescaped.error().to_string()).add_context("unescape pane content"));
  }
  // The last byte goes, taken to be the line feed that ends the last row. Painted, it would move
  // the cursor one row too far and could scroll the top row away. The check before it keeps
  // pop_back off an empty vector.
  if (!unescaped->empty()) unescaped->pop_back();
  // Nothing to paint: the pane stays as it is, ready for early output.
  if (unescaped->empty()) return {};
  // From the top left corner, as the lines stand in tmux.
  std::vector<std::uint8_t> text = {0x1b, '[', '1', ';', '1', 'H'};
  // Twice the size covers the worst case, where every byte is a line feed and gains a carriage
  // return.
  text.reserve(text.size() + unescaped->size() * 2);
  for (std::uint8_t byte : *unescaped) {
    // A line feed alone moves down but stays in its column, so "a\nb" is painted as "a\r\nb".
    if (byte == '\n') text.push_back('\r');
    text.push_back(byte);
  }
  // Only a failed write lands here. A pane without a record makes write_to_pane return the value
  // false, which counts as success: there is nothing to paint into.
  if (auto written = (*state)->write_to_pane(pane_id_, text); !written) {
    return std::unexpected(
        std::move(written.error()).add_context("writing capture pane result to output"));
  }
  return {};
}

// ---- SendKeys

std::string SendKeys::debug_text() const {
  return fmt::format("SendKeys {{ keys: {}, pane: {} }}", bytes_text(keys_), pane_);
}

std::string SendKeys::get_command(DomainId) {
  std::string text = fmt::format("send-keys -H -t %{} ", pane_);
  // A byte takes at most five characters, as in "0xFF ", and the extra one is the final line feed.
  text.reserve(text.size() + keys_.size() * 5 + 1);
  // Values are not padded: the bytes 0x68 and 0x0A for pane 4 give "send-keys -H -t %4 0x68 0xA ".
  // Sent as numbers, a line feed among the keys cannot end the command line early.
  for (std::uint8_t byte : keys_) fmt::format_to(std::back_inserter(text), "0x{:X} ", byte);
  text += '\n';
  return text;
}

errors::Result<void> SendKeys::process_result(DomainId domain, const cc::Guarded& reply) {
  return check_reply("send-key", domain, reply);
}

// ---- SplitPane

std::string SplitPane::debug_text() const {
  return fmt::format("SplitPane {{ pane_id: {}, direction: {} }}", pane_id_,
                     direction_ == SplitDirection::Horizontal ? "Horizontal" : "Vertical");
}

std::string SplitPane::get_command(DomainId) {
  return fmt::format("split-window {} -t %{}\n",
                     direction_ == SplitDirection::Horizontal ? "-h" : "-v", pane_id_);
}

errors::Result<void> SplitPane::process_result(DomainId domain, const cc::Guarded& reply) {
  auto checked = check_reply("split-window", domain, reply);
  // On success the waiter is left alone: it is completed later, when tmux reports the new pane as
  // the active one of its window.
  if (!checked && waiter_) {
    // The split will not come: its wait ends with what tmux said.
    std::string said = reply.output;
    while (!said.empty() && said.back() == '\n') said.pop_back();
    // The waiter leaves the queue before it is answered. Left there, it would be first in line for
    // the next new pane and take the id meant for another split.
    if (auto state = TmuxDomainState::lookup(domain)) state->remove_split_waiter(waiter_);
    waiter_->result(errors::failf("split-window failed: {}", said));
  }
  return checked;
}

// ---- SelectWindow, SelectPane, KillWindow, NewWindow

std::string TargetedCommand::debug_text() const {
  return fmt::format("{} {{ {}: {} }}", kind_.type, kind_.field, id_);
}
std::string TargetedCommand::get_command(DomainId) {
  // For example, KillWindow with id 3 gives "kill-window -t @3" and SelectPane with id 4 gives
  // "select-pane -t %4".
  return fmt::format("{} -t {}{}\n", kind_.verb, kind_.sigil, id_);
}
errors::Result<void> TargetedCommand::process_result(DomainId domain, const cc::Guarded& reply) {
  return check_reply(kind_.verb, domain, reply);
}

// The reply carries no id for the new window. It gets mirrored through the window-add event, which
// queues a ListAllWindows for it.
std::string NewWindow::get_command(DomainId) { return "new-window\n"; }
errors::Result<void> NewWindow::process_result(DomainId domain, const cc::Guarded& reply) {
  return check_reply("new-window", domain, reply);
}

// ---- ListCommands

std::string ListCommands::get_command(DomainId) { return "list-commands\n"; }

errors::Result<void> ListCommands::process_result(DomainId domain, const cc::Guarded& reply) {
  if (auto checked = check_reply("list-command", domain, reply); !checked) return checked;
  auto state = domain_state(domain);
  if (!state) return std::unexpected(state.error());
  std::unordered_map<std::string, std::string> supported;
  std::string_view text = reply.output;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    // A last line without a line feed takes all that is left, so the loop ends there too.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.empty()) continue;
    // The first word is the key and the whole line the value, because Resize searches the usage
    // text of refresh-client. A line of one word is its own key.
    supported[std::string(line.substr(0, line.find(' ')))] = std::string(line);
  }
  (*state)->set_supported_commands(std::move(supported));
  // The session-changed event stored the id before it queued this command. Passing no window id
  // asks for all the windows of the session.
  if (auto session = (*state)->session_id()) {
    (*state)->queue_command(std::make_unique<ListAllWindows>(*session, std::nullopt));
  }
  return {};
}

// ---- AttachDone

std::string AttachDone::get_command(DomainId) { return "list-sessions\n"; }

// The listed sessions are not read; only the arrival of the reply counts. The flag has to be set
// before the sizes are sent, since Resize gives an empty text until it is.
errors::Result<void> AttachDone::process_result(DomainId domain, const cc::Guarded& reply) {
  if (auto checked = check_reply("list-session", domain, reply); !checked) return checked;
  auto state = domain_state(domain);
  if (!state) return std::unexpected(state.error());
  (*state)->set_attach_done();
  // Sizes the window gave the tabs during the attach were not sent.
  (*state)->send_local_sizes();
  return {};
}

// ---- Resize

std::string Resize::debug_text() const {
  return fmt::format(
      "Resize {{ pane_id: {}, size: PtySize {{ rows: {}, cols: {}, pixel_width: {}, "
      "pixel_height: {} }} }}",
      pane_id_, size_.rows, size_.cols, size_.pixel_width, size_.pixel_height);
}

std::string Resize::get_command(DomainId domain) {
  auto state = TmuxDomainState::lookup(domain);
  if (!state || !state->attach_done()) return {};
  auto record = state->find_pane_record(pane_id_);
  if (!record) return {};
  {
    // The new size is recorded before tmux answers, so a second Resize to the same size makes no
    // text. The lock ends with this block, before the Mux and the tab are asked.
    std::lock_guard lock(record->mutex);
    if (record->pane_width == size_.cols && record->pane_height == size_.rows) return {};
    record->pane_width = size_.cols;
    record->pane_height = size_.rows;
  }
  const std::uint64_t window_id = record->window_id;
  const auto tab_id = state->window_tab(window_id);
  auto mux = Mux::try_get();
  auto tab = tab_id && mux ? mux->get_tab(*tab_id) : nullptr;
  if (!tab) return {};
  // The window gets the size of the whole tab and the pane its own. A tab of 200 by 50 with a pane
  // of 100 by 50 sends "-x 200 -y 50" for the window, then "-x 100 -y 50" for the pane.
  const TerminalSize tab_size = tab->get_size();
  const auto supported = state->supported_commands();
  // Two lines: tmux answers each.
  replies_due_ = 2;
  if (supported.contains("resize-window")) {
    return fmt::format("resize-window -x {} -y {} -t @{}\nresize-pane -x {} -y {} -t %{}\n",
                       tab_size.cols, tab_size.rows, window_id, size_.cols, size_.rows, pane_id_);
  }
  if (auto refresh = supported.find("refresh-client"); refresh != supported.end()) {
    // The usage text stored by ListCommands tells which form this tmux takes: "200x50" if it shows
    // XxY, "200,50" otherwise.
    const bool by_x = refresh->second.find("-C XxY") != std::string::npos;
    return fmt::format("refresh-client -C {}{}{}\nresize-pane -x {} -y {} -t %{}\n", tab_size.cols,
                       by_x ? "x" : ",", tab_size.rows, size_.cols, size_.rows, pane_id_);
  }
  replies_due_ = 0;
  logging::info(kTmuxCommandsLogTarget, "The tmux version is not supported");
  return {};
}

bool Resize::take_earlier_reply(DomainId domain, const cc::Guarded& reply) {
  // With two lines sent, the first block lowers the count to 1 and is taken here. The second finds
  // 1, is refused, and goes to process_result. handle_reply calls this with the queue's mutex
  // held, so queueing a command from here would deadlock.
  if (replies_due_ <= 1) return false;
  --replies_due_;
  (void)check_reply("resize-window", domain, reply);
  return true;
}

errors::Result<void> Resize::process_result(DomainId domain, const cc::Guarded& reply) {
  return check_reply("resize-pane", domain, reply);
}

}  // namespace mux
