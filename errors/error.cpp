#include "errors/error.h"

#include <cerrno>
#include <cstring>

namespace errors {

std::string Error::to_string() const {
  std::string text;
  for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
    if (!text.empty()) text += ": ";
    text += *it;
  }
  return text;
}

std::string Error::report() const {
  std::string text = chain_.back();
  if (chain_.size() == 1) return text;
  text += "\n\nCaused by:";
  for (auto it = chain_.rbegin() + 1; it != chain_.rend(); ++it) {
    text += "\n    ";
    text += *it;
  }
  return text;
}

ErrorKind kind_of_errno(int errnum) {
  switch (errnum) {
    case EPIPE:
      return ErrorKind::BrokenPipe;
    case EMFILE:
    case ENFILE:
      return ErrorKind::TooManyOpenFiles;
    default:
      return ErrorKind::Other;
  }
}

Error system_error(std::string_view what, int errnum) {
  return Error(fmt::format("{}: {}", what, std::strerror(errnum)), kind_of_errno(errnum));
}

}  // namespace errors
