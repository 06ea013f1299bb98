// Turning a builder into the description of the process to start: home and
// working directory, program and argument zero, the complete environment.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "pty/command/command-builder.h"
#include "pty/command/search-path.h"
#include "utf8/validate.h"

namespace pty {
namespace {

errors::Result<std::string> home_dir(const CommandBuilder& builder, UserLookup users) {
  if (auto home = builder.get_env("HOME"); home && utf8::is_valid(*home)) return *home;
  const auto entry = users();
  if (!entry) return std::string("/");
  if (!utf8::is_valid(entry->home)) return errors::fail("failed to resolve home dir");
  return entry->home;
}

bool names_directory(const std::string& path) {
  struct stat st {};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

// "-bash" for /bin/bash: the leading dash asks the shell to act as a login shell.
std::string login_argv0(const std::string& shell) {
  const std::string name = std::filesystem::path(shell).filename().string();
  return "-" + (name.empty() ? shell : name);
}

// Everything handed to exec travels as C strings.
errors::Result<void> check_no_zero_bytes(const ProcessDescription& description) {
  auto check = [](std::string_view what, const std::string& text) -> errors::Result<void> {
    if (text.find('\0') == std::string::npos) return {};
    return errors::failf("{} {:?} contains a zero byte", what, text);
  };
  if (auto r = check("working directory", description.cwd); !r) return r;
  for (const auto& arg : description.argv) {
    if (auto r = check("argument", arg); !r) return r;
  }
  for (const auto& entry : description.env) {
    if (auto r = check("environment entry", entry); !r) return r;
  }
  return {};
}

}  // namespace

errors::Result<ProcessDescription> CommandBuilder::as_command(UserLookup users) const {
  auto home = home_dir(*this, users);
  if (!home) return std::unexpected(std::move(home.error()));

  ProcessDescription description;
  description.cwd = cwd_ && names_directory(*cwd_) ? *cwd_ : *home;
  const std::string shell = get_shell(users);

  if (is_default_prog()) {
    description.program = shell;
    description.argv = {login_argv0(shell)};
  } else {
    const auto path = get_env("PATH");
    auto program = search_path(args_.front(), description.cwd,
                               path ? std::optional<std::string_view>(*path) : std::nullopt);
    if (!program) return std::unexpected(std::move(program.error()));
    description.program = std::move(*program);
    description.argv = args_;
  }

  // SHELL first, then the entries in key order; an entry named SHELL replaces
  // the first value in place rather than giving the child the name twice.
  std::vector<std::pair<std::string, std::string>> env{{"SHELL", shell}};
  for (const auto& [key, entry] : envs_) {
    if (entry.preferred_key.empty() || entry.preferred_key.find('=') != std::string::npos) {
      return errors::failf("invalid environment variable name {:?}", entry.preferred_key);
    }
    auto same = std::find_if(env.begin(), env.end(),
                             [&](const auto& e) { return e.first == entry.preferred_key; });
    if (same != env.end()) {
      same->second = entry.value;
    } else {
      env.emplace_back(entry.preferred_key, entry.value);
    }
  }
  for (const auto& [name, value] : env) description.env.push_back(name + "=" + value);

  if (auto checked = check_no_zero_bytes(description); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return description;
}

}  // namespace pty
