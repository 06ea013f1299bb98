// One frame of a full-window pane through the pane painter, at 80x24 and
// 240x70: after every line changed (each line shaped-cache hit but
// rendered again), after one line changed (the rest replayed from the
// line-quad cache), and with nothing changed. Quads go into the layers of a
// memory render context, so this is the CPU side of a frame: what the GUI
// spends between a key and the draw call. Goal: one changed line well under
// 1 ms at 240x70; every line changed within a few milliseconds.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>

#include "gui/pane-paint/offscreen-painter.h"
#include "gui/render/memory-render-context.h"
#include "test-support/mux/terminal-pane.h"

namespace {

using gui::pane_paint::OffscreenPainter;

struct Scene {
  std::unique_ptr<OffscreenPainter> painter;
  std::shared_ptr<test_support::TerminalPane> pane;
  std::size_t rows;
  std::size_t cols;
};

// A screen of coloured code-like text.
std::string row_text(std::size_t row, std::size_t cols, int generation) {
  std::string text = fmt::format("\x1b[{};1H\x1b[3{}m{:4} \x1b[0mif (value_{} != other) {{ return \x1b[1mcall\x1b[0m(x, {}); }}",
                                 row + 1, row % 7 + 1, row, generation, row);
  while (text.size() < cols + 20) text += " pad";
  return text;
}

Scene make_scene(std::size_t rows, std::size_t cols) {
  auto config = std::make_shared<config::Config>();
  config->font_locator = config::FontLocatorSelection::ConfigDirsOnly;
  config->cursor_blink_rate = 0;
  auto painter = OffscreenPainter::create(std::make_shared<gui::render::MemoryRenderContext>(), config,
                                          rows, cols);
  if (!painter) std::abort();
  Scene scene{std::move(*painter), test_support::TerminalPane::create(rows, cols), rows, cols};
  for (std::size_t r = 0; r < rows; ++r) scene.pane->feed(row_text(r, cols, 0));
  if (!scene.painter->paint(scene.pane)) std::abort();
  return scene;
}

void paint(benchmark::State& state, Scene& scene) {
  if (!scene.painter->paint(scene.pane)) state.SkipWithError("paint failed");
}

void BM_AllLinesChanged(benchmark::State& state) {
  Scene scene = make_scene(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  int generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every row gets new content of the same words, so shaping hits its
    // cache and each line is prepared and rendered again.
    ++generation;
    for (std::size_t r = 0; r < scene.rows; ++r) scene.pane->feed(row_text(r, scene.cols, generation % 2));
    state.ResumeTiming();
    paint(state, scene);
  }
}

void BM_OneLineChanged(benchmark::State& state) {
  Scene scene = make_scene(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  int generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.pane->feed(row_text(scene.rows / 2, scene.cols, ++generation % 2));
    state.ResumeTiming();
    paint(state, scene);
  }
}

void BM_NothingChanged(benchmark::State& state) {
  Scene scene = make_scene(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) paint(state, scene);
}

BENCHMARK(BM_AllLinesChanged)->Args({24, 80})->Args({70, 240})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneLineChanged)->Args({24, 80})->Args({70, 240})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NothingChanged)->Args({24, 80})->Args({70, 240})->Unit(benchmark::kMicrosecond);

}  // namespace
