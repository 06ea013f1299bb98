/*
 * Points descriptor 2 at a file in the object's temporary directory and restores it from a
 * duplicate kept in `saved_`, where -1 means nothing was redirected.
 */
#include "test-support/scoped-stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace test_support {

ScopedStderrFile::ScopedStderrFile() {
  const int file =
      ::open((dir_.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  // Close-on-exec keeps child processes from inheriting the duplicate.
  saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0) ::dup2(file, 2);
  ::close(file);
}

ScopedStderrFile::~ScopedStderrFile() {
  if (saved_ < 0) return;
  ::dup2(saved_, 2);
  ::close(saved_);
}

std::string ScopedStderrFile::text() const {
  std::ifstream in(dir_.path() / "stderr");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_support
