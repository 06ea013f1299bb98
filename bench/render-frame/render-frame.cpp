// One frame of a full-window pane through the pane painter, at 80x24 and
// 240x70: after every line changed (each line shaped-cache hit but
// rendered again), after one line changed (the rest replayed from the
// line-quad cache), and with nothing changed. Quads go into the layers of a
// memory render context, so this is the CPU side of a frame: what the GUI
// spends between a key and the draw call. Goal: one changed line well under
// 1 ms at 240x70; every line changed within a few milliseconds; and a frame
// at 240x70 no more than 3x its cost at 80x24, which each 240x70 row prints
// as of_80x24_x, from frames of both sizes painted in turn.
//
// Only the paint is timed, each call on its own: the pane's new text is fed
// outside the clock.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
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

// Paints the scene once per iteration after `change(scene, iteration)` has
// fed it, timing only the paint. A scene of another size than 80x24 is
// painted beside one of 80x24 given the same changes, a frame of each in
// turn, so that the multiple of the smaller frame's cost is taken under the
// same load on the machine.
template <typename Change>
void paint_frames(benchmark::State& state, Change change) {
  Scene scene = make_scene(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::optional<Scene> small;
  if (scene.rows != 24 || scene.cols != 80) small = make_scene(24, 80);
  const auto timed_paint = [&](Scene& painted) -> std::optional<double> {
    const auto start = std::chrono::steady_clock::now();
    if (!painted.painter->paint(painted.pane)) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  int iteration = 0;
  double total = 0;
  double small_total = 0;
  for (auto _ : state) {
    ++iteration;
    change(scene, iteration);
    const std::optional<double> took = timed_paint(scene);
    std::optional<double> small_took = 0.0;
    if (small) {
      change(*small, iteration);
      small_took = timed_paint(*small);
    }
    if (!took || !small_took) {
      state.SkipWithError("paint failed");
      return;
    }
    state.SetIterationTime(*took);
    total += *took;
    small_total += *small_took;
  }
  if (small && small_total > 0) state.counters["of_80x24_x"] = total / small_total;
}

void BM_AllLinesChanged(benchmark::State& state) {
  paint_frames(state, [](Scene& scene, int iteration) {
    // Every row gets new content of the same words, so shaping hits its
    // cache and each line is prepared and rendered again.
    for (std::size_t r = 0; r < scene.rows; ++r) scene.pane->feed(row_text(r, scene.cols, iteration % 2));
  });
}

void BM_OneLineChanged(benchmark::State& state) {
  paint_frames(state, [](Scene& scene, int iteration) {
    scene.pane->feed(row_text(scene.rows / 2, scene.cols, iteration % 2));
  });
}

void BM_NothingChanged(benchmark::State& state) {
  paint_frames(state, [](Scene&, int) {});
}

BENCHMARK(BM_AllLinesChanged)->Args({24, 80})->Args({70, 240})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneLineChanged)->Args({24, 80})->Args({70, 240})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NothingChanged)->Args({24, 80})->Args({70, 240})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
