// Copy mode's incremental search over 100,000 lines of a local pane's
// scrollback, in batches of 1000 rows from the bottom up, while the pane's
// output keeps arriving on another thread: the time until the first batch
// (the nearest matches) and until the last, and the longest time one batch
// of output waited for the terminal.
//
//   build/release/bench/copy-search --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "executor/event-loop/event-loop.h"
#include "executor/schedule/spawn.h"
#include "gui/copy-mode/copy-overlay-pane.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-pane.h"
#include "mux/registry/mux.h"

namespace {

using Clock = std::chrono::steady_clock;

const mux::TerminalSize kSize{24, 80, 800, 480, 96};
// Serves both as the scrollback limit and as the number of lines printed before the search, so
// change the two together.
constexpr std::size_t kLines = 100'000;

class LongScrollback final : public term::TerminalConfiguration {
 public:
  std::size_t scrollback_lines() const override { return kLines; }
};

// The function is taken by value so that it lives in the coroutine's frame; a reference could
// dangle by the time the loop runs the task.
executor::Task<void> run_later(std::function<void()> fn) {
  fn();
  co_return;
}

// Waits for the pane's search and then delivers the result in a task of its own, so done does not
// run inside this coroutine. The by-value pointer keeps the pane alive across the wait.
executor::Task<void> search_then(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern,
                                 mux::RowRange rows, gui::overlay_host::SearchDone done) {
  auto found = co_await pane->search(std::move(pattern), rows, std::nullopt);
  // std::function needs a callable that can be copied, and the shared pointer gives that even for
  // a result that can only be moved. The result is moved out, so the function is good for one
  // call.
  executor::spawn(run_later([found = std::make_shared<decltype(found)>(std::move(found)),
                             done = std::move(done)] { done(std::move(*found)); }))
      .detach();
}

// The window's part: every post is a task of the event loop, as the
// window's notifications are turns of its loop.
class LoopHost final : public gui::overlay_host::OverlayHost {
 public:
  void post(std::function<void()> fn) override { executor::spawn(run_later(std::move(fn))).detach(); }
  // The delay is dropped and the function is queued at once, so pauses the overlay asks for do not
  // add to the measured times.
  void post_after(std::chrono::milliseconds, std::function<void()> fn) override { post(std::move(fn)); }
  void search(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern, mux::RowRange rows,
              gui::overlay_host::SearchDone done) override {
    executor::spawn(search_then(std::move(pane), std::move(pattern), rows, std::move(done))).detach();
  }
  // The remaining requests do nothing: the benchmark follows the overlay through line_state alone.
  void set_viewport(mux::PaneId, std::optional<mux::StableRowIndex>) override {}
  void close_overlay(mux::PaneId, const void*) override {}
  void switch_key_table(mux::PaneId, bool) override {}
  void copy_to_clipboard(std::string, config::ClipboardCopyDestination) override {}
  void set_selection(mux::PaneId, std::optional<gui::selection::SelectionRange>) override {}
  void perform_assignment(mux::PaneId, config::KeyAssignment) override {}
  void invalidate() override {}
};

// The event loop, domain and mux for the process, made on the first get() and not destroyed at
// exit. The loop is installed as the scheduler before the others are made, so spawned tasks land
// on it.
struct World {
  std::unique_ptr<executor::EventLoop> loop;
  std::shared_ptr<mux::Mux> mux;
  std::shared_ptr<mux::LocalDomain> domain;

  static World& get() {
    static World* world = [] {
      auto* w = new World();
      w->loop = std::move(*executor::EventLoop::create());
      w->loop->install_as_schedulers();
      w->domain = std::make_shared<mux::LocalDomain>(
          "local", [] { return std::make_shared<LongScrollback>(); });
      w->mux = std::make_shared<mux::Mux>(w->domain);
      mux::Mux::set_mux(w->mux);
      return w;
    }();
    return *world;
  }
  // Spawns the task and turns the loop on the calling thread until it finishes, then hands out its
  // result.
  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    loop->run_until([&] { return handle.is_finished(); });
    return handle.take();
  }
};

// A line of 60 to 120 characters; one in 100 holds the word sought.
std::string line_of(std::size_t i) {
  const std::size_t length = 60 + (i * 7919) % 61;
  std::string line = fmt::format("{:06} ", i);
  // The word sits right behind the number, well within the shortest length, so the cut below does
  // not reach it. The first 100,000 lines hold 1000 of them.
  if (i % 100 == 0) line += "needle-" + std::to_string(i) + " ";
  while (line.size() < length) line += "lorem ipsum dolor sit amet ";
  line.resize(length);
  return line + "\r\n";
}

std::vector<escape_parser::Action> parsed(escape_parser::Parser& parser, const std::string& text) {
  escape_parser::CollectingActor actions;
  parser.parse(text, actions);
  return actions.take();
}

void BM_CopyModeSearchWhileOutputArrives(benchmark::State& state) {
  World& world = World::get();
  // The child prints nothing, so the text in the pane is what this function feeds it.
  auto spawned = world.run(world.domain->spawn_pane(
      kSize, pty::CommandBuilder::from_argv({"sleep", "3600"}), std::nullopt));
  auto pane = spawned ? std::dynamic_pointer_cast<mux::LocalPane>(*spawned) : nullptr;
  if (!pane) {
    state.SkipWithError("spawn failed");
    return;
  }
  escape_parser::Parser parser;
  std::string chunk;
  for (std::size_t i = 0; i < kLines; ++i) {
    chunk += line_of(i);
    if (chunk.size() > 64 * 1024) {
      // Output goes in as parsed actions in pieces of about 64 KiB; the call after the loop
      // delivers the rest.
      pane->perform_actions(parsed(parser, chunk));
      chunk.clear();
    }
  }
  pane->perform_actions(parsed(parser, chunk));

  auto host = std::make_shared<LoopHost>();
  double longest_stall = 0, first_batch = 0, all_batches = 0;
  // The line numbers go on across iterations. The output thread alone advances next_line and is
  // joined before the next one starts, so it needs no atomic.
  std::size_t matches = 0, next_line = kLines;
  for (auto _ : state) {
    std::atomic<bool> searching{true};
    std::atomic<double> longest{0};
    // Output keeps arriving: ten lines per batch, as fast as the lock allows.
    std::thread output([&] {
      escape_parser::Parser p;
      while (searching.load()) {
        std::string text;
        for (int k = 0; k < 10; ++k) text += line_of(next_line++);
        auto actions = parsed(p, text);
        // The clock starts after parsing, so the time covers waiting for the terminal and applying
        // the ten lines.
        const auto before = Clock::now();
        pane->perform_actions(std::move(actions));
        const double waited = std::chrono::duration<double>(Clock::now() - before).count();
        // A separate load and store are enough because this thread is the one writer.
        if (waited > longest.load()) longest.store(waited);
      }
    });
    const auto start = Clock::now();
    auto made = gui::copy_mode::CopyOverlayPane::create(
        pane, 1, std::nullopt, host,
        {{mux::Pattern::Kind::Regex, "needle-(\\d+)"}, false});
    if (!made) {
      // The thread must be stopped and joined before the loop is left: destroying a joinable
      // std::thread ends the program.
      searching = false;
      output.join();
      state.SkipWithError(made.error().to_string().c_str());
      break;
    }
    auto overlay = *made;
    std::optional<Clock::time_point> first;
    world.loop->run_until([&] {
      const auto s = overlay->line_state();
      // Looked at between turns of the loop, so the time is that of the first check that sees a
      // match.
      if (!first && s.result_count > 0) first = Clock::now();
      // Asking for a match as well guarantees that `first` is set when the wait ends, since it is
      // dereferenced below.
      return s.result_count > 0 && !s.rows_left_to_search;
    });
    // Taken before the join, so winding down the output thread is not counted.
    const auto end = Clock::now();
    searching = false;
    output.join();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // The times keep the worst iteration, while matches keeps the last one's count.
    first_batch = std::max(first_batch, std::chrono::duration<double>(*first - start).count());
    all_batches = std::max(all_batches, std::chrono::duration<double>(end - start).count());
    matches = overlay->line_state().result_count;
    longest_stall = std::max(longest_stall, longest.load());
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["first_batch_ms"] = first_batch * 1e3;
  state.counters["all_batches_ms"] = all_batches * 1e3;
  state.counters["max_output_stall_ms"] = longest_stall * 1e3;
  world.mux->remove_pane(pane->pane_id());
  // Runs the tasks still queued after the pane's removal, so they do not carry over into another
  // run.
  while (world.loop->run_one()) {
  }
}
// Manual time makes the benchmark report what SetIterationTime was given, leaving out the thread's
// start and the overlay's destruction.
BENCHMARK(BM_CopyModeSearchWhileOutputArrives)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
