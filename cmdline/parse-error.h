#pragma once

// Why a parse did not produce matches: a real error of the command line, or
// a request for help or version that ends the program successfully. The
// error carries the usage line of the command it happened in, so that the
// full text can be rendered.
//
//   auto matches = cmdline::parse(command, args);
//   if (!matches) { print(render(matches.error())); return matches.error().exit_status(); }

#include <expected>
#include <string>

namespace cmdline {

enum class ErrorKind {
  DisplayHelp,
  DisplayVersion,
  UnknownArgument,
  InvalidSubcommand,
  MissingSubcommand,
  MissingRequiredArgument,
  ArgumentConflict,
  InvalidValue,
  NoValue,
  UsedTwice,
  InvalidUtf8,
};

struct ParseError {
  ErrorKind kind = ErrorKind::UnknownArgument;
  // The message alone ("unexpected argument '--foo' found"), or for help and
  // version the whole page.
  std::string message;
  // "Usage: tondrel-tty-gui start [OPTIONS] [PROG]..."; empty for help and version.
  std::string usage;

  bool is_request() const {
    return kind == ErrorKind::DisplayHelp || kind == ErrorKind::DisplayVersion;
  }
  // 0 for help and version, 2 for an error of the command line.
  int exit_status() const { return is_request() ? 0 : 2; }
};

template <class T>
using ParseResult = std::expected<T, ParseError>;

inline std::unexpected<ParseError> parse_failure(ErrorKind kind, std::string message,
                                                 std::string usage = {}) {
  return std::unexpected<ParseError>(ParseError{kind, std::move(message), std::move(usage)});
}

// Help and version: the page. Errors:
//   error: <message>
//   <blank>
//   <usage>
//   <blank>
//   For more information, try '--help'.
std::string render(const ParseError& error);

}  // namespace cmdline
