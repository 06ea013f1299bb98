#pragma once

// Runs helper programs (infocmp, tput, tic) for the tests that compare
// against them: stdin from /dev/null, stderr discarded, stdout captured.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantile::test_support {

struct ChildOutput {
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string out;
};

using EnvOverrides = std::vector<std::pair<std::string, std::string>>;

// Starts argv[0] (searched in PATH) and waits for it. nullopt when it could
// not be started.
std::optional<ChildOutput> run_child(const std::vector<std::string>& argv,
                                     const EnvOverrides& env = {});

// Runs every command, several at a time; the results keep the commands' order.
std::vector<std::optional<ChildOutput>> run_children(const std::vector<std::vector<std::string>>& commands,
                                                     const EnvOverrides& env = {});

// Whether `program` is found in PATH.
bool program_available(const std::string& program);

}  // namespace vantile::test_support
