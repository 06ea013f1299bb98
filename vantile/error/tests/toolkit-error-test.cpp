/*
 * Builds ToolkitError values from plain texts, input/output failures, neighbouring libraries'
 * errors and general errors, then checks their kind, display text, source and debug rendering.
 * Chains are compared as whole lists through chain_texts or as one line through chain_to_string,
 * so a link that dropped or repeated a text would be noticed. Texts for system error numbers are
 * compared with strerror for the same number, because their wording differs between platforms.
 */
#include "vantile/error/toolkit-error.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vantile {
namespace {

using Texts = std::vector<std::string>;

// A neighbouring library's error that carries an input/output error inside.
class WrappedIoFailure final : public ChainedError {
 public:
  WrappedIoFailure(std::string text, IoError io) : text_(std::move(text)), io_(std::move(io)) {}
  std::string display() const override { return text_; }
  // Points into this object, so the failure must outlive any walk over the chain; the shared
  // pointer held by the error under test keeps it alive.
  const ChainedError* source() const override { return &io_; }
  std::string debug() const override { return "WrappedIoFailure"; }

 private:
  std::string text_;
  IoError io_;
};

TEST(ToolkitError, TextKindsShowTheirTextAndHaveNoSource) {
  struct Case {
    ToolkitError error;
    ToolkitErrorKind kind;
    const char* debug;
  };
  // These kinds hold a text and no inner value, so each chain is one link long. The Terminfo text
  // contains quotes, which shows that debug() escapes them while the outer quotes stay plain.
  const Case cases[] = {
      {ToolkitError::fmt("an error occurred when formatting an argument"), ToolkitErrorKind::Fmt,
       "Fmt(\"an error occurred when formatting an argument\")"},
      {ToolkitError::regex("unclosed group"), ToolkitErrorKind::Regex, "Regex(\"unclosed group\")"},
      {ToolkitError::from_utf8("invalid utf-8 sequence"), ToolkitErrorKind::FromUtf8,
       "FromUtf8(\"invalid utf-8 sequence\")"},
      {ToolkitError::utf8("invalid utf-8 sequence"), ToolkitErrorKind::Utf8,
       "Utf8(\"invalid utf-8 sequence\")"},
      {ToolkitError::parse_float("invalid float literal"), ToolkitErrorKind::ParseFloat,
       "ParseFloat(\"invalid float literal\")"},
      {ToolkitError::parse_int("invalid digit found in string"), ToolkitErrorKind::ParseInt,
       "ParseInt(\"invalid digit found in string\")"},
      {ToolkitError::float_is_nan("value is NaN"), ToolkitErrorKind::FloatIsNan,
       "FloatIsNan(\"value is NaN\")"},
      {ToolkitError(terminfo::TerminfoError{terminfo::TerminfoError::Kind::NotFound,
                                            "no terminfo entry for terminal \"x\""}),
       ToolkitErrorKind::Terminfo, "Terminfo(\"no terminfo entry for terminal \\\"x\\\"\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.kind(), c.kind);
    // The expected debug text is printed on failure to tell which row of the table went wrong.
    EXPECT_EQ(c.error.source(), nullptr) << c.debug;
    EXPECT_EQ(c.error.debug(), c.debug);
    EXPECT_EQ(chain_texts(c.error).size(), 1u);
  }
}

TEST(ToolkitError, ContextShowsOnlyItsTextAndChainsToTheWrappedError) {
  ToolkitError inner = ToolkitError::parse_int("invalid digit found in string");
  // Called on an lvalue, so the const& overload copies inner into the new error's source.
  ToolkitError error = inner.with_context("reading the row count");
  EXPECT_EQ(error.kind(), ToolkitErrorKind::Context);
  EXPECT_EQ(error.display(), "reading the row count");
  EXPECT_EQ(chain_texts(error), (Texts{"reading the row count", "invalid digit found in string"}));
  EXPECT_EQ(error.debug(),
            "Context { context: \"reading the row count\", source: ParseInt(\"invalid digit found in string\") }");
  // A second context goes in front of the first, and the innermost text stays last.
  EXPECT_EQ(chain_to_string(error.with_context("loading")),
            "loading: reading the row count: invalid digit found in string");
}

TEST(ToolkitError, AddContextLeavesSuccessAlone) {
  EXPECT_EQ(*add_context(ToolkitResult<int>(4), "unused"), 4);
  ToolkitResult<int> failed = std::unexpected(ToolkitError("boom"));
  auto result = add_context(std::move(failed), "outer");
  ASSERT_FALSE(result);
  // The text appears twice because a StringErr shows its own text and then gives the StringWrap,
  // which holds the same text, as its source. The chain is therefore context, StringErr,
  // StringWrap.
  EXPECT_EQ(chain_to_string(result.error()), "outer: boom: boom");
}

TEST(ToolkitError, TextsBecomeStringErrThroughAStringWrap) {
  ToolkitError recursive("recursive call to read_line!");
  EXPECT_EQ(recursive.kind(), ToolkitErrorKind::StringErr);
  EXPECT_EQ(recursive.display(), "recursive call to read_line!");
  // Unlike the other kinds built from a text, StringErr has a source: the StringWrap, where the
  // chain ends.
  ASSERT_NE(recursive.source(), nullptr);
  EXPECT_EQ(recursive.source()->display(), "recursive call to read_line!");
  EXPECT_EQ(recursive.source()->source(), nullptr);
  EXPECT_EQ(recursive.debug(), "StringErr(StringWrap(\"recursive call to read_line!\"))");

  // This form of initialisation compiles only while the std::string constructor stays implicit,
  // which callers returning a bare text as an error also need.
  ToolkitError inactive = std::string("editor is inactive during read line!?");
  EXPECT_EQ(inactive.kind(), ToolkitErrorKind::StringErr);
  EXPECT_EQ(inactive.display(), "editor is inactive during read line!?");

  StringWrap wrap("plain");
  EXPECT_EQ(wrap.debug(), "StringWrap(\"plain\")");
  EXPECT_EQ(StringWrap::description(), "description() is deprecated; use Display");
}

TEST(ToolkitError, IoErrorsShowTheirTextAndTheirOwnSource) {
  ToolkitError eof = IoError::with_message("End Of File");
  EXPECT_EQ(eof.kind(), ToolkitErrorKind::Io);
  EXPECT_EQ(eof.display(), "End Of File");
  EXPECT_EQ(eof.source(), nullptr);

  ToolkitError missing = IoError::from_errno(ENOENT);
  EXPECT_EQ(missing.display(), std::strerror(ENOENT));

  // An input/output error made from another error shows that error's text
  // and continues with that error's source.
  auto cause = std::make_shared<WrappedIoFailure>("poll failed", IoError::from_errno(EINTR));
  // Three objects are nested here, but the chain has two texts. The Io kind shows its IoError,
  // which in turn shows the cause, so "poll failed" comes once and the next link is the IoError
  // inside the cause.
  ToolkitError custom = IoError::wrapping(cause);
  EXPECT_EQ(custom.display(), "poll failed");
  EXPECT_EQ(chain_texts(custom), (Texts{"poll failed", std::strerror(EINTR)}));
}

TEST(ToolkitError, NeighbourErrorsGiveTheirInnerInputOutputErrorAsSource) {
  auto failure = std::make_shared<WrappedIoFailure>("failed to create a socketpair",
                                                    IoError::from_errno(EMFILE));
  // One failure is shared by three errors, which is possible because SharedError points to a const
  // value. The three kinds differ in name only and must show and chain alike.
  for (ToolkitError error : {ToolkitError::file_descriptor(failure), ToolkitError::image_cell(failure),
                             ToolkitError::blob_lease(failure)}) {
    EXPECT_EQ(error.display(), "failed to create a socketpair");
    ASSERT_NE(error.source(), nullptr);
    EXPECT_EQ(error.source()->display(), std::strerror(EMFILE));
  }
  EXPECT_EQ(ToolkitError::file_descriptor(failure).debug(), "FileDescriptor(WrappedIoFailure)");
}

TEST(ToolkitError, BlobLeaseErrorsGiveTheirInputOutputErrorAsSource) {
  ToolkitError io = blob_store::BlobError::io("reading /x: No such file or directory");
  EXPECT_EQ(io.kind(), ToolkitErrorKind::BlobLease);
  // Compared with the library's own rendering, so this test does not depend on how to_string()
  // words the failure; the source below must carry the bare text.
  EXPECT_EQ(io.display(), blob_store::BlobError::io("reading /x: No such file or directory").to_string());
  EXPECT_EQ(chain_texts(io).back(), "reading /x: No such file or directory");

  ToolkitError expired = blob_store::BlobError::lease_expired();
  EXPECT_EQ(expired.display(), blob_store::BlobError::lease_expired().to_string());
  // Only the Io kind of a blob error gets an input/output error as its source, so an expired lease
  // ends the chain.
  EXPECT_EQ(expired.source(), nullptr);
  EXPECT_EQ(expired.debug(), "BlobLease(" + blob_store::BlobError::lease_expired().debug_string() + ")");
}

TEST(ToolkitError, GeneralErrorsKeepTheirContextChain) {
  errors::Error general("file not found");
  // The context added last is the outermost text, so it is what display() gives, and the original
  // message becomes the source.
  general.add_context("while loading x");
  ToolkitError error = general;
  EXPECT_EQ(error.kind(), ToolkitErrorKind::Other);
  EXPECT_EQ(error.display(), "while loading x");
  EXPECT_EQ(chain_texts(error), (Texts{"while loading x", "file not found"}));
  // Goes there and back: the general error becomes links, gains one more context, and is flattened
  // into a general error again with the order of texts unchanged.
  EXPECT_EQ(error.with_context("rendering").to_error().to_string(),
            "rendering: while loading x: file not found");
}

TEST(ToolkitError, KindNamesFollowTheDeclarationOrder) {
  // Listed in the order of the enumerators, since the loop turns each index into a kind. A kind
  // inserted in the middle shifts all later names, and a kind added at the end also needs a larger
  // loop bound.
  const char* names[] = {"Fmt",      "Io",        "Regex",          "FromUtf8",      "Utf8",
                         "ParseFloat", "ParseInt", "FloatIsNan",    "StringErr",     "Other",
                         "Terminfo", "FileDescriptor", "ImageCellError", "BlobLease", "Context"};
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(toolkit_error_kind_name(static_cast<ToolkitErrorKind>(i)), names[i]);
  }
}

}  // namespace
}  // namespace vantile
