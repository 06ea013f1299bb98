#pragma once

// A tmux server of its own socket beside the server under test, to compare
// what the cli does with what tmux does; killed with the object.
//
//   TmuxPeer tmux(server);
//   ASSERT_EQ(tmux.run({"new-session", "-d", "-x", "80", "-y", "24", "sleep", "600"}).exit_status,
//   0); auto text = tmux.run({"capture-pane", "-p"});

#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"

namespace cli::testing {

class TmuxPeer {
 public:
  // In the server's private directories and environment.
  explicit TmuxPeer(const CliServer& server);
  ~TmuxPeer();
  TmuxPeer(const TmuxPeer&) = delete;
  TmuxPeer& operator=(const TmuxPeer&) = delete;

  // tmux -S <socket> -f /dev/null <args>, standard error kept.
  test_support::ChildOutput run(const std::vector<std::string>& args) const;

 private:
  std::string socket_;
  std::vector<std::string> environment_;
};

}  // namespace cli::testing
