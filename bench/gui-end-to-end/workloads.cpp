/*
 * Generates three text files of `bytes` bytes each by handing one line maker per kind to a shared
 * writer. The writer owns the random engine and the size limit; a maker appends one line, without
 * its newline, to a string the writer has just cleared. The first file that fails ends the run
 * with an empty list.
 */
#include "bench/gui-end-to-end/workloads.h"

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <random>

namespace gui_end_to_end {
namespace {

// The lead byte tells the length and each later byte carries six bits: U+4E00 takes the three-byte
// branch and becomes e4 b8 80.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Lines of 1 to 120 printable characters.
void ascii_line(std::mt19937& random, std::string& line) {
  const int length = std::uniform_int_distribution<int>(1, 120)(random);
  std::uniform_int_distribution<int> printable(0x20, 0x7e);
  for (int i = 0; i < length; ++i) line += static_cast<char>(printable(random));
}

// 40 wide characters, one in four an emoji, to fill 80 columns.
void wide_line(std::mt19937& random, std::string& line) {
  std::uniform_int_distribution<char32_t> ideograph(0x4e00, 0x9fa5);
  std::uniform_int_distribution<char32_t> emoji(0x1f600, 0x1f64f);
  for (int i = 0; i < 40; ++i) append_utf8(line, random() % 4 == 0 ? emoji(random) : ideograph(random));
}

// 80 cells, each with a foreground and a background of its own.
void true_colour_line(std::mt19937& random, std::string& line) {
  std::uniform_int_distribution<int> channel(0, 255);
  std::uniform_int_distribution<int> printable(0x21, 0x7e);
  for (int i = 0; i < 80; ++i) {
    line += fmt::format("\033[38;2;{};{};{};48;2;{};{};{}m", channel(random), channel(random),
                        channel(random), channel(random), channel(random), channel(random));
    line += static_cast<char>(printable(random));
  }
  // Keeps the last cell's colours from running on past the newline.
  line += "\033[0m";
}

bool write_lines(const std::filesystem::path& file, std::size_t bytes,
                 const std::function<void(std::mt19937&, std::string&)>& make_line) {
  std::ofstream out(file, std::ios::binary);
  // Each file starts from the same seed, so repeated runs with the same standard library draw the
  // same text.
  std::mt19937 random(7);
  std::string line;
  std::size_t written = 0;
  while (written < bytes && out) {
    line.clear();
    make_line(random, line);
    line += '\n';
    // Trims the last line to land on the size: with 90 of 100 bytes written, a line of 25 shrinks
    // to 10. The cut counts bytes, so the file may end without a newline or partway through a
    // character or colour sequence.
    if (written + line.size() > bytes) line.resize(bytes - written);
    out << line;
    written += line.size();
  }
  return static_cast<bool>(out);
}

}  // namespace

std::vector<Workload> write_workloads(const std::filesystem::path& dir, std::size_t bytes) {
  const std::vector<std::pair<std::string, std::function<void(std::mt19937&, std::string&)>>> kinds = {
      {"ascii", ascii_line}, {"cjk", wide_line}, {"colour", true_colour_line}};
  std::vector<Workload> out;
  for (const auto& [name, make_line] : kinds) {
    const auto file = dir / (name + ".txt");
    if (!write_lines(file, bytes, make_line)) return {};
    out.push_back({name, file, bytes});
  }
  return out;
}

}  // namespace gui_end_to_end
