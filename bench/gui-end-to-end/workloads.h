#pragma once

// The three outputs that bench/gui-end-to-end has each terminal `cat`:
// scrolling ASCII lines, lines of CJK ideographs and emoji, and lines of
// true-colour cells (each cell its own foreground and background), written
// once per run into files of `bytes` each.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace gui_end_to_end {

struct Workload {
  std::string name;
  std::filesystem::path file;
  std::size_t bytes = 0;
};

// Empty when a file could not be written.
std::vector<Workload> write_workloads(const std::filesystem::path& dir, std::size_t bytes);

}  // namespace gui_end_to_end
