// The reader and parser threads of a pane's output, the delivery of each
// batch, and text shown in a pane as if its program had written it, at once
// or after the end of the output.

#include "mux/reader/pane-output.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "errors/panic.h"
#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "logging/output-log-limit.h"
#include "mux/log-targets.h"
#include "mux/options/mux-options.h"
#include "mux/reader/output-router.h"
#include "mux/registry/mux.h"
#include "pty/descriptors/pipe.h"
#include "pty/descriptors/poll.h"

namespace mux {
namespace {

using Clock = std::chrono::steady_clock;
using DeadFlag = std::shared_ptr<std::atomic<bool>>;

// Reads of the pane and both socket buffers are this large, so that the
// program can keep writing while the parser is busy. The reader's buffer is
// left untouched until read into, so an idle pane costs only what it used.
constexpr std::size_t kReadSize = 1024 * 1024;

// How much lower than the thread that starts them the output threads run.
// Panes that flood keep their threads busy; at the same priority they take
// the CPUs from the GUI thread (or a server's), and a key and its frame wait
// behind them. A thread woken from its wait for output, an echo's, is still
// run at once.
constexpr int kOutputNiceness = 10;

thread_local bool on_output_thread = false;

// The niceness for an output thread started here: that of an output thread
// starting another, else this thread's lowered; none when it cannot be read.
std::optional<int> output_niceness() {
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return std::nullopt;
  return on_output_thread ? current : std::min(current + kOutputNiceness, 19);
}

// Linux sets a thread's niceness on its own; a failure leaves it as it was.
void run_below_input(const char* name, std::optional<int> niceness) {
  on_output_thread = true;
  (void)::pthread_setname_np(::pthread_self(), name);
  if (niceness) (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), *niceness);
}

template <class F>
void start_thread(const char* name, F&& body) {
  try {
    std::thread([name, niceness = output_niceness(), body = std::forward<F>(body)]() mutable {
      run_below_input(name, niceness);
      body();
    }).detach();
  } catch (const std::system_error&) {
    errors::panic("failed to spawn thread");
  }
}

// All of `bytes`, retrying short and interrupted writes.
std::expected<void, pty::IoError> write_all(const pty::FileDescriptor& fd, std::string_view bytes) {
  while (!bytes.empty()) {
    auto written = fd.write(bytes);
    if (!written) {
      if (written.error().os_error == EINTR) continue;
      return std::unexpected(written.error());
    }
    bytes.remove_prefix(*written);
  }
  return {};
}

// What the parser thread shares with the reader thread, which parses an
// echo itself while the parser thread has nothing to do (a thread hop less
// between a key and its answer on the screen). Guarded by `mutex`, which
// the parser thread holds except while it waits for input with nothing
// pending; the reader only ever tries it.
struct SharedParse {
  SharedParse(std::weak_ptr<Pane> pane, DeadFlag dead, std::optional<pty::Pipe> nudge)
      : batch(std::move(pane), std::move(dead)), nudge(std::move(nudge)) {}

  std::mutex mutex;
  OutputRouter batch;
  // Whatever the program writes, the pane's output adds at most a line a
  // second to the log, on either thread.
  logging::OutputLogLimit log_limit;
  // The length of the parser thread's reads; none before it runs.
  std::size_t length = 0;
  // Bytes read from the socket pair and parsed.
  std::uint64_t parsed = 0;
  // Written by the reader when it leaves a held update pending: its time
  // limit is the parser thread's to keep. Without it the reader parses nothing.
  std::optional<pty::Pipe> nudge;
};

// Text waiting for the end of a pane's output, and how far the output got.
// `ended`, `after` and `read_to_end` are guarded by RunningOutputs::mutex.
struct OutputTail {
  bool ended = false;        // the last batch is applied
  bool read_to_end = false;  // the reader has met the end of the output
  std::string after;
  std::atomic<std::uint64_t> bytes_read{0};
  std::condition_variable changed;
};

// The panes whose output is running. Never destroyed: a drain thread may
// still wait when the program ends.
struct RunningOutputs {
  std::mutex mutex;
  std::unordered_map<PaneId, std::shared_ptr<OutputTail>> tails;
};

RunningOutputs& running_outputs() {
  static auto* outputs = new RunningOutputs;
  return *outputs;
}

std::shared_ptr<OutputTail> begin_output(PaneId pane) {
  RunningOutputs& outputs = running_outputs();
  std::lock_guard lock(outputs.mutex);
  return outputs.tails.try_emplace(pane, std::make_shared<OutputTail>()).first->second;
}

// Called by the reader once nothing more comes: what waits is now sure to
// follow the last batch, however long the parser takes to get there.
void output_read_to_end(OutputTail& tail) {
  std::lock_guard lock(running_outputs().mutex);
  tail.read_to_end = true;
  tail.changed.notify_all();
}

// Called once the last batch of the pane's output is applied.
void end_output(PaneId pane) {
  RunningOutputs& outputs = running_outputs();
  std::string after;
  {
    std::lock_guard lock(outputs.mutex);
    auto found = outputs.tails.find(pane);
    if (found == outputs.tails.end()) return;
    found->second->ended = true;
    after = std::move(found->second->after);
    found->second->changed.notify_all();
    outputs.tails.erase(found);
  }
  if (!after.empty()) inject_pane_output(pane, after);
}

// Waits for input on `fd` for at most `timeout`; true when it is readable.
bool wait_readable(const pty::FileDescriptor& fd, Clock::duration timeout) {
  pollfd entry{fd.raw(), POLLIN, 0};
  auto ready = pty::poll({&entry, 1}, std::chrono::duration_cast<std::chrono::nanoseconds>(timeout));
  return ready && *ready == 1;
}

// Waits for input on the socket or a nudge; false when only nudged.
bool wait_for_input(const pty::FileDescriptor& socket, const std::optional<pty::Pipe>& nudge) {
  if (!nudge) return true;
  pollfd entries[2] = {{socket.raw(), POLLIN, 0}, {nudge->read.raw(), POLLIN, 0}};
  auto ready = pty::poll(entries, std::nullopt);
  // A failed poll leaves it to the read, which blocks as it always did.
  if (!ready) return true;
  if (entries[1].revents != 0) {
    char drained[64];
    (void)nudge->read.read(drained);
  }
  return entries[0].revents != 0;
}

void parse_buffered_data(std::shared_ptr<SharedParse> shared, PaneId pane_id, DeadFlag dead,
                         pty::FileDescriptor socket) {
  MuxOptions options = current_options();
  std::unique_lock lock(shared->mutex);
  std::size_t& length = shared->length;
  length = std::max<std::size_t>(options.mux_output_parser_buffer_size, 1);
  auto buffer = std::make_unique_for_overwrite<char[]>(length);
  auto delay = std::chrono::milliseconds(options.mux_output_parser_coalesce_delay_ms);
  OutputRouter& batch = shared->batch;
  // This thread parses the pane's output and applies it to the terminal.
  logging::ScopedOutputLogLimit limited(shared->log_limit);
  // Whether the socket is known to have input (or its end) waiting.
  bool readable = false;

  for (;;) {
    // A synchronized update that goes on too long is applied as it stands.
    if (batch.hold && !batch.held_empty()) {
      auto left = batch.held_since + kHeldUpdateTimeLimit - Clock::now();
      if (left <= Clock::duration::zero() || !wait_readable(socket, left)) {
        batch.release_held();
        batch.held_since = Clock::now();
        batch.held_bytes = 0;
        continue;
      }
      readable = true;
    }
    if (!readable) {
      // Nothing pending that waits on time: the reader may parse meanwhile.
      lock.unlock();
      const bool input = wait_for_input(socket, shared->nudge);
      lock.lock();
      if (!input) continue;
    }
    readable = false;

    auto count = socket.read({buffer.get(), length});
    if (!count || *count == 0) {
      dead->store(true);
      break;
    }
    shared->parsed += *count;
    batch.add(std::string_view(buffer.get(), *count));

    if (!batch.hold && !batch.empty()) {
      // Output after input (an echo, a prompt) is what the person waits for.
      bool now = batch.pending_bytes() >= length || batch.answers_input();
      if (!now) {
        Clock::duration wait = delay;
        if (!batch.deadline) {
          batch.deadline = Clock::now() + delay;
        } else {
          wait = *batch.deadline - Clock::now();
          now = wait <= Clock::duration::zero();
        }
        // More input before the deadline joins this batch; the options are
        // read again only once a batch has gone.
        if (!now && wait_readable(socket, wait)) {
          readable = true;
          continue;
        }
      }
      batch.deliver();
    }

    options = current_options();
    std::size_t wanted = std::max<std::size_t>(options.mux_output_parser_buffer_size, 1);
    if (wanted != length) {
      length = wanted;
      buffer = std::make_unique_for_overwrite<char[]>(length);
    }
    delay = std::chrono::milliseconds(options.mux_output_parser_coalesce_delay_ms);
  }
  batch.deliver();
  batch.release_held();
  lock.unlock();
  end_output(pane_id);
}

// On the reader thread: parses and applies output that answers input, when
// the parser thread has parsed all that went before, holds nothing and has
// no batch pending. False: the bytes go to the parser thread as usual.
bool parse_in_place(SharedParse& shared, std::uint64_t sent, std::string_view bytes) {
  std::unique_lock lock(shared.mutex, std::try_to_lock);
  OutputRouter& batch = shared.batch;
  if (!lock.owns_lock() || !shared.nudge || shared.parsed != sent || batch.hold || !batch.empty() ||
      bytes.size() > shared.length || !batch.input_waiting()) {
    return false;
  }
  logging::ScopedOutputLogLimit limited(shared.log_limit);
  const std::uint64_t delivered = batch.delivered();
  batch.add(bytes);
  batch.deliver();
  if (batch.hold && !batch.held_empty()) {
    // The update's time limit runs on the parser thread, which waits for input.
    const char byte = 'n';
    (void)write_all(shared.nudge->write, std::string_view(&byte, 1));
    return true;
  }
  if (batch.delivered() != delivered) (void)batch.answers_input();
  return true;
}

executor::Task<void> remove_pane_task(PaneId pane) {
  if (auto mux = Mux::try_get()) mux->remove_pane(pane);
  co_return;
}

executor::Task<void> prune_after_eof_task(PaneId pane) {
  if (auto mux = Mux::try_get()) {
    logging::trace(kMuxLogTarget, "checking for dead windows after EOF on pane {}", pane);
    mux->prune_dead_windows();
  }
  co_return;
}

void read_from_pane_pty(std::weak_ptr<Pane> weak, PaneId pane_id, std::shared_ptr<OutputTail> tail,
                        std::optional<std::string> banner, std::unique_ptr<pty::PtyReader> reader) {
  auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  auto dead = std::make_shared<std::atomic<bool>>(false);
  std::optional<config::ExitBehavior> exit_behavior;
  {
    auto pane = weak.lock();
    if (!pane) {
      end_output(pane_id);
      return;
    }
    exit_behavior = pane->exit_behavior();
  }

  auto pair = pty::socketpair();
  if (!pair) {
    std::string error = pair.error().to_string();
    logging::error(kMuxLogTarget, "read_from_pane_pty: Unable to allocate a socketpair: {}", error);
    inject_pane_output(
        pane_id,
        "⚠️  corvane: read_from_pane_pty: Unable to allocate a socketpair: " + error);
    end_output(pane_id);
    return;
  }
  auto& [writer, parser_end] = *pair;
  int size = static_cast<int>(kReadSize);
  // The kernel may cap or adjust these; any size works.
  (void)::setsockopt(writer.raw(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  (void)::setsockopt(parser_end.raw(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

  // Without the pipe every byte goes through the parser thread.
  auto nudge = pty::Pipe::create();
  if (!nudge) {
    logging::debug(kMuxLogTarget, "pane {} output is parsed on its parser thread only: {}",
                   pane_id, nudge.error().to_string());
  }
  auto shared = std::make_shared<SharedParse>(
      weak, dead, nudge ? std::optional<pty::Pipe>(std::move(*nudge)) : std::nullopt);
  start_thread(kParserThreadName, [shared, pane_id, dead, socket = std::move(parser_end)]() mutable {
    parse_buffered_data(std::move(shared), pane_id, std::move(dead), std::move(socket));
  });

  // Bytes written into the socket pair.
  std::uint64_t sent = 0;
  if (banner && write_all(writer, *banner)) sent += banner->size();

  while (!dead->load()) {
    auto count = reader->read({buffer.get(), kReadSize});
    if (!count) {
      logging::error(kMuxLogTarget, "read_pty failed: pane {} {}", pane_id,
                     count.error().to_string());
      break;
    }
    if (*count == 0) {
      logging::trace(kMuxLogTarget, "read_pty EOF: pane_id {}", pane_id);
      break;
    }
    logging::trace(kMuxLogTarget, "read_pty pane {} read {} bytes", pane_id, *count);
    tail->bytes_read.fetch_add(*count, std::memory_order_relaxed);
    const std::string_view bytes(buffer.get(), *count);
    if (parse_in_place(*shared, sent, bytes)) continue;
    sent += *count;
    if (auto written = write_all(writer, bytes); !written) {
      logging::error(kMuxLogTarget, "read_pty failed to write to parser for pane {}: {}", pane_id,
                     written.error().to_string());
      break;
    }
  }
  output_read_to_end(*tail);

  if (exit_behavior.value_or(current_options().exit_behavior) == config::ExitBehavior::Close) {
    executor::spawn(remove_pane_task(pane_id)).detach();
  } else {
    executor::spawn(prune_after_eof_task(pane_id)).detach();
  }
  dead->store(true);
}

executor::Task<void> inject_task(PaneId pane_id, std::vector<escape_parser::Action> actions) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  auto pane = mux->get_pane(pane_id);
  if (!pane) co_return;
  pane->perform_actions(std::move(actions));
  mux->notify(MuxNotification::PaneOutput{pane_id});
}

}  // namespace

void start_pane_output(std::weak_ptr<Pane> pane, std::optional<std::string> banner,
                       std::unique_ptr<pty::PtyReader> reader) {
  auto shared = pane.lock();
  if (!shared) return;
  const PaneId pane_id = shared->pane_id();
  shared.reset();
  // Before the reader runs, so that nothing can miss the end of its output.
  std::shared_ptr<OutputTail> tail = begin_output(pane_id);
  start_thread(kReaderThreadName, [pane = std::move(pane), pane_id, tail = std::move(tail), banner = std::move(banner),
                reader = std::move(reader)]() mutable {
    read_from_pane_pty(std::move(pane), pane_id, std::move(tail), std::move(banner),
                       std::move(reader));
  });
}

void inject_pane_output(PaneId pane, std::string_view text) {
  escape_parser::Parser parser;
  escape_parser::CollectingActor actions;
  parser.parse(text, actions);
  executor::spawn(inject_task(pane, actions.take())).detach();
}

void inject_after_pane_output(PaneId pane, std::string_view text,
                              std::chrono::milliseconds drain_limit) {
  if (text.empty()) return;
  RunningOutputs& outputs = running_outputs();
  std::unique_lock lock(outputs.mutex);
  auto found = outputs.tails.find(pane);
  if (found == outputs.tails.end()) {
    lock.unlock();
    inject_pane_output(pane, text);
    return;
  }
  std::shared_ptr<OutputTail> tail = found->second;
  const bool waiting = !tail->after.empty();
  tail->after += text;
  lock.unlock();
  if (waiting) return;
  // Left to the end of the output while the reader gets on towards it; shown
  // anyway once nothing has come for the limit (a background job holds the
  // terminal open), or after kDrainRounds limits of steady output.
  start_thread(kDrainThreadName, [pane, drain_limit, tail = std::move(tail)] {
    constexpr int kDrainRounds = 10;
    RunningOutputs& outputs = running_outputs();
    std::unique_lock lock(outputs.mutex);
    for (int round = 0; round < kDrainRounds; ++round) {
      const std::uint64_t seen = tail->bytes_read.load(std::memory_order_relaxed);
      if (tail->changed.wait_for(lock, drain_limit,
                                 [&] { return tail->ended || tail->read_to_end; })) {
        return;
      }
      if (tail->bytes_read.load(std::memory_order_relaxed) == seen) break;
    }
    std::string after = std::exchange(tail->after, {});
    lock.unlock();
    logging::debug(kMuxLogTarget, "output of pane {} has not ended; showing what waited for it",
                   pane);
    if (!after.empty()) inject_pane_output(pane, after);
  });
}

}  // namespace mux
