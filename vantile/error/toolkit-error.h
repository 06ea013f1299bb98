#pragma once

// The one failure value of the toolkit. It wraps the failures of the
// facilities the toolkit uses, carries plain texts for its own failures, and
// can put a context text in front of another error. It is a link of the
// system's error chains (see chained_error.h).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "blob-store/blob-error.h"
#include "errors/error.h"
#include "terminfo/error.h"
#include "vantile/error/chained-error.h"
#include "vantile/error/io-error.h"

namespace vantile {

// A text that is itself an error value.
class StringWrap final : public ChainedError {
 public:
  explicit StringWrap(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  // The legacy description, kept for callers of the old interface.
  static std::string_view description() { return "description() is deprecated; use Display"; }

  std::string display() const override { return text_; }
  const ChainedError* source() const override { return nullptr; }
  std::string debug() const override;

 private:
  std::string text_;
};

enum class ToolkitErrorKind : std::uint8_t {
  Fmt,
  Io,
  Regex,
  FromUtf8,
  Utf8,
  ParseFloat,
  ParseInt,
  FloatIsNan,
  StringErr,
  Other,
  Terminfo,
  FileDescriptor,
  ImageCellError,
  BlobLease,
  Context,
};

std::string_view toolkit_error_kind_name(ToolkitErrorKind kind);

class ToolkitError final : public ChainedError {
 public:
  // A text becomes StringErr through a StringWrap.
  ToolkitError(std::string text);  // NOLINT(google-explicit-constructor)
  ToolkitError(const char* text);  // NOLINT(google-explicit-constructor)
  ToolkitError(StringWrap wrap);   // NOLINT(google-explicit-constructor)
  ToolkitError(IoError error);     // NOLINT(google-explicit-constructor)
  // A general error value: its outermost text shows, the rest is its source.
  ToolkitError(const errors::Error& error);  // NOLINT(google-explicit-constructor)
  ToolkitError(terminfo::TerminfoError error);  // NOLINT(google-explicit-constructor)
  // A blob-lease failure; its input/output kind has the input/output error as source.
  ToolkitError(const blob_store::BlobError& error);  // NOLINT(google-explicit-constructor)

  // The kinds that carry only the failure's text.
  static ToolkitError fmt(std::string text);
  static ToolkitError regex(std::string text);
  static ToolkitError from_utf8(std::string text);
  static ToolkitError utf8(std::string text);
  static ToolkitError parse_float(std::string text);
  static ToolkitError parse_int(std::string text);
  static ToolkitError float_is_nan(std::string text);

  // The errors of neighbouring libraries, carried as chain links: the
  // display text is theirs and the source is their own source (the
  // input/output error inside them, where they hold one). Used for the
  // libraries whose error types are not chain links themselves.
  static ToolkitError file_descriptor(SharedError error);
  static ToolkitError image_cell(SharedError error);
  static ToolkitError blob_lease(SharedError error);

  // `context` in front of `source`.
  static ToolkitError context(std::string context, SharedError source);
  // This error as the source of a new context error.
  ToolkitError with_context(std::string context) const&;
  ToolkitError with_context(std::string context) &&;

  ToolkitErrorKind kind() const { return kind_; }
  // The input/output error of the Io kind; nullptr for the other kinds.
  const IoError* io_error() const;

  std::string display() const override;
  const ChainedError* source() const override;
  std::string debug() const override;

  // The whole chain as the system's general error (innermost text as the
  // message, every outer text as a context).
  errors::Error to_error() const;

 private:
  ToolkitError(ToolkitErrorKind kind, std::string text, SharedError inner)
      : kind_(kind), text_(std::move(text)), inner_(std::move(inner)) {}

  ToolkitErrorKind kind_;
  std::string text_;    // own text, or the context text
  SharedError inner_;   // the wrapped value, or the context's source
};

template <class T = void>
using ToolkitResult = std::expected<T, ToolkitError>;

// Adds a context text in front of the error of `result`, if any.
template <class T>
ToolkitResult<T> add_context(ToolkitResult<T> result, std::string_view context) {
  if (!result) return std::unexpected(std::move(result.error()).with_context(std::string(context)));
  return result;
}

}  // namespace vantile

template <>
struct fmt::formatter<vantile::ToolkitError> : fmt::formatter<std::string_view> {
  auto format(const vantile::ToolkitError& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.display(), ctx);
  }
};
