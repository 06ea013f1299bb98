#pragma once

// The key files an option map names ("identityfile"), in order, a leading
// "~/" as the home directory: a value given on the command line comes
// unexpanded, as the user typed it.

#include <map>
#include <string>
#include <vector>

namespace ssh {

std::vector<std::string> identity_files(const std::map<std::string, std::string>& config);

// Whether anything is at `path` (a key file, its ".pub" beside it).
bool path_exists(const std::string& path);

}  // namespace ssh
