#include "pty/native/exec-arguments.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace pty {

std::vector<char*> exec_pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

std::optional<FileDescriptor> open_pidfd(pid_t pid) {
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd < 0) return std::nullopt;
  return FileDescriptor::adopt(static_cast<int>(fd));
}

}  // namespace pty
