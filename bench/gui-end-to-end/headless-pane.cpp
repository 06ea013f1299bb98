/*
 * Runs the given program as a child on one file and turns its exit status and output into a rate,
 * or into an error that says which step failed. The checks go in order: executable, started and
 * finished in time, exit status 0, then a usable rate line.
 */
#include "bench/gui-end-to-end/headless-pane.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "test-support/child-process.h"

namespace gui_end_to_end {
namespace {

// pane-output gives up on its own after 10 minutes; this only guards a hang.
constexpr std::chrono::minutes kLimit{15};

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

errors::Result<double> headless_pane_rate(const std::string& pane_output,
                                          const std::filesystem::path& file) {
  if (::access(pane_output.c_str(), X_OK) != 0) {
    return errors::fail(fmt::format("{} is not a program that can be run", pane_output));
  }
  test_support::RunOptions options;
  options.argv = {pane_output, "--file", file.string()};
  // Piped so that the message for a nonzero exit can quote what the child wrote to stderr.
  options.error = test_support::ErrorStream::Pipe;
  options.quiet_timeout = kLimit;
  const auto run = test_support::run_child(options);
  if (!run) {
    return errors::fail(fmt::format("{} did not start, or did not finish within {} minutes",
                                    pane_output, kLimit.count()));
  }
  if (run->exit_status != 0) {
    return errors::fail(fmt::format("{} exited with status {}: {}", pane_output, run->exit_status,
                                    trimmed(run->err + run->out)));
  }
  std::istringstream lines(run->out);
  for (std::string line; std::getline(lines, line);) {
    double rate = 0;
    // The first line that fits wins: "pane 812.5 MB/s" gives 812.5, while a rate of 0 is passed
    // over and the search goes on.
    if (std::sscanf(line.c_str(), "pane %lf MB/s", &rate) == 1 && rate > 0) return rate;
  }
  return errors::fail(fmt::format("{} printed no \"pane <MB/s>\" line with a rate above 0, but: {}",
                                  pane_output, trimmed(run->out)));
}

}  // namespace gui_end_to_end
