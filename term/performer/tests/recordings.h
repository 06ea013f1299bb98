#pragma once

// The recordings of real programs that the term library's tests replay: our
// own (scripts/capture-term-recordings, 80x24) and the escape parser's
// (scripts/capture-parser-recordings, 100x30).

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>

namespace term::testing {

// A recording and the size of the terminal it was made in.
struct Recording {
  std::string name;
  std::string file;  // below the term library's test data directory
  std::size_t cols;
  std::size_t rows;
};

// Its name in test messages.
inline void PrintTo(const Recording& r, std::ostream* out) { *out << r.name; }

std::span<const Recording> recordings();
// Fails the running test when there is no such recording.
const Recording& recording_named(const std::string& name);
std::filesystem::path path_of(const Recording& r);
std::string read_recording(const Recording& r);

}  // namespace term::testing
