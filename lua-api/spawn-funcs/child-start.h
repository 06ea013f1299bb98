#pragma once

// Starting a program for a script: the argument list as it is (element 1 the
// program, looked up on the program's PATH when it holds no slash), no shell,
// the program's own environment and working directory, every signal at its
// default action, and no descriptor beyond the three standard streams.
//
//   auto child = start_child({"git", "status"}, ChildInput::Null, ChildOutput::Pipes);
//   // child->stdout_pipe and child->stderr_pipe are the non-blocking read ends.
//
// Failures read as the operating system describes them, with the error
// number: "No such file or directory (os error 2)".

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace lua_api::spawn_funcs {

// "{description} (os error {errnum})".
errors::Error os_error(int errnum);

enum class ChildInput { Null, Inherit };
enum class ChildOutput { Inherit, Pipes };

struct StartedChild {
  pid_t pid = -1;
  // Absent on kernels without pid descriptors.
  std::optional<pty::FileDescriptor> pidfd;
  // The read ends, non-blocking, when the output goes to pipes.
  std::optional<pty::FileDescriptor> stdout_pipe;
  std::optional<pty::FileDescriptor> stderr_pipe;
};

// Returns once the program runs, or with the error of the step that failed
// (the lookup, a pipe, the start or the exec).
errors::Result<StartedChild> start_child(const std::vector<std::string>& argv, ChildInput input,
                                         ChildOutput output);

// The file exec runs for `program`: itself when it holds a slash, else the
// first executable regular file of that name in the directories of
// `search_path` (an empty entry is the working directory; no PATH means
// "/bin:/usr/bin"). Else ENOENT, or EACCES when a match was not executable.
std::expected<std::string, int> find_program(std::string_view program,
                                             std::optional<std::string_view> search_path);

}  // namespace lua_api::spawn_funcs
