// Runs the line editor program on a pseudo-terminal, types into it and reads
// back the lines it reports.

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "test-support/child-process.h"

namespace vantile {
namespace {

using namespace std::chrono_literals;
using ::test_support::PtyChild;

std::string unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// The next result line the program reports, as "line:<text>", "cancelled" or "error:<text>".
std::optional<std::string> next_result(PtyChild& child) {
  if (!child.read_until("RESULT:")) return std::nullopt;
  auto rest = child.read_until("\n");
  if (!rest) return std::nullopt;
  std::string result = *rest;
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  if (result.starts_with("line:")) return "line:" + unhex(result.substr(5));
  return result;
}

TEST(LineEditorPtyTest, ReadsLinesWithHistorySearchAndCompletion) {
  ::test_support::PtyChildOptions options;
  options.argv = {VANTILE_LINE_EDITOR_PROGRAM};
  auto started = PtyChild::start(options);
  ASSERT_TRUE(started) << started.error().to_string();
  PtyChild& child = **started;
  ASSERT_TRUE(child.read_until("edit> ")) << "no prompt";

  struct Step {
    const char* what;
    std::string keys;
    std::string expected;
  };
  const Step steps[] = {
      {"plain line", "hello\r", "line:hello"},
      {"history recall", "\x1b[A\r", "line:hello"},
      {"older entries", "\x1b[A\x1b[A\r", "line:second command"},
      {"reverse search",
       "\x12"
       "first\r",
       "line:first command"},
      {"completion cycles", "git ch\t\t\r", "line:git cherry-pick"},
      {"cursor keys", "abc\x1b[D\x1b[DX\r", "line:aXbc"},
      {"line start and end", "world\x01hello \x05!\r", "line:hello world!"},
      {"word left with Alt",
       "one two\x1b"
       "bX\r",
       "line:one Xtwo"},
      {"kill to start", "junk\x15kept\r", "line:kept"},
      {"bracketed paste", "\x1b[200~pasted text\x1b[201~\r", "line:pasted text"},
      {"wide characters", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\x7f\xe6\x9c\xac\r",
       "line:\xc3\xa9t\xc3\xa9 \xe6\x9c\xac"},
      {"cancel", "oops\x03", "cancelled"},
  };
  for (const Step& step : steps) {
    child.write(step.keys);
    const auto result = next_result(child);
    ASSERT_TRUE(result.has_value()) << step.what << ": no result";
    EXPECT_EQ(*result, step.expected) << step.what;
    ASSERT_TRUE(child.read_until("edit> ")) << step.what << ": no prompt after it";
  }

  child.write("\x04");
  EXPECT_EQ(next_result(child), std::optional<std::string>("error:End Of File"));
  EXPECT_EQ(child.wait_exit(), std::optional<int>(0));
}

}  // namespace
}  // namespace vantile
