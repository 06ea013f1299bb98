#pragma once

// The SSH configuration model: ssh_config files read in order into sections
// (the options before the first `Host` line, then one section per `Host` or
// `Match` line), the literal host names the `Host` lines list, and the
// options that apply to one host.
//
//   ssh_config::SshConfig config;
//   config.add_default_config_files();       // ~/.ssh/config, /etc/ssh/ssh_config
//   for (const std::string& host : config.enumerate_hosts()) ...
//   auto options = config.for_host("build");  // {"hostname": "10.0.0.7", ...}
//
// `Include` pulls other files in where it stands (relative paths from the
// including file's directory, glob patterns allowed), at most 16 deep and
// never into a file that is still being read. Of the `Match` criteria, `all`,
// `host`, `originalhost`, `user` (the remote user as the earlier lines give
// it, else the local one), `localuser` and `exec` are read (`exec` runs
// nothing and holds); `canonical` and `final` sections belong to resolution
// passes this reader does not make and never apply; a section with any other
// criterion never applies. For most keywords the first value obtained is
// kept; IdentityFile and CertificateFile keep every value as one white-space
// list, and the forwards keep every value, one per line.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ssh-config/config-line.h"
#include "ssh-config/host-options.h"

namespace ssh_config {

struct Section {
  enum class Kind { Global, Host, Match };
  Kind kind = Kind::Global;
  // The arguments of the `Host` or `Match` line.
  std::vector<std::string> criteria;
  std::vector<ConfigLine> options;
};

struct ConfigFile {
  std::filesystem::path path;
  std::vector<Section> sections;
};

// What the default file list depends on, so that it can be given in tests.
struct DefaultFileSources {
  // The home directory; none: the user's file is left out.
  std::optional<std::filesystem::path> home;
  // The value of the environment variable "SystemDrive", when set.
  std::optional<std::string> system_drive;

  // $HOME, else the home directory of the user database entry; SystemDrive
  // from the environment.
  static DefaultFileSources from_process();
};

// The user's file, the system file, and on a system with a SystemDrive that
// drive's ProgramData/ssh/ssh_config, in this order.
std::vector<std::filesystem::path> default_config_files(const DefaultFileSources& sources);

// Lays one option line into `options` as ssh_config reads its lines, and
// OpenSSH its -o options: the first value obtained wins, except that the
// values of IdentityFile and CertificateFile make one white-space list and
// the forwards one line each; of ProxyCommand and ProxyJump, which exclude
// each other, the first one given wins. `keyword` in lower case; whether
// the value was taken.
bool add_option_value(std::map<std::string, std::string>& options, const std::string& keyword,
                      const std::string& value);

class SshConfig {
 public:
  // Reads a file's text; `path` names it in problems, and its directory is
  // where relative `Include` paths start.
  void add_config_text(std::string_view text, const std::filesystem::path& path);
  // A file that cannot be opened, or whose text is not UTF-8, is skipped
  // without a problem. Only regular files of at most 1 MiB are read, here
  // and through `Include`; any other is skipped with an error naming it.
  void add_config_file(const std::filesystem::path& path);
  void add_default_config_files(const DefaultFileSources& sources);
  void add_default_config_files() { add_default_config_files(DefaultFileSources::from_process()); }

  // Every file read so far, those reached through `Include` among them,
  // each once, in the order first read.
  const std::vector<std::filesystem::path>& loaded_config_files() const { return loaded_; }

  // The host names of `Host` lines and of `Match host` criteria in order of
  // first appearance, each once, leaving out negated patterns and patterns
  // with wildcards.
  std::vector<std::string> enumerate_hosts() const;

  // The options that apply to `host`: keyword (lower case) to its arguments
  // joined by one space, the first value in file order winning; then the
  // tokens and environment references expanded, and hostname, port, user,
  // userknownhostsfile, identityfile and identityagent given their defaults.
  std::map<std::string, std::string> for_host(std::string_view host) const;
  std::map<std::string, std::string> for_host(std::string_view host,
                                              const HostOptionSources& sources) const;

  const std::vector<ConfigFile>& files() const { return files_; }
  // Lines that could not be read, as "path:line: reason"; each is also
  // logged as a warning. Such a line is skipped.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void parse_into(std::string_view text, const std::filesystem::path& path, ConfigFile& file,
                  std::vector<std::filesystem::path>& reading);
  void include_files(const std::vector<std::string>& patterns, const std::filesystem::path& base,
                     ConfigFile& file, std::vector<std::filesystem::path>& reading);
  void note_loaded(const std::filesystem::path& path);

  std::vector<ConfigFile> files_;
  std::vector<std::filesystem::path> loaded_;
  std::vector<std::string> problems_;
};

}  // namespace ssh_config
