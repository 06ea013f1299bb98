// Terminal throughput: each file named on the command line is fed through
// the parser and a terminal of 80x24 with the default scrollback, in pieces
// of 4096 bytes as a pane's reader hands output over. One line per file:
//   <file> <bytes> <seconds> <MB/s>
// With --actions, each file takes the route of a held synchronized update
// instead (all of a pane's output took it once): pieces of the pane's parser
// buffer (128 KiB) are parsed into a list of actions, which the terminal
// then performs, one batch after the other.
// Inputs come from scripts/gen-term-throughput-inputs.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "term/terminal/terminal.h"

namespace {

constexpr std::size_t kPiece = 4096;
// The pane's parser buffer: the most one batch of actions is parsed from.
constexpr std::size_t kBatchPiece = 128 * 1024;

// A held update's collection without the pane's threads: what is collected
// from a piece, then the terminal's turn with the list.
class BatchCollector final : public escape_parser::ActionStream {
 public:
  void text(std::string_view utf8) override { pending_.push_text(utf8); }
  void action(escape_parser::Action&& action) override { pending_.push(std::move(action)); }
  std::vector<escape_parser::Action> take() { return pending_.take(); }

 private:
  escape_parser::CollectingActor pending_;
};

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
  const bool actions = argc > 1 && std::string_view(argv[1]) == "--actions";
  const int first = actions ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [--actions] FILE...\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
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
    if (actions) {
      escape_parser::Parser parser;
      BatchCollector batch;
      for (std::size_t at = 0; at < all.size(); at += kBatchPiece) {
        parser.parse(all.substr(at, kBatchPiece), batch);
        (*terminal)->perform_actions(batch.take());
      }
    } else {
      for (std::size_t at = 0; at < all.size(); at += kPiece) {
        (*terminal)->advance_bytes(all.substr(at, kPiece));
      }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = elapsed.count();
    const double mb_per_s = seconds > 0 ? static_cast<double>(bytes.size()) / 1e6 / seconds : 0.0;
    std::printf("%s %zu %.6f %.2f\n", argv[i], bytes.size(), seconds, mb_per_s);
  }
  return status;
}
