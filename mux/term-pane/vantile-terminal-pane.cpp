// The pane operations of an in-process terminal.

#include "mux/term-pane/vantile-terminal-pane.h"

#include <utility>

#include "config/frontend/version-info.h"
#include "escape-parser/parser/action.h"
#include "mux/pane/output-batch.h"
#include "mux/pane/terminal-view.h"
#include "mux/term-config/term-config.h"
#include "mux/term-pane/input-conversion.h"

namespace mux {
namespace {

// The program name the terminal model reports when queried.
constexpr std::string_view kTermProgram = "Corvane";

// Nothing reads what is written into an in-process pane's writer: the code
// drawing in the pane takes input events only.
class DiscardingWriter final : public pty::PtyWriter {
 public:
  // Reporting the full length tells the caller that everything was written, so it has no remainder
  // to try again.
  pty::IoResult write(std::string_view bytes) override { return bytes.size(); }
  std::expected<void, pty::IoError> flush() override { return {}; }
};

// Gives a descriptor of the render pipe the reader interface that the pane's output side expects,
// and owns that descriptor.
class PipeReader final : public pty::PtyReader {
 public:
  explicit PipeReader(pty::FileDescriptor fd) : fd_(std::move(fd)) {}
  pty::IoResult read(std::span<char> buffer) override { return fd_.read(buffer); }

 private:
  pty::FileDescriptor fd_;
};

}  // namespace

errors::Result<std::shared_ptr<VantileTerminalPane>> VantileTerminalPane::create(
    DomainId domain_id, const TerminalSize& size, InputSender input,
    pty::FileDescriptor render_reader, term::SharedTerminalConfiguration config) {
  // A null config is replaced before the model is made, so the model always starts with a
  // configuration.
  if (!config) config = std::make_shared<TermConfig>();
  auto terminal =
      term::Terminal::create(size, std::move(config), std::string(kTermProgram),
                             std::string(config::version_info()), term::discarding_sink());
  // This returns before the constructor runs, so a failed creation uses up no pane id.
  if (!terminal) return std::unexpected(std::move(terminal.error()));
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  return std::shared_ptr<VantileTerminalPane>(new VantileTerminalPane(
      domain_id, std::move(*terminal), std::move(input), std::move(render_reader)));
}

VantileTerminalPane::VantileTerminalPane(DomainId domain_id,
                                         std::unique_ptr<term::Terminal> terminal,
                                         InputSender input, pty::FileDescriptor render_reader)
    : pane_id_(alloc_pane_id()),
      domain_id_(domain_id),
      terminal_(std::move(terminal)),
      input_(std::move(input)),
      writer_(std::make_unique<DiscardingWriter>()),
      render_reader_(std::move(render_reader)) {}

// ---- screen

StableCursorPosition VantileTerminalPane::get_cursor_position() const {
  // terminal_mutex_ guards the model against the output that is applied to it, so the screen
  // methods take it before they touch *terminal_.
  std::lock_guard lock(terminal_mutex_);
  return terminal_cursor_position(*terminal_);
}

SequenceNo VantileTerminalPane::current_seqno() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->current_seqno();
}

RangeSet VantileTerminalPane::get_changed_since(RowRange range, SequenceNo seqno) const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_changed_since(*terminal_, range, seqno);
}

std::pair<StableRowIndex, std::vector<surface::Line>> VantileTerminalPane::get_lines(
    RowRange range) const {
  std::lock_guard lock(terminal_mutex_);
  // The lines are copied under the lock, so the caller can use them after later output has changed
  // the model.
  return copy_terminal_lines(*terminal_, range);
}

void VantileTerminalPane::with_lines_mut(
    RowRange range,
    const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) const {
  // The lock is held for the whole visit, so output for this pane waits until the callback
  // returns. After that the model is free to change the lines the pointers led to.
  std::lock_guard lock(terminal_mutex_);
  visit_terminal_lines(*terminal_, range, visit);
}

void VantileTerminalPane::for_each_logical_line_in_range_mut(
    RowRange range, const std::function<bool(RowRange, std::span<surface::Line*>)>& visit) const {
  // As in with_lines_mut, the callback runs under the lock and should be short.
  std::lock_guard lock(terminal_mutex_);
  visit_terminal_logical_lines(*terminal_, range, visit);
}

RenderableDimensions VantileTerminalPane::get_dimensions() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_dimensions(*terminal_);
}

std::string VantileTerminalPane::get_title() const {
  std::lock_guard lock(terminal_mutex_);
  // An icon title that is set wins even when it is empty; the window title is used only when there
  // is none.
  return terminal_->titles.icon_title.value_or(terminal_->titles.title);
}

// ---- input

errors::Result<> VantileTerminalPane::deliver(vantile::InputEvent event, bool fatal) const {
  // The lock covers the sender and the dead flag together, so a kill cannot take the sender away
  // between the check and the send.
  std::lock_guard lock(input_mutex_);
  // A killed pane fails with the same text as a channel whose receiver has gone, so callers see
  // one kind of failure for both.
  if (!input_) return errors::fail(std::string(executor::kSendOnClosedChannel));
  auto sent = input_->send(std::move(event));
  // Only keys and mouse events are sent as fatal. A failed paste or resize reports its error and
  // leaves the pane alive.
  if (!sent && fatal) dead_ = true;
  return sent;
}

errors::Result<> VantileTerminalPane::send_paste(std::string_view text) const {
  return deliver(vantile::InputEvent::paste(std::string(text)), false);
}

errors::Result<> VantileTerminalPane::write_input(std::string_view bytes) const {
  return send_paste(bytes);
}

errors::Result<std::unique_ptr<pty::PtyReader>> VantileTerminalPane::reader() const {
  // The caller gets a descriptor of its own, and the pane keeps the original for as long as it
  // lives, so the pipe still has a reading end after that reader is closed. The copies share one
  // pipe: bytes read through one are not seen by another.
  auto copy = render_reader_.try_clone();
  if (!copy) return std::unexpected(std::move(copy.error()));
  return std::unique_ptr<pty::PtyReader>(std::make_unique<PipeReader>(std::move(*copy)));
}

std::optional<LockedWriter> VantileTerminalPane::writer() const {
  // The returned object carries the lock, so a second caller waits until the first lets go of the
  // writer. Input and screen are not held up, as they have other locks.
  return LockedWriter(std::unique_lock(writer_mutex_), *writer_);
}

errors::Result<> VantileTerminalPane::resize(const TerminalSize& size) const {
  // The event goes first, so that a failed send leaves the model at its old size and the two sides
  // do not disagree. The event carries only columns and rows; the pixel sizes go to the model
  // alone.
  if (auto sent = deliver(vantile::InputEvent::resize(size.cols, size.rows), false); !sent) {
    return sent;
  }
  // deliver has released the input lock by now, which keeps to the rule that no operation holds
  // two.
  std::lock_guard lock(terminal_mutex_);
  terminal_->resize(size);
  return {};
}

errors::Result<> VantileTerminalPane::key_down(const input_types::KeyCode& key,
                                               input_types::Modifiers modifiers) const {
  // Only the modifiers are converted here. A control letter turns upper case later, when the
  // terminal polls the event, and that step needs the positional bits to be gone.
  return deliver(vantile::InputEvent::key(key, toolkit_modifiers(modifiers)), true);
}

errors::Result<> VantileTerminalPane::mouse_event(const term::MouseEvent& event) const {
  // Fatal, as for keys: a mouse event that cannot be sent marks the pane dead.
  return deliver(vantile::InputEvent::mouse(toolkit_mouse(event)), true);
}

void VantileTerminalPane::perform_actions(std::vector<escape_parser::Action> actions) const {
  std::lock_guard lock(terminal_mutex_);
  terminal_->perform_actions(std::move(actions));
}

std::unique_ptr<OutputBatch> VantileTerminalPane::begin_output() const {
  // This call takes the mutex itself, so the unique_lock below adopts it and must not lock it
  // again. The lock then belongs to the batch, and the model stays locked until the batch gives it
  // up.
  terminal_mutex_.lock_after_waiters();
  return std::make_unique<TerminalOutputBatch>(std::unique_lock(terminal_mutex_, std::adopt_lock),
                                               *terminal_);
}

// ---- state

bool VantileTerminalPane::is_dead() const {
  // dead_ is written under input_mutex_, not the terminal's lock, so asking for it does not wait
  // for output being applied.
  std::lock_guard lock(input_mutex_);
  return dead_;
}

void VantileTerminalPane::kill() const {
  // Declared before the lock so that it is destroyed after it. The sender is thus let go, which
  // closes the channel and wakes the waiting code, once input_mutex_ is free again.
  std::optional<InputSender> released;
  std::lock_guard lock(input_mutex_);
  dead_ = true;
  // A second kill finds input_ empty, moves nothing and changes nothing.
  released = std::exchange(input_, std::nullopt);
}

term::ColorPalette VantileTerminalPane::palette() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->palette();
}

void VantileTerminalPane::erase_scrollback(ScrollbackEraseMode mode) const {
  std::lock_guard lock(terminal_mutex_);
  // Every mode other than ScrollbackOnly clears the visible screen as well.
  if (mode == ScrollbackEraseMode::ScrollbackOnly) {
    terminal_->erase_scrollback();
  } else {
    terminal_->erase_scrollback_and_viewport();
  }
}

bool VantileTerminalPane::is_mouse_grabbed() const {
  std::lock_guard lock(terminal_mutex_);
  // The answer follows the modes that the drawing code has written, as far as its output has been
  // parsed.
  return terminal_->mouse_reporting_active();
}

bool VantileTerminalPane::is_alt_screen_active() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->is_alt_screen_active();
}

void VantileTerminalPane::set_config(term::SharedTerminalConfiguration config) const {
  std::lock_guard lock(terminal_mutex_);
  terminal_->set_config(std::move(config));
}

term::SharedTerminalConfiguration VantileTerminalPane::get_config() const {
  std::lock_guard lock(terminal_mutex_);
  // The shared pointer is copied under the lock, so a set_config at the same moment cannot change
  // it halfway through.
  return terminal_->get_config();
}

std::optional<std::string> VantileTerminalPane::get_current_working_dir(CachePolicy) const {
  std::lock_guard lock(terminal_mutex_);
  // The policy has no effect: the directory is whatever the output last reported to the model, and
  // none until it has reported one.
  return terminal_->current_dir;
}

}  // namespace mux
