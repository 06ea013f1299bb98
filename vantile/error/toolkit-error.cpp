/*
 * Turns failures from several sources into one value made of a kind, a text and an optional inner
 * link, and answers chain walks from these three. The constructors and factories decide which
 * members are filled: some kinds hold just a text, some show an inner value as if it were their
 * own, and StringErr and Context have both a text and a source. Errors that are not chain links
 * themselves are first converted by SystemErrorLink and BlobErrorLink. to_error() goes the other
 * way and flattens a chain into a general error.
 */
#include "vantile/error/toolkit-error.h"

#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "logging/debug-quote.h"

namespace vantile {
namespace {

// One text of a general error's chain, linked to the texts inside it.
class SystemErrorLink final : public ChainedError {
 public:
  SystemErrorLink(std::string text, SharedError inner)
      : text_(std::move(text)), inner_(std::move(inner)) {}

  std::string display() const override { return text_; }
  // A borrowed pointer, null for the innermost text; inner_ keeps the target alive as long as this
  // link exists.
  const ChainedError* source() const override { return inner_.get(); }
  std::string debug() const override {
    if (!inner_) return fmt::format("Error({})", logging::quoted_for_debug(text_));
    return fmt::format("Error {{ context: {}, source: {} }}", logging::quoted_for_debug(text_),
                       inner_->debug());
  }

 private:
  std::string text_;
  SharedError inner_;
};

// A blob-lease failure as a chain link.
class BlobErrorLink final : public ChainedError {
 public:
  explicit BlobErrorLink(blob_store::BlobError error) : error_(std::move(error)) {
    // The IoError is made here and kept as a member because source() hands out a pointer, which
    // must stay valid after the call. For other kinds io_ stays empty and the chain ends.
    if (error_.kind() == blob_store::BlobError::Kind::Io) io_ = IoError::with_message(error_.io_text());
  }

  std::string display() const override { return error_.to_string(); }
  const ChainedError* source() const override { return io_ ? &*io_ : nullptr; }
  std::string debug() const override { return error_.debug_string(); }

 private:
  blob_store::BlobError error_;
  std::optional<IoError> io_;
};

// Builds the links from the inside out, because a link gets its inner link at construction and is
// not changed afterwards. With the message "file not found" and the context "while loading x", the
// first link holds the message, and the returned one holds the context and points to it.
SharedError links_of(const errors::Error& error) {
  SharedError link = std::make_shared<SystemErrorLink>(error.root_message(), nullptr);
  std::vector<std::string> contexts = error.contexts();  // outermost first
  // Contexts come outermost first, so they are taken in reverse to make the last link created the
  // outermost one. Without contexts the root link itself is returned.
  for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
    link = std::make_shared<SystemErrorLink>(*it, link);
  }
  return link;
}

// Tells the kinds that show inner_ in place of themselves from those that show text_. display()
// and source() must agree on this, or a chain would repeat or lose a text. A new kind that stands
// for its inner value has to be listed here, since the default treats it as a text kind.
bool wraps_a_value(ToolkitErrorKind kind) {
  switch (kind) {
    case ToolkitErrorKind::Io:
    case ToolkitErrorKind::Other:
    case ToolkitErrorKind::FileDescriptor:
    case ToolkitErrorKind::ImageCellError:
    case ToolkitErrorKind::BlobLease:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string StringWrap::debug() const {
  return fmt::format("StringWrap({})", logging::quoted_for_debug(text_));
}

std::string_view toolkit_error_kind_name(ToolkitErrorKind kind) {
  switch (kind) {
    case ToolkitErrorKind::Fmt: return "Fmt";
    case ToolkitErrorKind::Io: return "Io";
    case ToolkitErrorKind::Regex: return "Regex";
    case ToolkitErrorKind::FromUtf8: return "FromUtf8";
    case ToolkitErrorKind::Utf8: return "Utf8";
    case ToolkitErrorKind::ParseFloat: return "ParseFloat";
    case ToolkitErrorKind::ParseInt: return "ParseInt";
    case ToolkitErrorKind::FloatIsNan: return "FloatIsNan";
    case ToolkitErrorKind::StringErr: return "StringErr";
    case ToolkitErrorKind::Other: return "Other";
    case ToolkitErrorKind::Terminfo: return "Terminfo";
    case ToolkitErrorKind::FileDescriptor: return "FileDescriptor";
    case ToolkitErrorKind::ImageCellError: return "ImageCellError";
    case ToolkitErrorKind::BlobLease: return "BlobLease";
    case ToolkitErrorKind::Context: return "Context";
  }
  // Reached only when a number outside the enumerators was cast to the kind.
  return "?";
}

ToolkitError::ToolkitError(std::string text) : ToolkitError(StringWrap(std::move(text))) {}

ToolkitError::ToolkitError(const char* text) : ToolkitError(std::string(text)) {}

// Members are initialised in declaration order, so text_ copies the text before wrap is moved into
// inner_. Declaring inner_ ahead of text_ would make text_ read a moved-from string.
ToolkitError::ToolkitError(StringWrap wrap)
    : kind_(ToolkitErrorKind::StringErr), text_(wrap.text()),
      inner_(std::make_shared<StringWrap>(std::move(wrap))) {}

ToolkitError::ToolkitError(IoError error)
    : ToolkitError(ToolkitErrorKind::Io, {}, std::make_shared<IoError>(std::move(error))) {}

// Answers for the Io kind alone: an input/output error that sits inside another kind, such as
// BlobLease, is reached through source() instead.
const IoError* ToolkitError::io_error() const {
  return kind_ == ToolkitErrorKind::Io ? dynamic_cast<const IoError*>(inner_.get()) : nullptr;
}

// The text stays empty because this kind shows the outermost link from links_of().
ToolkitError::ToolkitError(const errors::Error& error)
    : ToolkitError(ToolkitErrorKind::Other, {}, links_of(error)) {}

ToolkitError::ToolkitError(terminfo::TerminfoError error)
    : ToolkitError(ToolkitErrorKind::Terminfo, std::move(error.message), nullptr) {}

ToolkitError::ToolkitError(const blob_store::BlobError& error)
    : ToolkitError(ToolkitErrorKind::BlobLease, {}, std::make_shared<BlobErrorLink>(error)) {}

ToolkitError ToolkitError::fmt(std::string text) {
  return {ToolkitErrorKind::Fmt, std::move(text), nullptr};
}
ToolkitError ToolkitError::regex(std::string text) {
  return {ToolkitErrorKind::Regex, std::move(text), nullptr};
}
ToolkitError ToolkitError::from_utf8(std::string text) {
  return {ToolkitErrorKind::FromUtf8, std::move(text), nullptr};
}
ToolkitError ToolkitError::utf8(std::string text) {
  return {ToolkitErrorKind::Utf8, std::move(text), nullptr};
}
ToolkitError ToolkitError::parse_float(std::string text) {
  return {ToolkitErrorKind::ParseFloat, std::move(text), nullptr};
}
ToolkitError ToolkitError::parse_int(std::string text) {
  return {ToolkitErrorKind::ParseInt, std::move(text), nullptr};
}
ToolkitError ToolkitError::float_is_nan(std::string text) {
  return {ToolkitErrorKind::FloatIsNan, std::move(text), nullptr};
}
ToolkitError ToolkitError::file_descriptor(SharedError error) {
  return {ToolkitErrorKind::FileDescriptor, {}, std::move(error)};
}
ToolkitError ToolkitError::image_cell(SharedError error) {
  return {ToolkitErrorKind::ImageCellError, {}, std::move(error)};
}
ToolkitError ToolkitError::blob_lease(SharedError error) {
  return {ToolkitErrorKind::BlobLease, {}, std::move(error)};
}

ToolkitError ToolkitError::context(std::string context, SharedError source) {
  return {ToolkitErrorKind::Context, std::move(context), std::move(source)};
}

// Copies this error into the new source, so the original stays usable. Its inner link is shared
// and not cloned, as copying a SharedError copies the pointer.
ToolkitError ToolkitError::with_context(std::string context) const& {
  return ToolkitError::context(std::move(context), std::make_shared<ToolkitError>(*this));
}

// Moves this error into the new source, which saves copying its text; the caller must not rely on
// the old value's contents afterwards.
ToolkitError ToolkitError::with_context(std::string context) && {
  return ToolkitError::context(std::move(context), std::make_shared<ToolkitError>(std::move(*this)));
}

std::string ToolkitError::display() const {
  // A wrapping kind can be built with a null pointer through the public factories, and then shows
  // an empty text.
  if (wraps_a_value(kind_)) return inner_ ? inner_->display() : std::string();
  return text_;
}

const ChainedError* ToolkitError::source() const {
  if (!inner_) return nullptr;
  // The inner value's text was already shown as this link's own, so the walk goes on with what
  // lies behind it.
  if (wraps_a_value(kind_)) return inner_->source();
  // StringErr: the StringWrap itself; Context: the wrapped error.
  return inner_.get();
}

std::string ToolkitError::debug() const {
  std::string_view name = toolkit_error_kind_name(kind_);
  if (kind_ == ToolkitErrorKind::Context) {
    return fmt::format("Context {{ context: {}, source: {} }}", logging::quoted_for_debug(text_),
                       inner_ ? inner_->debug() : std::string("None"));
  }
  // The inner rendering is nested inside the kind's name, so the text "plain" becomes
  // StringErr(StringWrap("plain")). Kinds without an inner value quote their own text instead.
  if (inner_) return fmt::format("{}({})", name, inner_->debug());
  return fmt::format("{}({})", name, logging::quoted_for_debug(text_));
}

errors::Error ToolkitError::to_error() const {
  std::vector<std::string> texts = chain_texts(*this);
  // chain_texts() starts with this error itself, so the list has at least one entry, and both
  // back() and the step past rbegin() below are valid.
  errors::Error error(texts.back());
  // Adds contexts from the inside out, as add_context() puts each new text in front. For
  // "rendering", "while loading x", "file not found", the last is the message, then "while loading
  // x" and "rendering" are added. Only texts survive; kinds do not.
  for (auto it = texts.rbegin() + 1; it != texts.rend(); ++it) error.add_context(*it);
  return error;
}

}  // namespace vantile
