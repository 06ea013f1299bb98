// In-process panes: the round trip of one key typed at a line-editor prompt
// (pane, input channel, editor, renderer, render pipe, output reader, the
// pane's terminal model) until the model shows the character, and a full
// screen of text rendered by the code in the pane until the model shows its
// last row.
//
//   build/release/bench/in-process-pane

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "executor/event-loop/event-loop.h"
#include "mux/registry/mux.h"
#include "mux/term-pane/allocate-terminal.h"
#include "vantile/line-editor/line-editor.h"

namespace {

const mux::TerminalSize kSize{24, 80, 800, 480, 96};

class BenchDomain final : public mux::Domain {
 public:
  mux::DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return "local"; }

 private:
  mux::DomainId id_ = mux::alloc_domain_id();
};

struct World {
  std::unique_ptr<executor::EventLoop> loop;
  std::shared_ptr<mux::Mux> mux;

  static World& get() {
    static World* world = [] {
      auto* w = new World();
      w->loop = std::move(*executor::EventLoop::create());
      w->loop->install_as_schedulers();
      w->mux = std::make_shared<mux::Mux>(std::make_shared<BenchDomain>());
      mux::Mux::set_mux(w->mux);
      return w;
    }();
    return *world;
  }

  // Turns the loop (which delivers the output notifications) until `done`.
  template <class F>
  void until(F done) {
    while (!done()) loop->turn(std::chrono::milliseconds(1));
  }
};

std::string row_text(const mux::Pane& pane, std::size_t row) {
  const mux::RenderableDimensions d = pane.get_dimensions();
  const auto stable = d.physical_top + static_cast<mux::StableRowIndex>(row);
  auto [first, lines] = pane.get_lines({stable, stable + 1});
  return lines.empty() ? std::string() : std::string(lines.front().as_str().view());
}

// The x's on the prompt row.
std::size_t shown_keys(const mux::Pane& pane) {
  std::size_t shown = 0;
  for (char c : row_text(pane, 0)) shown += c == 'x' ? 1 : 0;
  return shown;
}

void BM_KeyEchoAtAPrompt(benchmark::State& state) {
  World& world = World::get();
  auto [terminal, pane] = mux::allocate_vantile_terminal(kSize, nullptr);
  std::thread editor([terminal = std::move(terminal)]() mutable {
    vantile::LineEditor line_editor(*terminal);
    vantile::BasicEditorHost host;
    (void)line_editor.read_line(host);  // ends when the pane goes
  });
  // The line is cleared (Ctrl-U, untimed) before it fills the row.
  constexpr std::size_t kPerLine = 50;
  std::size_t on_line = 0;
  for (auto _ : state) {
    (void)pane->key_down(input_types::KeyCode::Char('x'), input_types::Modifiers::NONE);
    ++on_line;
    world.until([&] { return shown_keys(*pane) == on_line; });
    if (on_line == kPerLine) {
      state.PauseTiming();
      (void)pane->key_down(input_types::KeyCode::Char('u'), input_types::Modifiers::CTRL);
      world.until([&] { return shown_keys(*pane) == 0; });
      on_line = 0;
      state.ResumeTiming();
    }
  }
  world.mux->remove_pane_internal(pane->pane_id());
  pane.reset();
  editor.join();
}
BENCHMARK(BM_KeyEchoAtAPrompt)->UseRealTime();

void BM_FullScreenRendered(benchmark::State& state) {
  World& world = World::get();
  auto [terminal, pane] = mux::allocate_vantile_terminal(kSize, nullptr);
  std::uint64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    const std::string mark = "frame " + std::to_string(frame);
    std::vector<surface::Change> changes;
    changes.push_back(surface::Change::ClearScreen{cell::ColorAttribute::default_color()});
    for (std::size_t row = 0; row + 1 < kSize.rows; ++row) {
      changes.push_back(surface::Change::text(std::string(kSize.cols, 'a' + row % 26) + "\r\n"));
    }
    changes.push_back(surface::Change::text(mark));
    (void)terminal->render(changes);
    world.until([&] { return row_text(*pane, kSize.rows - 1).rfind(mark, 0) == 0; });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize.rows * kSize.cols));
  world.mux->remove_pane_internal(pane->pane_id());
}
BENCHMARK(BM_FullScreenRendered)->UseRealTime();

}  // namespace
