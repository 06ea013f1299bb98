// Replacing the process with the GUI program.

#include "cli/app/gui-handover.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "config/domains/unix-domain.h"
#include "logging/debug-quote.h"
#include "startup-env/environment.h"

namespace cli {
namespace {

// Marked close-on-exec rather than closed: a failed exec still has its log
// file to write the error to.
void close_inherited_descriptors_on_exec() {
  // The numbers are collected first and marked after closedir. The listing includes the
  // directory's own descriptor, which is closed by then, so its F_GETFD fails and it is skipped.
  std::vector<int> found;
  if (DIR* dir = ::opendir("/dev/fd")) {
    while (const dirent* entry = ::readdir(dir)) {
      int fd = 0;
      const char* name = entry->d_name;
      if (*name == 0) continue;
      bool digits = true;
      for (const char* c = name; *c != 0; ++c) {
        if (*c < '0' || *c > '9') digits = false;
        else fd = fd * 10 + (*c - '0');
      }
      // Leaves standard input, output and error open for the new program, and drops "." and "..".
      if (digits && fd >= 3) found.push_back(fd);
    }
    ::closedir(dir);
  }
  for (int fd : found) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) (void)::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace

errors::Result<std::filesystem::path> gui_program_beside(const std::filesystem::path& executable) {
  // A bare file name has no parent path, and the root directory is its own parent; neither has a
  // directory to look in.
  if (!executable.has_parent_path() || executable.parent_path() == executable) {
    return errors::fail("exe has no parent dir!?");
  }
  // Only the path is built here. A missing program shows up later, as the exec failure.
  return executable.parent_path() / kGuiProgram;
}

// Returns only on failure, because a successful exec replaces the process.
errors::Error exec_gui(const std::vector<std::string>& args) {
  auto executable = config::running_executable_path();
  if (!executable) return std::move(executable.error());
  auto program = gui_program_beside(*executable);
  if (!program) return std::move(program.error());

  // With APPIMAGE set, the descriptors keep their flags and can pass to the GUI program.
  if (!startup_env::env_get("APPIMAGE")) close_inherited_descriptors_on_exec();

  std::vector<std::string> words{program->string()};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers refer to the strings in `words`, which must not change before execv; the list has
  // to end with a null pointer.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execv(argv[0], argv.data());
  // Read straight after execv, before the formatting below can overwrite errno.
  const int code = errno;

  std::string command;
  for (const auto& word : words) {
    if (!command.empty()) command += ' ';
    command += logging::quoted_for_debug(word);
  }
  return errors::Error(fmt::format("failed to exec {}: Os {{ code: {}, message: \"{}\" }}", command,
                                   code, std::strerror(code)));
}

}  // namespace cli
