#pragma once

// An input/output failure: a system error number with its text, a plain text,
// or another error value carried as the failure (its display text and its
// source then come from that value).

#include <string>

#include "vantile/error/chained-error.h"

namespace vantile {

class IoError final : public ChainedError {
 public:
  // The C library's text for `errnum`.
  static IoError from_errno(int errnum);
  // A failure described by `message`; `os_error` is 0 when no system error applies.
  static IoError with_message(std::string message, int os_error = 0);
  // A failure whose cause is another error value.
  static IoError wrapping(SharedError error);
  // Input ended where more was required.
  static IoError unexpected_eof(std::string message);

  int os_error() const { return os_error_; }
  bool is_unexpected_eof() const { return unexpected_eof_; }

  std::string display() const override;
  const ChainedError* source() const override;
  std::string debug() const override;

 private:
  IoError() = default;

  std::string message_;
  int os_error_ = 0;
  bool unexpected_eof_ = false;
  SharedError custom_;
};

}  // namespace vantile
