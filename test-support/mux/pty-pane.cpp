// A pane on a real pseudo-terminal with a headless terminal behind it.

#include "test-support/mux/pty-pane.h"

#include "escape-parser/parser/action.h"
#include "mux/pane/output-batch.h"
#include "pty/native/native-pty-system.h"
#include "utf8/encode.h"

namespace test_support {
namespace {

// The terminal's own batch, counting the printed bytes that go through it.
class CountingOutputBatch final : public mux::OutputBatch {
 public:
  // The counter wraps the stream of inner_, so inner_ must be declared, and thereby built, before
  // counter_.
  CountingOutputBatch(std::unique_lock<mux::TerminalMutex> lock, term::Terminal& terminal,
                      std::atomic<std::size_t>& printed, std::atomic<std::size_t>& batches)
      : inner_(std::in_place, std::move(lock), terminal),
        counter_(inner_->stream()),
        printed_(printed),
        batches_(batches) {}
  ~CountingOutputBatch() override {
    // Counted once the batch is applied and the terminal unlocked.
    inner_.reset();
    batches_.fetch_add(1);
    printed_.fetch_add(counter_.printed);
  }

  escape_parser::ActionStream& stream() override { return counter_; }
  bool contended() const override { return inner_->contended(); }

 private:
  // Sits in front of the terminal's stream and adds up printed text from both roads: plain runs
  // through text(), where "hé" adds 3 bytes, and print actions through action().
  struct Counter final : escape_parser::ForwardingStream {
    using ForwardingStream::ForwardingStream;
    void text(std::string_view utf8) override {
      printed += utf8.size();
      next().text(utf8);
    }
    void action(escape_parser::Action&& action) override {
      // The action is inspected first because the last line moves it away.
      if (const auto* s = action.as_print_string()) printed += s->text.size();
      if (action.as_print()) ++printed;
      next().action(std::move(action));
    }
    std::size_t printed = 0;
  };

  // Optional so that the destructor can end it early, before the totals are raised.
  std::optional<mux::TerminalOutputBatch> inner_;
  Counter counter_;
  std::atomic<std::size_t>& printed_;
  std::atomic<std::size_t>& batches_;
};

}  // namespace

// Builds the pane in steps and moves the parts in only when all have succeeded. A pane given up
// earlier has no child yet, which its destructor allows for.
errors::Result<std::shared_ptr<PtyPane>> PtyPane::spawn(Options options) {
  std::shared_ptr<PtyPane> pane(new PtyPane());
  pane->id_ = mux::alloc_pane_id();
  pane->domain_id_ = options.domain_id;
  pane->exit_behavior_ = options.exit_behavior;
  pane->keep_batches_ = options.keep_batches;
  pane->size_ = options.size;

  auto pair = pty::local_pty_system()->openpty(
      {static_cast<std::uint16_t>(options.size.rows), static_cast<std::uint16_t>(options.size.cols),
       static_cast<std::uint16_t>(options.size.pixel_width),
       static_cast<std::uint16_t>(options.size.pixel_height)});
  if (!pair) return std::unexpected(pair.error());
  auto child = pair->slave->spawn_command(pty::CommandBuilder::from_argv(options.argv));
  if (!child) return std::unexpected(child.error());
  // Drops this process's hold on the slave side. While it stays open here, a read from the master
  // does not end when the program does.
  pair->slave.reset();
  auto writer = pair->master->take_writer();
  if (!writer) return std::unexpected(writer.error());
  auto terminal = term::Terminal::create(options.size, term::default_terminal_configuration(),
                                         "tondrel-tty", "test", term::discarding_sink());
  if (!terminal) return std::unexpected(terminal.error());

  pane->master_ = std::move(pair->master);
  pane->child_ = std::move(*child);
  pane->writer_ = std::move(*writer);
  pane->terminal_ = std::move(*terminal);
  return pane;
}

// Kills and then waits, so that no zombie stays behind. A child already reaped by exited() is left
// alone, since its process id may belong to another process by now.
PtyPane::~PtyPane() {
  std::lock_guard lock(child_mutex_);
  if (child_ && !exited_) {
    (void)child_->kill();
    (void)child_->wait();
  }
}

// Returns a copy made under the lock, so callers can walk it while output keeps arriving.
std::vector<std::vector<escape_parser::Action>> PtyPane::batches() const {
  std::lock_guard lock(terminal_mutex_);
  return batches_;
}

// Works from the kept batches, so it is empty when keep_batches is false; printed_bytes() counts
// in both modes.
std::string PtyPane::printed() const {
  std::string out;
  for (const auto& batch : batches()) {
    for (const auto& action : batch) {
      if (const auto* s = action.as_print_string()) out += s->text;
      if (const auto* p = action.as_print()) utf8::append(out, p->c);
    }
  }
  return out;
}

bool PtyPane::exited() const {
  std::lock_guard lock(child_mutex_);
  if (!exited_) {
    auto status = child_->try_wait();
    // Set once and never cleared, so a reaped child is not asked again. An error from try_wait
    // counts as still running.
    exited_ = status && status->has_value();
  }
  return exited_;
}

mux::SequenceNo PtyPane::current_seqno() const {
  std::lock_guard lock(terminal_mutex_);
  return terminal_->current_seqno();
}

mux::RenderableDimensions PtyPane::get_dimensions() const {
  std::lock_guard lock(terminal_mutex_);
  mux::RenderableDimensions d;
  d.cols = size_.cols;
  d.viewport_rows = size_.rows;
  d.pixel_width = size_.pixel_width;
  d.pixel_height = size_.pixel_height;
  d.dpi = size_.dpi;
  return d;
}

// The lock is held across the partial writes, so input from two threads cannot interleave. The
// written flag is raised first and stays up even if the write then fails.
errors::Result<> PtyPane::write_input(std::string_view bytes) const {
  input_written_.store(true);
  std::lock_guard lock(writer_mutex_);
  while (!bytes.empty()) {
    auto written = writer_->write(bytes);
    if (!written) return errors::fail(written.error().to_string());
    bytes.remove_prefix(*written);
  }
  return {};
}

errors::Result<std::unique_ptr<pty::PtyReader>> PtyPane::reader() const {
  return master_->try_clone_reader();
}

errors::Result<> PtyPane::resize(const mux::TerminalSize& size) const {
  size_ = size;
  return master_->resize({static_cast<std::uint16_t>(size.rows),
                          static_cast<std::uint16_t>(size.cols),
                          static_cast<std::uint16_t>(size.pixel_width),
                          static_cast<std::uint16_t>(size.pixel_height)});
}

// Copies and counts the actions before the final move gives them to the terminal. The lock covers
// all of it, so whoever next takes the terminal lock finds the batch fully applied.
void PtyPane::perform_actions(std::vector<escape_parser::Action> actions) const {
  std::lock_guard lock(terminal_mutex_);
  if (keep_batches_) batches_.push_back(actions);
  batch_count_.fetch_add(1);
  std::size_t printed = 0;
  for (const auto& action : actions) {
    if (const auto* s = action.as_print_string()) printed += s->text.size();
    if (action.as_print()) ++printed;
  }
  printed_bytes_.fetch_add(printed);
  terminal_->perform_actions(std::move(actions));
}

std::unique_ptr<mux::OutputBatch> PtyPane::begin_output() const {
  // Keeping batches needs the actions as a list, which the direct road below never stores, so this
  // case is left to the base class.
  if (keep_batches_) return Pane::begin_output();
  terminal_mutex_.lock_after_waiters();
  // The mutex is already locked by the line above; adopt_lock takes over that hold instead of
  // locking again. The lock then moves into the batch, and the terminal stays locked until the
  // batch is destroyed.
  return std::make_unique<CountingOutputBatch>(std::unique_lock(terminal_mutex_, std::adopt_lock),
                                               *terminal_, printed_bytes_, batch_count_);
}

bool PtyPane::is_dead() const {
  // With no behaviour set, Close is assumed: a pane whose program has ended is dead, whereas under
  // Hold the same pane is not.
  return exited() && exit_behavior_.value_or(config::ExitBehavior::Close) != config::ExitBehavior::Hold;
}

void PtyPane::kill() const {
  std::lock_guard lock(child_mutex_);
  // Does not wait for the end; reaping is left to exited() or the destructor. The flag is read
  // under the lock they share, so a reaped child is not signalled.
  if (!exited_) (void)child_->kill();
}

}  // namespace test_support
