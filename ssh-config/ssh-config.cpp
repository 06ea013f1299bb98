#include "ssh-config/ssh-config.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh-config/host-pattern.h"
#include "ssh-config/log-targets.h"

namespace ssh_config {

namespace {

std::optional<std::filesystem::path> user_db_home() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || !*found->pw_dir) {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

// Nothing when the file cannot be opened or read (a directory, say).
std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string join_args(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& arg : args) {
    if (!out.empty()) out += ' ';
    out += arg;
  }
  return out;
}

}  // namespace

DefaultFileSources DefaultFileSources::from_process() {
  DefaultFileSources out;
  if (const char* home = ::getenv("HOME"); home && *home) {
    out.home = std::filesystem::path(home);
  } else {
    out.home = user_db_home();
  }
  if (const char* drive = ::getenv("SystemDrive")) out.system_drive = drive;
  return out;
}

std::vector<std::filesystem::path> default_config_files(const DefaultFileSources& sources) {
  std::vector<std::filesystem::path> out;
  if (sources.home) out.push_back(*sources.home / ".ssh" / "config");
  out.emplace_back("/etc/ssh/ssh_config");
  if (sources.system_drive) {
    out.push_back(std::filesystem::path(*sources.system_drive) / "ProgramData" / "ssh" /
                  "ssh_config");
  }
  return out;
}

void SshConfig::add_config_text(std::string_view text, const std::filesystem::path& path) {
  ConfigFile file;
  file.path = path;
  file.sections.emplace_back();  // Global
  std::size_t line_number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;

    auto parsed = parse_config_line(line);
    if (!parsed) {
      std::string problem = fmt::format("{}:{}: {}", path.string(), line_number, parsed.error());
      logging::warn(kSshConfigLogTarget, "{}", problem);
      problems_.push_back(std::move(problem));
      continue;
    }
    if (!*parsed) continue;
    ConfigLine& config_line = **parsed;
    if (config_line.keyword == "host" || config_line.keyword == "match") {
      Section section;
      section.kind = config_line.keyword == "host" ? Section::Kind::Host : Section::Kind::Match;
      section.criteria = std::move(config_line.args);
      file.sections.push_back(std::move(section));
    } else {
      file.sections.back().options.push_back(std::move(config_line));
    }
  }
  files_.push_back(std::move(file));
}

void SshConfig::add_config_file(const std::filesystem::path& path) {
  if (std::optional<std::string> text = read_whole_file(path)) add_config_text(*text, path);
}

void SshConfig::add_default_config_files(const DefaultFileSources& sources) {
  for (const std::filesystem::path& path : default_config_files(sources)) add_config_file(path);
}

std::vector<std::string> SshConfig::enumerate_hosts() const {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (const ConfigFile& file : files_) {
    for (const Section& section : file.sections) {
      if (section.kind != Section::Kind::Host) continue;
      for (const std::string& pattern : section.criteria) {
        if (is_literal_host(pattern) && seen.insert(pattern).second) out.push_back(pattern);
      }
    }
  }
  return out;
}

std::map<std::string, std::string> SshConfig::for_host(std::string_view host) const {
  std::map<std::string, std::string> out;
  for (const ConfigFile& file : files_) {
    for (const Section& section : file.sections) {
      bool applies = section.kind == Section::Kind::Global ||
                     (section.kind == Section::Kind::Host && host_matches(host, section.criteria));
      if (!applies) continue;
      for (const ConfigLine& line : section.options) {
        out.try_emplace(line.keyword, join_args(line.args));
      }
    }
  }
  return out;
}

}  // namespace ssh_config
