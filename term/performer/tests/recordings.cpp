/*
 * Holds one constant table of recordings and turns an entry into a path or the file's bytes;
 * references and spans handed out point into that table, so they outlive any test.
 */
#include "term/performer/tests/recordings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace term::testing {

namespace {

// Names must stay distinct even with '-' read as '_', since split-output-test.cpp builds its test
// names that way: "vim-edit" becomes "vim_edit".
const Recording kRecordings[] = {
    {"ls-color", "recordings/ls-color.rec", 80, 24},
    {"git-log-graph", "recordings/git-log-graph.rec", 80, 24},
    {"seq", "recordings/seq.rec", 80, 24},
    {"colours", "recordings/colours.rec", 80, 24},
    {"less", "recordings/less.rec", 80, 24},
    {"vim", "recordings/vim.rec", 80, 24},
    {"top", "recordings/top.rec", 80, 24},
    {"vim-edit", "recordings/vim-edit.rec", 80, 24},
    {"less-scroll", "recordings/less-scroll.rec", 80, 24},
    {"htop", "recordings/htop.rec", 80, 24},
    {"man", "recordings/man.rec", 80, 24},
    {"parser-ls", "../../../escape-parser/tests/data/recordings/ls.out", 100, 30},
    {"parser-git-log", "../../../escape-parser/tests/data/recordings/git-log.out", 100, 30},
    {"parser-less", "../../../escape-parser/tests/data/recordings/less.out", 100, 30},
    {"parser-vim", "../../../escape-parser/tests/data/recordings/vim.out", 100, 30},
    {"parser-top", "../../../escape-parser/tests/data/recordings/top.out", 100, 30},
};

}  // namespace

std::span<const Recording> recordings() { return kRecordings; }

const Recording& recording_named(const std::string& name) {
  for (const Recording& r : kRecordings) {
    if (r.name == name) return r;
  }
  ADD_FAILURE() << "no recording " << name;
  // ADD_FAILURE doesn't leave the function, so the caller still gets a valid reference, to
  // "ls-color".
  return kRecordings[0];
}

std::filesystem::path path_of(const Recording& r) {
  return std::filesystem::path(TONDREL_TEST_DATA_DIR) / r.file;
}

std::string read_recording(const Recording& r) {
  std::ifstream in(path_of(r), std::ios::binary);
  // ASSERT_TRUE can't be used in a function that returns a value; after a failed open the result
  // is an empty string.
  EXPECT_TRUE(in) << "cannot read " << path_of(r);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace term::testing
