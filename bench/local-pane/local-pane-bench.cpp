// Local panes: the time from spawn_pane to the first byte of a login shell's
// output in the pane's terminal, a fresh read of the working directory, and
// a search over 100,000 lines of scrollback together with the longest wait
// it causes the pane's output (which takes the same terminal lock).
//
//   build/release/bench/local-pane --benchmark_counters_tabular=true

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
#include "mux/domain/local-domain.h"
#include "mux/local/local-pane.h"
#include "mux/registry/mux.h"

namespace {

using Clock = std::chrono::steady_clock;

const mux::TerminalSize kSize{24, 80, 800, 480, 96};
constexpr std::size_t kLines = 100'000;

class LongScrollback final : public term::TerminalConfiguration {
 public:
  std::size_t scrollback_lines() const override { return kLines; }
};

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

  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    loop->run_until([&] { return handle.is_finished(); });
    return handle.take();
  }
  std::shared_ptr<mux::LocalPane> spawn(std::vector<std::string> argv) {
    auto pane = run(domain->spawn_pane(kSize, pty::CommandBuilder::from_argv(std::move(argv)),
                                       std::nullopt));
    if (!pane) return nullptr;
    return std::dynamic_pointer_cast<mux::LocalPane>(*pane);
  }
  void remove(const std::shared_ptr<mux::LocalPane>& pane) {
    mux->remove_pane(pane->pane_id());
    while (loop->run_one()) {
    }
  }
};

// Arg 0: a login shell, bash -l (its start-up files included); 1: bash
// without start-up files, which leaves mostly the road's own cost.
void BM_SpawnToFirstByte(benchmark::State& state) {
  World& world = World::get();
  const std::vector<std::string> argv =
      state.range(0) == 0 ? std::vector<std::string>{"bash", "-l"}
                          : std::vector<std::string>{"bash", "--norc", "--noprofile"};
  for (auto _ : state) {
    const auto start = Clock::now();
    auto pane = world.spawn(argv);
    if (!pane) {
      state.SkipWithError("spawn failed");
      return;
    }
    // The terminal's sequence number starts at 1; the first batch of output
    // raises it.
    world.loop->run_until([&] { return pane->current_seqno() > 1; });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    world.remove(pane);
  }
}
BENCHMARK(BM_SpawnToFirstByte)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A fresh read of the foreground process's working directory (tcgetpgrp and
// /proc): what the terminal lock would be held for if the read happened under
// it; the pane reads it with the terminal released.
void BM_WorkingDirectoryFetchNow(benchmark::State& state) {
  World& world = World::get();
  auto pane = world.spawn({"sleep", "3600"});
  if (!pane) {
    state.SkipWithError("spawn failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(pane->get_current_working_dir(mux::CachePolicy::FetchNow));
  }
  world.remove(pane);
}
BENCHMARK(BM_WorkingDirectoryFetchNow)->Unit(benchmark::kMicrosecond);

// 100,000 lines of 60 to 120 characters; one in 100 holds the word sought.
void fill(const mux::LocalPane& pane) {
  escape_parser::Parser parser;
  std::string chunk;
  for (std::size_t i = 0; i < kLines; ++i) {
    const std::size_t length = 60 + (i * 7919) % 61;
    std::string line = fmt::format("{:06} ", i);
    if (i % 100 == 0) line += "needle-" + std::to_string(i) + " ";
    while (line.size() < length) line += "lorem ipsum dolor sit amet ";
    line.resize(length);
    chunk += line + "\r\n";
    if (chunk.size() > 64 * 1024) {
      escape_parser::CollectingActor actions;
      parser.parse(chunk, actions);
      pane.perform_actions(actions.take());
      chunk.clear();
    }
  }
  escape_parser::CollectingActor actions;
  parser.parse(chunk, actions);
  pane.perform_actions(actions.take());
}

void BM_Search100kLines(benchmark::State& state) {
  World& world = World::get();
  auto pane = world.spawn({"sleep", "3600"});
  if (!pane) {
    state.SkipWithError("spawn failed");
    return;
  }
  fill(*pane);
  const mux::RenderableDimensions d = pane->get_dimensions();
  const mux::RowRange range{d.scrollback_top,
                            d.scrollback_top + static_cast<mux::StableRowIndex>(d.scrollback_rows)};
  const auto kind = static_cast<mux::Pattern::Kind>(state.range(0));
  const mux::Pattern pattern{kind, kind == mux::Pattern::Kind::Regex ? "needle-(\\d+)"
                                   : kind == mux::Pattern::Kind::CaseInSensitiveString ? "NEEDLE-5"
                                                                                       : "needle-5"};

  std::size_t results = 0;
  double longest_stall = 0;
  double stall_total = 0;
  std::size_t stall_count = 0;
  for (auto _ : state) {
    // The pane's output thread, as it would apply batches during the search.
    std::atomic<bool> searching{true};
    std::atomic<double> longest{0};
    std::thread output([&] {
      while (searching.load()) {
        const auto before = Clock::now();
        pane->perform_actions({});
        const double waited = std::chrono::duration<double>(Clock::now() - before).count();
        if (waited > longest.load()) longest.store(waited);
        stall_total += waited;
        ++stall_count;
      }
    });
    auto found = world.run(pane->search(pattern, range, std::nullopt));
    searching = false;
    output.join();
    if (!found) {
      state.SkipWithError(found.error().to_string().c_str());
      break;
    }
    results = found->size();
    longest_stall = std::max(longest_stall, longest.load());
  }
  state.counters["matches"] = static_cast<double>(results);
  state.counters["lines"] = static_cast<double>(d.scrollback_rows);
  state.counters["max_output_stall_ms"] = longest_stall * 1e3;
  state.counters["mean_output_wait_us"] =
      stall_count ? stall_total / static_cast<double>(stall_count) * 1e6 : 0;
  world.remove(pane);
}
// The pattern kinds: 0 an exact needle, 1 without case, 3 a regular expression.
BENCHMARK(BM_Search100kLines)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
