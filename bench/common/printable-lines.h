#pragma once

// The scrolling input the pane, client and tmux benchmarks print: lines of
// random printable ASCII from one fixed seed, so every run and every
// benchmark reads the same bytes for the same shape.
//
//   std::ofstream out(path, std::ios::binary);
//   bench::write_printable_lines(out, 50'000'000);
//   out << marker << "\n";

#include <cstddef>
#include <ostream>

namespace bench {

struct LineShape {
  std::size_t max_length = 120;  // each line 0 to max_length characters long
  char first = ' ';              // the characters are first .. first + count - 1
  int count = 95;
};

// Writes lines until at least `bytes` are written (line feeds included);
// returns the number of printable bytes among them.
std::size_t write_printable_lines(std::ostream& out, std::size_t bytes, LineShape shape = {});

}  // namespace bench
