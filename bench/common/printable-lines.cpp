/*
 * Keeps two totals: written, with line feeds, ends the loop, and printable, without them, is
 * returned.
 */
#include "bench/common/printable-lines.h"

#include <random>
#include <string>

namespace bench {

std::size_t write_printable_lines(std::ostream& out, std::size_t bytes, LineShape shape) {
  std::mt19937 random(7);
  std::string line;
  std::size_t written = 0;
  std::size_t printable = 0;
  while (written < bytes) {
    line.clear();
    // A length of 0 gives an empty line, whose line feed still moves the loop forward.
    const std::size_t length = random() % (shape.max_length + 1);
    while (line.size() < length) {
      line.push_back(static_cast<char>(shape.first + static_cast<int>(random() % static_cast<unsigned>(shape.count))));
    }
    line += "\n";
    out << line;
    written += line.size();
    printable += length;
  }
  return printable;
}

}  // namespace bench
