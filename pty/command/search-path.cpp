/*
 * Turns a program name into the path to execute, or into an error that says why nothing fitted.
 * The shape of the name selects one of three resolvers, and each probes a candidate in the same
 * order: directory first, then execute permission, then mere existence. The file system is read
 * afresh on every call, and nothing is remembered between lookups.
 */
#include "pty/command/search-path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "utf8/validate.h"

namespace pty {
namespace {

namespace fs = std::filesystem;

// access(2) on `path`; a path with a zero byte cannot name a file.
int access_errno(const std::string& path, int mode) {
  if (path.find('\0') != std::string::npos) return EINVAL;
  return ::access(path.c_str(), mode) == 0 ? 0 : errno;
}

// A failed stat counts as no directory, so a missing path falls through to the access checks,
// which find the reason.
bool is_directory(const std::string& path) {
  struct stat st {};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

std::string shown(std::string_view path) { return utf8::replace_invalid(path); }

// An absolute `rest` replaces `base` under the rules of std::filesystem, so the PATH entry
// /usr/bin ignores the working directory while bin is placed below it.
std::string joined(std::string_view base, std::string_view rest) {
  return (fs::path(std::string(base)) / fs::path(std::string(rest))).string();
}

bool starts_relative_to_dir(std::string_view program) {
  const auto slash = program.find('/');
  // Without a slash the whole name is the first component, so ".." qualifies, but ".hidden" and
  // "bin/tool" do not.
  const std::string_view first = program.substr(0, slash);
  return first == "." || first == "..";
}

errors::Result<std::string> absolute_program(std::string_view program) {
  const std::string path(program);
  // Directories usually carry search permission, which X_OK accepts, so they must be ruled out
  // before the access check.
  if (is_directory(path)) {
    return errors::failf("Unable to spawn {} because it is a directory", shown(program));
  }
  const int not_executable = access_errno(path, X_OK);
  if (not_executable == 0) return path;
  // This second probe only picks the wording; the errno shown comes from the first.
  if (access_errno(path, F_OK) != 0) {
    return errors::failf("Unable to spawn {} because it doesn't exist on the filesystem ({})",
                         shown(program), std::strerror(not_executable));
  }
  return errors::failf("Unable to spawn {} because it is not executable ({})", shown(program),
                       std::strerror(not_executable));
}

errors::Result<std::string> program_in_dir(std::string_view program, std::string_view dir) {
  const std::string candidate = joined(dir, program);
  if (is_directory(candidate)) {
    return errors::failf("Unable to spawn {} because it is a directory", shown(candidate));
  }
  if (access_errno(candidate, X_OK) == 0) return candidate;
  if (access_errno(candidate, F_OK) == 0) {
    return errors::failf("Unable to spawn {} because it is not executable", shown(candidate));
  }
  return errors::failf("Unable to spawn {} because it does not exist", shown(candidate));
}

errors::Result<std::string> program_on_path(std::string_view program, std::string_view dir,
                                            std::optional<std::string_view> path) {
  std::vector<std::string> notes;
  if (path) {
    std::string_view rest = *path;
    while (true) {
      // For "/nope::" the entries are "/nope", "" and "", because the loop ends only after trying
      // the piece with no colon behind it. An empty PATH therefore still tries one entry, the
      // directory itself.
      const auto colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      const std::string candidate = joined(joined(dir, entry), program);
      if (is_directory(candidate)) {
        notes.push_back(fmt::format("{} exists but is a directory", shown(candidate)));
      } else if (access_errno(candidate, X_OK) == 0) {
        return candidate;
      } else if (access_errno(candidate, F_OK) == 0) {
        notes.push_back(fmt::format("{} exists but is not executable", shown(candidate)));
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    notes.push_back(fmt::format("No viable candidates found in PATH {:?}", *path));
  } else {
    notes.push_back("Unable to resolve the PATH");
  }
  return errors::failf("Unable to spawn {} because:\n{}", shown(program), fmt::join(notes, ".\n"));
}

}  // namespace

errors::Result<std::string> search_path(std::string_view program, std::string_view dir,
                                        std::optional<std::string_view> path) {
  if (program.starts_with('/')) return absolute_program(program);
  if (starts_relative_to_dir(program)) return program_in_dir(program, dir);
  return program_on_path(program, dir, path);
}

}  // namespace pty
