#pragma once

// The process environment, read and written only through this module.
//
// glibc's setenv/unsetenv are not safe while another thread calls getenv or
// walks `environ`, and configuration reloads write variables while other
// threads run. Every read, write and snapshot therefore takes one
// process-wide lock. Code in this repository never calls getenv, setenv or
// unsetenv directly.

#include <ctime>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace startup_env {

// The value of `name`, or nullopt when it is not set.
std::optional<std::string> env_get(std::string_view name);

// Sets `name` to `value`. A write that would not change the value is skipped.
// Returns whether the environment changed. Names that setenv rejects (empty,
// or containing '=') and values containing NUL are ignored and return false.
bool env_set(std::string_view name, std::string_view value);

// Sets `name` for this process and the libraries in it only: env_snapshot,
// from which the programs started here take their environment, leaves it
// out until env_set or env_unset is called for it. Same returns as env_set.
bool env_set_for_process(std::string_view name, std::string_view value);

// Removes `name`. Returns whether it was present.
bool env_unset(std::string_view name);

// Every variable as (name, value), in the order of the process environment.
// Entries without '=' are left out, and so are those set for the process only.
std::vector<std::pair<std::string, std::string>> env_snapshot();

// The environment of env_snapshot as execve and posix_spawn take it: the
// "NAME=VALUE" entries and the null-ended array that points into them.
class EnvBlock {
 public:
  EnvBlock();
  EnvBlock(EnvBlock&&) = default;
  EnvBlock(const EnvBlock&) = delete;
  EnvBlock& operator=(const EnvBlock&) = delete;
  char** data() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Holds the environment's read lock for its life, for calls into libraries
// that read the environment themselves (the constructors dlopen runs): no
// variable is written meanwhile. Never write the environment while holding it.
class EnvReadGuard {
 public:
  EnvReadGuard();
  ~EnvReadGuard();
  EnvReadGuard(const EnvReadGuard&) = delete;
  EnvReadGuard& operator=(const EnvReadGuard&) = delete;

 private:
  std::shared_lock<std::shared_mutex> lock_;
};

// localtime_r under the environment lock, with TZ read again first, so a
// zone set after the first conversion takes effect.
std::tm env_localtime(std::time_t time);

}  // namespace startup_env
