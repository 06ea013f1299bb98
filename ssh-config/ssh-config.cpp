#include "ssh-config/ssh-config.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glob.h>

#include <algorithm>
#include <cctype>
#include <expected>
#include <set>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh-config/host-pattern.h"
#include "ssh-config/log-targets.h"
#include "startup-env/environment.h"
#include "utf8/validate.h"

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

// Configurations are a few kilobytes; a file beyond this is not one.
constexpr std::size_t kMaxConfigFileBytes = 1024 * 1024;

struct ReadRefusal {
  // Opening failed: missing or unreadable, which is no news for a
  // configuration file that may or may not exist.
  bool unopened = false;
  std::string reason;
};

// The text of a small regular file. A device, a pipe or a huge file is
// refused before it is read, so that none can block or fill memory.
std::expected<std::string, ReadRefusal> read_config_file(const std::filesystem::path& path) {
  // Non-blocking, so that opening a pipe without a writer returns at once.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::unexpected(ReadRefusal{true, "it cannot be read"});
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(ReadRefusal{true, "it cannot be read"});
  if (S_ISDIR(info.st_mode)) return std::unexpected(ReadRefusal{true, "it cannot be read"});
  if (!S_ISREG(info.st_mode)) return std::unexpected(ReadRefusal{false, "not a regular file"});
  const std::string too_large = fmt::format("larger than {} MiB", kMaxConfigFileBytes >> 20);
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxConfigFileBytes) {
    return std::unexpected(ReadRefusal{false, too_large});
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(ReadRefusal{true, "it cannot be read"});
    if (n == 0) break;
    // It grew while being read.
    if (text.size() + static_cast<std::size_t>(n) > kMaxConfigFileBytes) {
      return std::unexpected(ReadRefusal{false, too_large});
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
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

// Keywords whose every value counts, in file order, and what joins them: the
// identity and certificate files as a white-space list of paths, the
// forwards one per line since each holds two words.
std::string_view value_separator(std::string_view keyword) {
  if (keyword == "identityfile" || keyword == "certificatefile") return " ";
  if (keyword == "localforward" || keyword == "remoteforward" || keyword == "dynamicforward") {
    return "\n";
  }
  return {};
}

// Bounds an Include chain; a file that includes itself is caught earlier.
constexpr std::size_t kMaxIncludeDepth = 16;

// The files an Include argument names, sorted as the shell would list them;
// a pattern that matches nothing names nothing.
std::vector<std::filesystem::path> expand_include(const std::string& pattern,
                                                  const std::filesystem::path& base) {
  std::filesystem::path path(pattern);
  if (pattern.starts_with("~/")) {
    if (auto home = DefaultFileSources::from_process().home) path = *home / pattern.substr(2);
  } else if (path.is_relative()) {
    path = base / path;
  }
  std::vector<std::filesystem::path> out;
  glob_t found{};
  if (::glob(path.c_str(), 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) out.emplace_back(found.gl_pathv[i]);
  }
  ::globfree(&found);
  return out;
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::vector<std::string> split_commas(std::string_view list) {
  std::vector<std::string> out;
  while (true) {
    std::size_t comma = list.find(',');
    if (!list.substr(0, comma).empty()) out.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

// One criterion of a `Match` line: a name, most followed by one argument.
struct Criterion {
  std::string name;  // lower case, without the "!"
  bool negated = false;
  std::optional<std::string> argument;  // none when the line ended early
};

std::vector<Criterion> read_criteria(const std::vector<std::string>& words) {
  std::vector<Criterion> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view name = words[i];
    Criterion criterion;
    criterion.negated = name.starts_with('!');
    if (criterion.negated) name.remove_prefix(1);
    criterion.name = lower_case(name);
    const bool takes_argument =
        criterion.name != "all" && criterion.name != "canonical" && criterion.name != "final";
    if (takes_argument && i + 1 < words.size()) criterion.argument = words[++i];
    out.push_back(std::move(criterion));
  }
  return out;
}

// Whether a `Match` line belongs to a later resolution pass (`canonical`,
// `final`); such sections are read but never applied.
bool is_later_pass(const std::vector<std::string>& words) {
  for (const Criterion& criterion : read_criteria(words)) {
    if (criterion.name == "canonical" || criterion.name == "final") return true;
  }
  return false;
}

// Criteria this reader cannot test make the section not apply. `user` is the
// remote user as the sections read so far give it.
bool match_applies(std::string_view host, std::string_view user,
                   const std::vector<std::string>& words, const HostOptionSources& sources) {
  for (const Criterion& criterion : read_criteria(words)) {
    const std::string& name = criterion.name;
    bool holds = false;
    if (name == "all") {
      holds = true;
    } else if (name == "canonical" || name == "final") {
      return false;
    } else if (!criterion.argument) {
      return false;
    } else if (name == "host" || name == "originalhost") {
      holds = host_matches(host, split_commas(*criterion.argument));
    } else if (name == "user") {
      holds = host_matches(user, split_commas(*criterion.argument));
    } else if (name == "localuser") {
      holds = host_matches(sources.local_user, split_commas(*criterion.argument));
    } else if (name == "exec") {
      // Running commands from the file is left to the client; keep the
      // section so that no protection it holds is lost.
      logging::warn(kHostOptionsLogTarget, "Match Exec is not implemented");
      holds = true;
    } else {
      return false;
    }
    if (holds == criterion.negated) return false;
  }
  return true;
}

}  // namespace

DefaultFileSources DefaultFileSources::from_process() {
  DefaultFileSources out;
  if (auto home = startup_env::env_get("HOME"); home && !home->empty()) {
    out.home = std::filesystem::path(*home);
  } else {
    out.home = user_db_home();
  }
  if (auto drive = startup_env::env_get("SystemDrive")) out.system_drive = std::move(*drive);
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
  std::vector<std::filesystem::path> reading{path};
  parse_into(text, path, file, reading);
  files_.push_back(std::move(file));
}

void SshConfig::note_loaded(const std::filesystem::path& path) {
  if (std::find(loaded_.begin(), loaded_.end(), path) == loaded_.end()) loaded_.push_back(path);
}

void SshConfig::include_files(const std::vector<std::string>& patterns,
                              const std::filesystem::path& base, ConfigFile& file,
                              std::vector<std::filesystem::path>& reading) {
  // Lines after the included text still belong to the section it stood in.
  const Section enclosing{file.sections.back().kind, file.sections.back().criteria, {}};
  for (const std::string& pattern : patterns) {
    for (const std::filesystem::path& path : expand_include(pattern, base)) {
      if (reading.size() >= kMaxIncludeDepth ||
          std::find(reading.begin(), reading.end(), path) != reading.end()) {
        logging::error(kSshConfigLogTarget, "Include nested too deeply: {}", path.string());
        continue;
      }
      auto text = read_config_file(path);
      if (!text || !utf8::is_valid(*text)) {
        logging::error(kSshConfigLogTarget, "error expanding `Include {}`: unable to open {}: {}", pattern,
                       path.string(), text ? "stream did not contain valid UTF-8" : text.error().reason);
        continue;
      }
      note_loaded(path);
      reading.push_back(path);
      parse_into(*text, path, file, reading);
      reading.pop_back();
      file.sections.push_back(enclosing);
    }
  }
}

void SshConfig::parse_into(std::string_view text, const std::filesystem::path& path,
                           ConfigFile& file, std::vector<std::filesystem::path>& reading) {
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
    } else if (config_line.keyword == "include") {
      include_files(config_line.args, path.parent_path(), file, reading);
    } else {
      file.sections.back().options.push_back(std::move(config_line));
    }
  }
}

void SshConfig::add_config_file(const std::filesystem::path& path) {
  auto text = read_config_file(path);
  if (!text && !text.error().unopened) {
    logging::error(kSshConfigLogTarget, "ignoring ssh configuration {}: {}", path.string(),
                   text.error().reason);
  }
  if (!text || !utf8::is_valid(*text)) return;
  note_loaded(path);
  add_config_text(*text, path);
}

void SshConfig::add_default_config_files(const DefaultFileSources& sources) {
  for (const std::filesystem::path& path : default_config_files(sources)) add_config_file(path);
}

std::vector<std::string> SshConfig::enumerate_hosts() const {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (const ConfigFile& file : files_) {
    for (const Section& section : file.sections) {
      auto add = [&](const std::string& pattern) {
        if (is_literal_host(pattern) && seen.insert(pattern).second) out.push_back(pattern);
      };
      if (section.kind == Section::Kind::Host) {
        for (const std::string& pattern : section.criteria) add(pattern);
      } else if (section.kind == Section::Kind::Match) {
        for (const Criterion& criterion : read_criteria(section.criteria)) {
          if (criterion.name != "host" || criterion.negated || !criterion.argument) continue;
          for (const std::string& pattern : split_commas(*criterion.argument)) add(pattern);
        }
      }
    }
  }
  return out;
}

bool add_option_value(std::map<std::string, std::string>& options, const std::string& keyword,
                      const std::string& value) {
  // The two roads to a host exclude each other.
  if ((keyword == "proxycommand" && options.contains("proxyjump")) ||
      (keyword == "proxyjump" && options.contains("proxycommand"))) {
    return false;
  }
  auto [at, inserted] = options.try_emplace(keyword, value);
  if (inserted) return true;
  const std::string_view separator = value_separator(keyword);
  if (separator.empty()) return false;
  at->second += separator;
  at->second += value;
  return true;
}

std::map<std::string, std::string> SshConfig::for_host(std::string_view host) const {
  return for_host(host, HostOptionSources::from_process());
}

std::map<std::string, std::string> SshConfig::for_host(std::string_view host,
                                                       const HostOptionSources& sources) const {
  std::map<std::string, std::string> out;
  bool later_passes = false;
  for (const ConfigFile& file : files_) {
    for (const Section& section : file.sections) {
      if (section.kind == Section::Kind::Match && is_later_pass(section.criteria)) {
        later_passes = true;
        continue;
      }
      auto user = out.find("user");
      const std::string_view user_so_far =
          user == out.end() ? std::string_view(sources.local_user) : std::string_view(user->second);
      bool applies =
          section.kind == Section::Kind::Global ||
          (section.kind == Section::Kind::Host && host_matches(host, section.criteria)) ||
          (section.kind == Section::Kind::Match &&
           match_applies(host, user_so_far, section.criteria, sources));
      if (!applies) continue;
      for (const ConfigLine& line : section.options) {
        add_option_value(out, line.keyword, join_args(line.args));
      }
    }
  }
  if (later_passes) {
    logging::debug(kHostOptionsLogTarget,
                   "ssh configuration uses options that require two-phase parsing, which isn't "
                   "supported");
  }
  resolve_host_options(host, out, sources);
  return out;
}

}  // namespace ssh_config
