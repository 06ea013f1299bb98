/*
 * Splits the "identityfile" value into paths, swaps a leading "~/" for the home directory, and
 * tells whether a path exists.
 */
#include "ssh/backend/identity-files.h"

#include <sys/stat.h>

#include "ssh-config/ssh-config.h"
#include "ssh/backend/option-words.h"

namespace ssh {

std::vector<std::string> identity_files(const std::map<std::string, std::string>& config) {
  auto found = config.find("identityfile");
  if (found == config.end()) return {};
  std::vector<std::string> out = option_words(found->second);
  const auto home = ssh_config::DefaultFileSources::from_process().home;
  for (std::string& path : out) {
    // Without a known home the path stays as written, and so does a "~name/" form.
    if (home && path.starts_with("~/")) path = (*home / path.substr(2)).string();
  }
  return out;
}

bool path_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace ssh
