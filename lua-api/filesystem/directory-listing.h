#pragma once

// Reading one directory entry at a time, each entry as the directory's path
// joined with the entry's name. Failures carry the system's text in the form
// "No such file or directory (os error 2)".
//
//   auto listing = DirectoryListing::open("/tmp/x");
//   while (auto path = listing->next()) { if (!*path) break; ... **path ... }

#include <dirent.h>

#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"

namespace lua_api::filesystem {

// "{strerror} (os error {errnum})".
errors::Error os_error(int errnum);

class DirectoryListing {
 public:
  static errors::Result<DirectoryListing> open(std::string path);

  // The next entry's path, never "." or ".."; nothing at the end. A path
  // that is not UTF-8 fails with "path entry {} is not representable as
  // utf8", the path shown with U+FFFD for each bad sequence.
  errors::Result<std::optional<std::string>> next();

 private:
  struct Closer {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  DirectoryListing(std::string path, DIR* dir) : path_(std::move(path)), dir_(dir) {}

  std::string path_;
  std::unique_ptr<DIR, Closer> dir_;
};

}  // namespace lua_api::filesystem
