// What a line of scrollback costs: 100,000 lines of 80 ASCII characters are
// printed into a screen and scrolled off its top; the counters give the heap
// bytes and the resident bytes per scrollback line (the goal is at most 256).
// The true-colour variant gives every cell its own foreground and background,
// so each cell holds a rare-attribute record: it shows what that record costs.
// The syntax-highlighted case prints 3,500 lines of tokens in 24-bit theme
// colours through a terminal of 80x24 with the default scrollback, as editors
// and pagers with true-colour themes do, and the same output through a tmux
// window of 80x24 holding 3,500 lines, in the same run: the resident growth
// per line of each (ours_resident_bytes_per_line beside
// tmux_resident_bytes_per_line, -1 without tmux; goal: ours at most 1,100
// bytes).
// The random-bytes case prints 20 MB of random bytes (bytes=1), the same
// without ESC, 0x80-0x9f and 0xc2, which start no sequence and so leave the
// scrollback full (bytes=2), or as much base64 text (bytes=0), through a
// terminal of 80x24 with the default scrollback, then erases the
// scrollback: heap_mb_printed and
// heap_mb_cleared are the heap the terminal holds after each (goal: random
// bytes hold about what text holds, and the erase gives back all but the
// screen's rows).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "bench/common/random-output.h"
#include "term/screen/screen.h"
#include "term/terminal/terminal.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace {

constexpr std::size_t kLines = 100000;
constexpr std::size_t kRows = 24;
constexpr std::size_t kCols = 80;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

std::size_t resident_bytes(const std::string& pid = "self") {
  std::ifstream statm("/proc/" + pid + "/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Plain cells, or cells whose every one has its own 24-bit colours.
cell::CellAttributes cell_attributes(bool true_color, std::size_t n, std::size_t x) {
  cell::CellAttributes attrs;
  if (!true_color) return attrs;
  const auto channel = [](std::size_t v) { return static_cast<float>(v % 256) / 255.0f; };
  attrs.set_foreground(cell::ColorAttribute::true_color_with_default_fallback(
      {channel(n), channel(x), channel(n + x), 1.0f}));
  attrs.set_background(cell::ColorAttribute::true_color_with_default_fallback(
      {channel(x * 3), channel(n * 7), channel(n + 2 * x), 1.0f}));
  return attrs;
}

void fill(term::Screen& screen, bool true_color) {
  const cell::CellAttributes plain;
  const auto rows = static_cast<term::VisibleRowIndex>(kRows);
  std::string text(kCols, ' ');
  for (std::size_t n = 0; n < kLines; ++n) {
    for (std::size_t x = 0; x < kCols; ++x) text[x] = static_cast<char>('!' + (n + x) % 94);
    surface::Line& line = screen.visible_line_mut(rows - 1);
    for (std::size_t x = 0; x < kCols; ++x) {
      line.write_grapheme(x, std::string_view(text).substr(x, 1), 1,
                          true_color ? cell_attributes(true, n, x) : plain, 2);
    }
    screen.scroll_up({0, rows}, 1, 2, plain, false, bidi::ParagraphDirectionHint::LeftToRight);
  }
}

void BM_ScrollbackMemory(benchmark::State& state) {
  const bool true_color = state.range(0) != 0;
  double heap_per_line = 0;
  double resident_per_line = 0;
  bool first = true;
  for (auto _ : state) {
    const std::size_t heap_before = heap_in_use();
    const std::size_t resident_before = resident_bytes();
    term::Screen screen(term::TerminalSize{.rows = kRows, .cols = kCols},
                        term::ScreenOptions{.scrollback_lines = kLines}, true, 1, false,
                        bidi::ParagraphDirectionHint::LeftToRight);
    fill(screen, true_color);
    benchmark::DoNotOptimize(screen.line_count());
    heap_per_line = static_cast<double>(heap_in_use() - heap_before) / kLines;
    // Freed pages stay with the process, so only the first pass shows growth.
    if (first) {
      const std::size_t resident_after = resident_bytes();
      resident_per_line =
          static_cast<double>(resident_after - std::min(resident_before, resident_after)) / kLines;
      first = false;
    }
  }
  state.counters["heap_bytes_per_line"] = heap_per_line;
  state.counters["resident_bytes_per_line"] = resident_per_line;
  state.counters["sizeof_Line"] = sizeof(surface::Line);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ScrollbackMemory)->ArgName("true_color")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 3,500 lines of 20-78 columns, each a row of tokens of 1-12 characters,
// every token in one of 8 theme colours; the same every time.
std::string syntax_highlighted_output(std::size_t lines) {
  struct Rgb {
    int r, g, b;
  };
  constexpr std::array<Rgb, 8> kTheme = {{{248, 248, 242},
                                          {249, 38, 114},
                                          {166, 226, 46},
                                          {253, 151, 31},
                                          {102, 217, 239},
                                          {174, 129, 255},
                                          {230, 219, 116},
                                          {117, 113, 94}}};
  std::mt19937 rng(44);
  const auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  std::string out;
  for (std::size_t n = 0; n < lines; ++n) {
    const int columns = pick(20, 78);
    for (int x = 0; x < columns;) {
      const Rgb& c = kTheme[static_cast<std::size_t>(pick(0, 7))];
      out += fmt::format("\x1b[38;2;{};{};{}m", c.r, c.g, c.b);
      const int token = std::min(pick(1, 12), columns - x);
      for (int i = 0; i < token; ++i) out += static_cast<char>(pick('!', '~'));
      x += token;
      if (x < columns) {
        out += "\x1b[39m ";
        ++x;
      }
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

constexpr std::size_t kSyntaxLines = 3500;

// The resident growth per line of a tmux server whose one 80x24 window
// prints `output` into a history of kSyntaxLines lines; nothing when tmux
// is missing or never shows the whole output.
std::optional<double> tmux_resident_per_line(const std::string& output) {
  if (!test_support::program_available("tmux")) return std::nullopt;
  test_support::TempDir dir;
  const std::string socket = (dir.path() / "tmux.sock").string();
  const std::string conf =
      dir.file("tmux.conf", fmt::format("set -g history-limit {}\nset -g status off\n", kSyntaxLines));
  const std::string file = dir.file("output", output);
  const std::string go = (dir.path() / "go").string();
  const std::string script =
      fmt::format("while [ ! -e {} ]; do sleep 0.01; done; cat {}; exec sleep 600", go, file);
  const auto tmux = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket});
    return args;
  };
  if (test_support::run_quiet(tmux({"-f", conf, "new-session", "-d", "-x", std::to_string(kCols), "-y",
                                    std::to_string(kRows), "sh", "-c", script})) != 0) {
    return std::nullopt;
  }
  const auto ask = [&](const std::string& format) -> std::string {
    auto out = test_support::run_child(tmux({"display-message", "-p", format}));
    return out && out->exit_status == 0 ? out->out.substr(0, out->out.find('\n')) : "";
  };
  std::optional<double> per_line;
  const std::string pid = ask("#{pid}");
  if (!pid.empty()) {
    const std::size_t before = resident_bytes(pid);
    std::ofstream{go};
    // The output ends with a line feed on the last row: every line but the
    // screen's last 23 rows is then in the history.
    const std::string full = std::to_string(kSyntaxLines - (kRows - 1));
    const auto all_in = [&] { return ask("#{history_size}") == full; };
    if (test_support::eventually(all_in, std::chrono::seconds(60))) {
      const std::size_t after = resident_bytes(pid);
      per_line = static_cast<double>(after - std::min(before, after)) / kSyntaxLines;
    }
  }
  (void)test_support::run_quiet(tmux({"kill-server"}));
  return per_line;
}

// A terminal of 80x24 with the default scrollback that has printed
// `output`, handed over in pieces as a pane's reader hands it over.
errors::Result<std::unique_ptr<term::Terminal>> terminal_after(std::string_view output) {
  auto terminal = term::Terminal::create(term::TerminalSize{.rows = kRows, .cols = kCols},
                                         term::default_terminal_configuration(), "Corvane", "bench",
                                         term::discarding_sink());
  if (!terminal) return terminal;
  for (std::size_t at = 0; at < output.size(); at += 4096) {
    (*terminal)->advance_bytes(output.substr(at, 4096));
  }
  return terminal;
}

void BM_SyntaxHighlightedScrollback(benchmark::State& state) {
  const std::string output = syntax_highlighted_output(kSyntaxLines);
  const std::optional<double> tmux = tmux_resident_per_line(output);
  double heap_per_line = 0;
  double resident_per_line = 0;
  bool first = true;
  for (auto _ : state) {
    // Free pages the allocator kept from earlier cases go back first, so the
    // pages this terminal touches count as they would in a fresh process.
    malloc_trim(0);
    const std::size_t heap_before = heap_in_use();
    const std::size_t resident_before = resident_bytes();
    auto terminal = terminal_after(output);
    if (!terminal) {
      state.SkipWithError(terminal.error().to_string().c_str());
      return;
    }
    heap_per_line = static_cast<double>(heap_in_use() - heap_before) / kSyntaxLines;
    if (first) {
      const std::size_t resident_after = resident_bytes();
      resident_per_line =
          static_cast<double>(resident_after - std::min(resident_before, resident_after)) /
          kSyntaxLines;
      first = false;
    }
  }
  state.counters["heap_bytes_per_line"] = heap_per_line;
  state.counters["ours_resident_bytes_per_line"] = resident_per_line;
  state.counters["tmux_resident_bytes_per_line"] = tmux.value_or(-1);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSyntaxLines));
}
BENCHMARK(BM_SyntaxHighlightedScrollback)->Unit(benchmark::kMillisecond)->Iterations(3);

// Text, random bytes, random bytes without sequence starts.
std::string random_or_text(int kind, std::size_t size) {
  const std::string random = bench::random_bytes(size);
  if (kind == 0) return bench::base64_lines(random, size);
  return kind == 1 ? random : bench::without_sequence_starts(random);
}

void BM_RandomBytesScrollback(benchmark::State& state) {
  const std::string output = random_or_text(static_cast<int>(state.range(0)), 20u << 20);
  double printed_mb = 0;
  double cleared_mb = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t heap_before = heap_in_use();
    auto terminal = terminal_after(output);
    if (!terminal) {
      state.SkipWithError(terminal.error().to_string().c_str());
      return;
    }
    const auto held_mb = [&] {
      return static_cast<double>(heap_in_use() - std::min(heap_before, heap_in_use())) / (1 << 20);
    };
    printed_mb = held_mb();
    (*terminal)->erase_scrollback();
    cleared_mb = held_mb();
  }
  state.counters["heap_mb_printed"] = printed_mb;
  state.counters["heap_mb_cleared"] = cleared_mb;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_RandomBytesScrollback)->ArgName("bytes")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
