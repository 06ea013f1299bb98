// A large kitty image sent inline: 4000x3000 RGBA pixels (f=32, t=d) as
// Base64 in 4096-byte chunks, the way image clients send it, fed to a
// terminal in 64 KiB reads as a pane's reader would. Reports the time per
// transfer and the peak resident memory while transferring, as a rise over
// the resident memory before the first transfer (which already holds the
// input, made beforehand and kept in memory).

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "escape-parser/base64/base64.h"
#include "escape-parser/parser/parser.h"
#include "term/terminal/terminal.h"

namespace {

constexpr std::uint32_t kWidth = 4000;
constexpr std::uint32_t kHeight = 3000;
constexpr std::size_t kChunk = 4096;
// Pixel bytes that encode to exactly one chunk.
constexpr std::size_t kChunkBytes = kChunk / 4 * 3;
constexpr std::size_t kRead = 64 * 1024;

// The whole command stream, made once, one chunk's pixels at a time so that
// making it does not itself raise the peak.
const std::string& transfer_stream() {
  static const std::string stream = [] {
    const std::size_t total = std::size_t{kWidth} * kHeight * 4;
    std::string out;
    out.reserve(total / 3 * 4 + (total / kChunkBytes + 1) * 16 + 64);
    std::string block;
    std::uint32_t state = 12345;
    for (std::size_t at = 0; at < total; at += kChunkBytes) {
      block.resize(std::min(kChunkBytes, total - at));
      for (std::size_t i = 0; i < block.size(); ++i) {
        const std::size_t byte = at + i;
        if (byte % 4 == 3) {
          block[i] = static_cast<char>(0xff);
        } else {
          state = state * 1664525u + 1013904223u;
          block[i] = static_cast<char>(state >> 24);
        }
      }
      out += "\x1b_G";
      if (at == 0) out += "a=t,f=32,t=d,i=1,q=2,s=4000,v=3000,";
      out += at + kChunkBytes >= total ? "m=0;" : "m=1;";
      out += escape_parser::base64_encode(block);
      out += "\x1b\\";
    }
    return out;
  }();
  return stream;
}

// VmRSS or VmHWM of /proc/self/status, in KiB; 0 when unreadable.
long status_kib(std::string_view key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
      return std::stol(line.substr(key.size() + 1));
    }
  }
  return 0;
}

// Starts a new peak (VmHWM) at the current resident size; false when the
// kernel does not allow it, and then the peak is the process's so far.
bool reset_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

struct PeakMemory {
  long rss_before = 0;
  bool reset = false;
  PeakMemory() : rss_before(status_kib("VmRSS")), reset(reset_peak()) {}

  void report(benchmark::State& state) const {
    long peak = status_kib("VmHWM");
    if (peak == 0) {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      peak = usage.ru_maxrss;
    }
    state.counters["rss_before_MiB"] = static_cast<double>(rss_before) / 1024.0;
    state.counters["peak_rise_MiB"] = static_cast<double>(peak - rss_before) / 1024.0;
    if (!reset) state.SetLabel("peak since process start (clear_refs refused)");
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * transfer_stream().size()));
  }
};

// The parser alone, for the share of the time spent cutting the stream into
// commands.
void BM_KittyTransferParserOnly(benchmark::State& state) {
  const std::string& input = transfer_stream();
  const PeakMemory memory;
  escape_parser::Parser parser;
  std::size_t commands = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < input.size(); at += kRead) {
      parser.parse(
          std::string_view(input).substr(at, kRead),
          [&commands](escape_parser::Action action) { commands += action.as_print() ? 0 : 1; });
    }
    benchmark::DoNotOptimize(commands);
  }
  memory.report(state);
}
BENCHMARK(BM_KittyTransferParserOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// Parser and terminal: chunks joined, decoded, and the image stored, in a
// fresh terminal each time so that the peak is that of one transfer.
void BM_KittyTransferTerminal(benchmark::State& state) {
  const std::string& input = transfer_stream();
  const PeakMemory memory;
  term::TerminalSize size;
  size.rows = 50;
  size.cols = 200;
  size.pixel_width = 2000;
  size.pixel_height = 1000;
  double stored_mib = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto terminal = term::Terminal::create(size, term::default_terminal_configuration(), "Corvane",
                                           "bench", term::discarding_sink());
    if (!terminal) {
      state.SkipWithError(terminal.error().to_string().c_str());
      return;
    }
    state.ResumeTiming();
    for (std::size_t at = 0; at < input.size(); at += kRead) {
      (*terminal)->advance_bytes(std::string_view(input).substr(at, kRead));
    }
    state.PauseTiming();
    const auto& stored = (*terminal)->kitty.state().id_to_data;
    const auto found = stored.find(1);
    if (found == stored.end() || found->second->byte_len() != std::size_t{kWidth} * kHeight * 4) {
      state.SkipWithError("the image was not stored");
      return;
    }
    stored_mib = static_cast<double>((*terminal)->kitty.state().used_memory) / (1024.0 * 1024.0);
    terminal->reset();
    state.ResumeTiming();
  }
  state.counters["stored_MiB"] = stored_mib;
  memory.report(state);
}
BENCHMARK(BM_KittyTransferTerminal)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
