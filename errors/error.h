#pragma once

// The one failure type of the system: a message with a chain of context texts.
// Callers add context as the error travels outward, so the final text reads
// "while processing gui-startup event: while loading x: file not found".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace errors {

// What a caller may have to tell apart about the innermost failure. Most
// errors are `Other`; an input/output failure keeps its kind through every
// context added on the way out, so that a connection owner can tell a peer
// that hung up from one that sent garbage.
enum class ErrorKind : std::uint8_t {
  Other,
  UnexpectedEof,     // a stream ended where more bytes were needed
  WriteZero,         // a stream took no bytes of a non-empty write
  BrokenPipe,        // the reading side of a pipe or socket is gone
  TooManyOpenFiles,  // the process, or the system, has no file descriptor left
};

class Error {
 public:
  explicit Error(std::string message, ErrorKind kind = ErrorKind::Other) : kind_(kind) {
    chain_.push_back(std::move(message));
  }

  // Adds an outer context text; the newest context is printed first.
  Error& add_context(std::string context) & {
    chain_.push_back(std::move(context));
    return *this;
  }
  Error&& add_context(std::string context) && {
    chain_.push_back(std::move(context));
    return std::move(*this);
  }

  // The innermost message, without any context.
  const std::string& root_message() const { return chain_.front(); }
  // The kind of the innermost failure.
  ErrorKind kind() const { return kind_; }

  // Context texts from the outermost to the innermost, without the root message.
  std::vector<std::string> contexts() const {
    return {chain_.rbegin(), chain_.rend() - 1};
  }

  // The whole chain, outermost first, joined with ": ".
  std::string to_string() const;

  // The multi-line form shown to people in a window: the outermost text,
  // then "Caused by:" and each inner text on a line of its own, innermost
  // last. An error without context is its message alone.
  //   while connecting
  //
  //   Caused by:
  //       connection refused
  std::string report() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  std::vector<std::string> chain_;  // root message first, then contexts in order added
  ErrorKind kind_ = ErrorKind::Other;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(std::in_place, std::move(message));
}

template <class... Args>
std::unexpected<Error> failf(fmt::format_string<Args...> format, Args&&... args) {
  return fail(fmt::format(format, std::forward<Args>(args)...));
}

// The kind an operating-system error number stands for: EPIPE BrokenPipe,
// EMFILE and ENFILE TooManyOpenFiles, the rest Other.
ErrorKind kind_of_errno(int errnum);

// An error for a failed system call: "<what>: <strerror(errnum)>", of the
// kind of `errnum`.
Error system_error(std::string_view what, int errnum);

// Adds a context text to the error of `result`, if any.
template <class T>
Result<T> with_context(Result<T> result, std::string_view context) {
  if (!result) result.error().add_context(std::string(context));
  return result;
}

// Like with_context, but builds the text only on failure.
template <class T, class MakeText>
  requires std::invocable<MakeText>
Result<T> with_context(Result<T> result, MakeText&& make_text) {
  if (!result) result.error().add_context(std::string(make_text()));
  return result;
}

}  // namespace errors

template <>
struct fmt::formatter<errors::Error> : fmt::formatter<std::string_view> {
  auto format(const errors::Error& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.to_string(), ctx);
  }
};
