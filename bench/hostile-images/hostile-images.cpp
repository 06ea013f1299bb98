// Images that a hostile program could send to a pane, shown by the GUI's
// pane painter (memory render context, 80x24): many distinct large PNGs
// sent one after another over OSC 1337 (a frame painted after every tenth,
// as a busy window would), and a GIF of very many frames whose animation is
// played for a while. Each case reports, as counters, the peak resident
// memory of the process (MiB), the frames that reached the GUI and the
// bytes the decoded frames hold. The GUI's caps keep the resident memory
// bounded however many images arrive: the atlas holds images at most 2048
// pixels a side, a GIF decodes at most 10,000 frames and two ahead of the
// display, and every decoder runs on the small decoder pool.
//
// Run one case per process, so that the peak is that case's alone:
//   hostile-images --benchmark_filter=ManyLargeImages/500
//   hostile-images --benchmark_filter=ManyFrames/100000

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>

#include "blob-store/simple-tempdir.h"
#include "escape-parser/base64/base64.h"
#include "gui/frame-decoder/decoded-frame.h"
#include "gui/frame-decoder/decoder-pool.h"
#include "gui/pane-paint/offscreen-painter.h"
#include "gui/render/memory-render-context.h"
#include "test-support/images/image-writer.h"
#include "test-support/mux/terminal-pane.h"

namespace {

using gui::pane_paint::OffscreenPainter;

double peak_resident_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ensure_storage() {
  static const bool ok = [] {
    // Its private directory inside the temporary one goes at exit.
    auto store = blob_store::SimpleTempDir::new_in(std::filesystem::temp_directory_path());
    return store && blob_store::register_storage(*store).has_value();
  }();
  if (!ok) std::abort();
}

std::unique_ptr<OffscreenPainter> painter() {
  auto config = std::make_shared<config::Config>();
  config->font_locator = config::FontLocatorSelection::ConfigDirsOnly;
  config->cursor_blink_rate = 0;
  auto made = OffscreenPainter::create(std::make_shared<gui::render::MemoryRenderContext>(), config, 24, 80);
  if (!made) std::abort();
  return std::move(*made);
}

std::string inline_image(const std::vector<std::uint8_t>& file, int cols, int rows) {
  return "\x1b]1337;File=inline=1;width=" + std::to_string(cols) + ";height=" + std::to_string(rows) +
         ";preserveAspectRatio=0:" + escape_parser::base64_encode(std::string(file.begin(), file.end())) +
         "\x07\r\n";
}

// `count` distinct side x side PNGs (one pixel tells them apart).
void BM_ManyLargeImages(benchmark::State& state) {
  ensure_storage();
  gui::frame_decoder::ProcessDecoderPool decoders;
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto side = static_cast<std::uint32_t>(state.range(1));
  std::vector<std::uint8_t> rgba(std::size_t{side} * side * 4, 90);
  for (auto _ : state) {
    auto p = painter();
    auto pane = test_support::TerminalPane::create(24, 80, p->pixel_width(), p->pixel_height());
    for (std::size_t i = 0; i < count; ++i) {
      rgba[0] = static_cast<std::uint8_t>(i);
      rgba[1] = static_cast<std::uint8_t>(i >> 8);
      pane->feed(inline_image(test_support::encode_png(side, side, rgba), 20, 10));
      if (i % 10 == 9 && !p->paint(pane)) state.SkipWithError("paint failed");
    }
  }
  state.counters["peak_rss_mib"] = peak_resident_mib();
}
BENCHMARK(BM_ManyLargeImages)->Args({20, 1000})->Args({500, 4000})->Unit(benchmark::kMillisecond)->Iterations(1);

// A GIF of `frames` 64x64 frames cycling through 200 colours, shown and
// played for two seconds of painting.
void BM_ManyFrames(benchmark::State& state) {
  ensure_storage();
  gui::frame_decoder::ProcessDecoderPool decoders;
  const auto frames = static_cast<std::size_t>(state.range(0));
  std::vector<test_support::Rgb> colours;
  for (int i = 0; i < 200; ++i) colours.push_back({static_cast<std::uint8_t>(i), 0, 0});
  const auto gif = test_support::encode_cycling_gif(64, 64, colours, frames, 0);
  for (auto _ : state) {
    auto p = painter();
    auto pane = test_support::TerminalPane::create(24, 80, p->pixel_width(), p->pixel_height());
    pane->feed(inline_image(gif, 10, 5));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::size_t painted = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (!p->paint(pane)) state.SkipWithError("paint failed");
      ++painted;
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    state.counters["paints"] = static_cast<double>(painted);
    state.counters["frame_bytes_held"] =
        static_cast<double>(gui::frame_decoder::process_frame_budget().in_use());
  }
  state.counters["peak_rss_mib"] = peak_resident_mib();
}
BENCHMARK(BM_ManyFrames)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
