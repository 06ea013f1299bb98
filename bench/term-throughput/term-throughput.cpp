// Terminal throughput: each file named on the command line is fed through
// the parser and a terminal of 80x24 with the default scrollback, in pieces
// of 4096 bytes as a pane's reader hands output over. One line per file:
//   <file> <bytes> <seconds> <MB/s>
// Inputs come from scripts/gen-term-throughput-inputs.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "term/terminal/terminal.h"

namespace {

constexpr std::size_t kPiece = 4096;

bool read_file(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::string bytes;
    if (!read_file(argv[i], bytes)) {
      std::fprintf(stderr, "term-throughput: cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    term::TerminalSize size;
    size.rows = 24;
    size.cols = 80;
    auto terminal = term::Terminal::create(size, term::default_terminal_configuration(),
                                           "Corvane", "bench", term::discarding_sink());
    if (!terminal) {
      std::fprintf(stderr, "term-throughput: %s\n", terminal.error().to_string().c_str());
      return 1;
    }
    const std::string_view all(bytes);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < all.size(); at += kPiece) {
      (*terminal)->advance_bytes(all.substr(at, kPiece));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = elapsed.count();
    const double mb_per_s = seconds > 0 ? static_cast<double>(bytes.size()) / 1e6 / seconds : 0.0;
    std::printf("%s %zu %.6f %.2f\n", argv[i], bytes.size(), seconds, mb_per_s);
  }
  return status;
}
