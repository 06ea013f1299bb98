// Running the server program again in the daemon.

#include "mux-server/daemon/reexec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "config/domains/unix-domain.h"

namespace mux_server {

errors::Error reexec(const Opt& opt, std::optional<int> pid_file_fd, std::optional<mode_t> umask_before) {
  auto executable = config::running_executable_path();
  if (!executable) return std::move(executable.error()).add_context("failed to re-exec");
  std::vector<std::string> args = reexec_args(opt, pid_file_fd);
  args.insert(args.begin(), executable->string());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (umask_before) ::umask(*umask_before);
  ::execv(executable->c_str(), argv.data());
  const int err = errno;
  return errors::Error(fmt::format("failed to re-exec: {}", std::strerror(err)));
}

}  // namespace mux_server
