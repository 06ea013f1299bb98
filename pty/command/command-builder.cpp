#include "pty/command/command-builder.h"

#include <cstdio>
#include <cstdlib>

#include "logging/log.h"
#include "pty/command/shell.h"
#include "pty/log-targets.h"
#include "startup-env/environment.h"

namespace pty {
namespace {

// A caller broke the builder's contract: stop, as an out-of-range index would.
[[noreturn]] void misuse(const char* message) {
  logging::error(kCommandLogTarget, "{}", message);
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

}  // namespace

CommandBuilder::CommandBuilder() {
  // The program's own environment, read through the environment module so
  // that a configuration reload on another thread cannot race the walk.
  for (auto& [name, value] : startup_env::env_snapshot()) {
    envs_.insert_or_assign(name, EnvEntry{true, name, std::move(value)});
  }
  if (!envs_.contains("SHELL")) {
    envs_.emplace("SHELL", EnvEntry{true, "SHELL", user_database_shell(current_user_entry)});
  }
}

CommandBuilder CommandBuilder::create(std::string program) {
  CommandBuilder builder;
  builder.args_.push_back(std::move(program));
  return builder;
}

CommandBuilder CommandBuilder::from_argv(std::vector<std::string> argv) {
  CommandBuilder builder;
  builder.args_ = std::move(argv);
  return builder;
}

CommandBuilder CommandBuilder::new_default_prog() { return CommandBuilder(); }

void CommandBuilder::args(const std::vector<std::string>& more) {
  if (more.empty()) return;
  if (is_default_prog()) misuse("attempted to add args to a default_prog builder");
  args_.insert(args_.end(), more.begin(), more.end());
}

void CommandBuilder::replace_default_prog(const std::vector<std::string>& argv) {
  if (!is_default_prog()) {
    misuse("attempted to replace_default_prog on a non-default_prog builder");
  }
  args_.insert(args_.end(), argv.begin(), argv.end());
}

void CommandBuilder::env(std::string_view key, std::string_view value) {
  envs_.insert_or_assign(std::string(key), EnvEntry{false, std::string(key), std::string(value)});
}

void CommandBuilder::env_remove(std::string_view key) {
  if (auto it = envs_.find(key); it != envs_.end()) envs_.erase(it);
}

void CommandBuilder::env_clear() { envs_.clear(); }

std::optional<std::string> CommandBuilder::get_env(std::string_view key) const {
  if (auto it = envs_.find(key); it != envs_.end()) return it->second.value;
  return std::nullopt;
}

}  // namespace pty
