// Child start-up defaults and the GUI's resource limits.

#include "config/schema/child-defaults.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "config/frontend/version-info.h"
#include "pty/command/umask-saver.h"
#include "utf8/validate.h"
#include "startup-env/environment.h"

namespace config {
namespace {

constexpr std::string_view kProductVersion = "1.0.0-beta.1";

errors::Result<pty::CommandBuilder> builder_for(const std::vector<std::string>& argv) {
  if (argv.empty()) return errors::fail("no program given: the command list is empty");
  auto builder = pty::CommandBuilder::create(argv.front());
  builder.args({argv.begin() + 1, argv.end()});
  return builder;
}

std::optional<std::string> process_wslenv() {
  std::optional<std::string> value = startup_env::env_get("WSLENV");
  if (!value || !utf8::is_valid(*value)) return std::nullopt;
  return value;
}

errors::Result<void> raise_soft_limit(int resource, std::string_view resource_name,
                                      std::string_view option_name, std::uint64_t wanted) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) {
    return std::unexpected(errors::system_error(fmt::format("getrlimit {}", resource_name), errno));
  }
  if (limit.rlim_cur >= wanted) return {};
  const rlim_t current = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
  if (setrlimit(resource, &limit) != 0) {
    auto error = errors::system_error("setrlimit", errno);
    error.add_context(fmt::format("raise {} from {} to {} {}", resource_name,
                                  static_cast<std::uint64_t>(current), option_name, wanted));
    return std::unexpected(std::move(error));
  }
  return {};
}

}  // namespace

ChildProcessOptions child_process_options(const Config& config) {
  return {config.term, config.set_environment_variables, config.ulimit_nofile,
          config.ulimit_nproc};
}

errors::Result<pty::CommandBuilder> build_prog(
    const ChildProcessOptions& options, const std::optional<std::vector<std::string>>& prog,
    const std::optional<std::vector<std::string>>& default_prog,
    const std::optional<std::string>& default_cwd) {
  auto builder = prog           ? builder_for(*prog)
                 : default_prog ? builder_for(*default_prog)
                                : errors::Result<pty::CommandBuilder>(
                                      pty::CommandBuilder::new_default_prog());
  if (!builder) return builder;
  apply_cmd_defaults(options, *builder, std::nullopt, default_cwd);
  return builder;
}

void apply_cmd_defaults(const ChildProcessOptions& options, pty::CommandBuilder& builder,
                        const std::optional<std::vector<std::string>>& default_prog,
                        const std::optional<std::string>& default_cwd) {
  if (default_cwd && !builder.get_cwd()) builder.cwd(*default_cwd);
  if (default_prog && !default_prog->empty() && builder.is_default_prog()) {
    builder.replace_default_prog(*default_prog);
  }

  std::optional<std::string> wslenv = process_wslenv();

  // Set by an AppImage launcher for this program only; a shell that inherits
  // them confuses the programs it starts.
  for (std::string_view name : {"APPIMAGE", "APPDIR", "OWD"}) builder.env_remove(name);

  for (const auto& [name, value] : options.set_environment_variables) {
    if (name == "WSLENV") {
      wslenv = value;
    } else {
      builder.env(name, value);
    }
  }

  if (wslenv) {
    std::string combined = *wslenv;
    if (!combined.empty()) combined += ':';
    combined += kWslenvNames;
    builder.env("WSLENV", combined);
  } else if (running_under_wsl()) {
    builder.env("WSLENV", kWslenvNames);
  }

  builder.set_umask(pty::saved_umask());

  builder.env("TERM", options.term);
  builder.env("COLORTERM", kColorTerm);
  builder.env("TERM_PROGRAM", kTermProgram);
  builder.env("TERM_PROGRAM_VERSION", version_info());
  builder.env("TONDREL_TTY", kProductVersion);
}

errors::Result<void> update_ulimit(const ChildProcessOptions& options) {
  if (auto raised = raise_soft_limit(RLIMIT_NOFILE, "RLIMIT_NOFILE", "ulimit_nofile",
                                     options.ulimit_nofile);
      !raised) {
    return raised;
  }
  return raise_soft_limit(RLIMIT_NPROC, "RLIMIT_NPROC", "ulimit_nproc", options.ulimit_nproc);
}

}  // namespace config
