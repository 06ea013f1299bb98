// Quoting of dropped file paths, mode by mode.

#include "config/types/dropped-file-quoting.h"

namespace config {
namespace {

// Characters that mean nothing to a shell anywhere in a word. Everything else
// (including '!', '{', '~', '=', controls and non-ASCII bytes) is quoted, so
// that history, brace, tilde expansion and assignment never apply.
bool is_plain(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_@%+:,./-").find(c) != std::string_view::npos;
}

std::string posix_quoted(std::string_view path) {
  if (path.empty()) return "''";
  if (path.find('\0') != std::string_view::npos) return {};
  bool plain = true;
  for (char c : path) plain = plain && is_plain(c);
  if (plain) return std::string(path);
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string spaces_escaped(std::string_view path) {
  std::string escaped;
  for (char c : path) {
    if (c == ' ') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string in_double_quotes(std::string_view path) {
  return "\"" + std::string(path) + "\"";
}

}  // namespace

std::string quote_path(DroppedFileQuoting mode, std::string_view path) {
  switch (mode) {
    case DroppedFileQuoting::None:
      return std::string(path);
    case DroppedFileQuoting::SpacesOnly:
      return spaces_escaped(path);
    case DroppedFileQuoting::Posix:
      return posix_quoted(path);
    case DroppedFileQuoting::Windows:
      if (path.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(path);
      return in_double_quotes(path);
    case DroppedFileQuoting::WindowsAlwaysQuoted:
      return in_double_quotes(path);
  }
  return std::string(path);
}

}  // namespace config
