#include "errors/error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace errors {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return failf("`{}` is not a digit", c);
  return c - '0';
}

TEST(Error, ContextChainReadsOutermostFirst) {
  auto result = with_context(with_context(parse_digit('x'), "while reading the count"),
                             "while processing gui-startup event");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(),
            "while processing gui-startup event: while reading the count: `x` is not a digit");
  EXPECT_EQ(result.error().root_message(), "`x` is not a digit");
  EXPECT_EQ(result.error().contexts(),
            (std::vector<std::string>{"while processing gui-startup event",
                                      "while reading the count"}));
  EXPECT_EQ(fmt::format("{}", result.error()), result.error().to_string());
}

TEST(Error, SuccessPassesThroughWithoutBuildingContext) {
  bool built = false;
  auto result = with_context(parse_digit('7'), [&] {
    built = true;
    return std::string("unused");
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, 7);
  EXPECT_FALSE(built);
}

TEST(Error, ReportPutsEachCauseOnALineOfItsOwn) {
  Error alone("connection refused");
  EXPECT_EQ(alone.report(), "connection refused");

  Error chained("connection refused");
  chained.add_context("while connecting to host").add_context("Failed to attach");
  EXPECT_EQ(chained.report(),
            "Failed to attach\n"
            "\n"
            "Caused by:\n"
            "    while connecting to host\n"
            "    connection refused");
}

TEST(Error, SystemErrorNamesTheCall) {
  EXPECT_EQ(system_error("open /nowhere", ENOENT).to_string(),
            "open /nowhere: No such file or directory");
  EXPECT_EQ(system_error("open /nowhere", ENOENT).kind(), ErrorKind::Other);
  EXPECT_EQ(system_error("write", EPIPE).kind(), ErrorKind::BrokenPipe);
}

TEST(Error, ErrorNumbersGiveTheKindsCallersTellApart) {
  const std::pair<int, ErrorKind> cases[] = {{EPIPE, ErrorKind::BrokenPipe},
                                             {EMFILE, ErrorKind::TooManyOpenFiles},
                                             {ENFILE, ErrorKind::TooManyOpenFiles},
                                             {ENOENT, ErrorKind::Other},
                                             {0, ErrorKind::Other}};
  for (const auto& [number, kind] : cases) {
    SCOPED_TRACE(number);
    EXPECT_EQ(kind_of_errno(number), kind);
    EXPECT_EQ(system_error("open", number).kind(), kind);
  }
}

TEST(Error, TheInnermostKindSurvivesContexts) {
  Result<int> eof = std::unexpected(Error("EOF while reading", ErrorKind::UnexpectedEof));
  auto outer = with_context(with_context(std::move(eof), "reading a frame"), "in the session");
  EXPECT_EQ(outer.error().kind(), ErrorKind::UnexpectedEof);
  EXPECT_EQ(outer.error().to_string(), "in the session: reading a frame: EOF while reading");
  EXPECT_EQ(Error("plain").kind(), ErrorKind::Other);
}

}  // namespace
}  // namespace errors
