// Running tmux beside the server under test.

#include "cli/commands/tests/tmux-peer.h"

namespace cli::testing {

TmuxPeer::TmuxPeer(const CliServer& server)
    : socket_((server.root() / "tmux.sock").string()), environment_(server.environment({})) {}

// The result is dropped, since there may be no tmux server to kill.
TmuxPeer::~TmuxPeer() { (void)run({"kill-server"}); }

test_support::ChildOutput TmuxPeer::run(const std::vector<std::string>& args) const {
  test_support::RunOptions options;
  // The empty configuration keeps a user's own tmux settings out of the comparison.
  options.argv = {"tmux", "-S", socket_, "-f", "/dev/null"};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.environment = environment_;
  options.error = test_support::ErrorStream::Pipe;
  auto out = test_support::run_child(options);
  // A child that could not be run gives a default ChildOutput, not an error.
  return out ? *out : test_support::ChildOutput{};
}

}  // namespace cli::testing
