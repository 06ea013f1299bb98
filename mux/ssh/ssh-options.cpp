// The process-wide source of the SSH domain's options.

#include "mux/ssh/ssh-options.h"

#include <memory>
#include <mutex>

namespace mux {
namespace {

std::mutex source_mutex;
std::shared_ptr<const std::function<SshOptions()>> source;

}  // namespace

SshOptions current_ssh_options() {
  std::shared_ptr<const std::function<SshOptions()>> current;
  {
    std::lock_guard lock(source_mutex);
    current = source;
  }
  return current ? (*current)() : SshOptions{};
}

void set_ssh_options_source(std::function<SshOptions()> next) {
  auto stored =
      next ? std::make_shared<const std::function<SshOptions()>>(std::move(next)) : nullptr;
  std::lock_guard lock(source_mutex);
  source = std::move(stored);
}

}  // namespace mux
