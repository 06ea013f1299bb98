// What the cli subcommands say when a request cannot be done, against the
// real server: usage errors end with status 2 and name the argument, refused
// requests end with status 1 and the server's reason alone, and neither
// changes anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"

namespace cli::testing {
namespace {

class CliRefusalsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << server_.log(); }

  CliServer server_;
};

TEST_F(CliRefusalsTest, EachRefusalSaysWhatWasWrongAndChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"spawn", "--pane-id", "999", "--", "sleep", "4242"}, 1, "no such pane 999; terminating"},
      {{"zoom-pane", "--pane-id", "999"}, 1, "no such pane 999; terminating"},
      {{"kill-pane", "--pane-id", "999"}, 1, "no such pane 999; terminating"},
      {{"get-text", "--pane-id", "999"}, 1, "no such pane 999; terminating"},
      {{"split-pane", "--pane-id", "999"}, 1, "no such pane 999; terminating"},
      {{"activate-tab", "--pane-id", "999", "--tab-index", "0"},
       1,
       "no such pane 999; terminating"},
      {{"set-tab-title", "--pane-id", "999", "x"}, 1, "no such pane 999; terminating"},
      {{"activate-tab", "--tab-index", "5", "--pane-id", "0"}, 1, "tab index 5 is invalid"},
      {{"activate-tab", "--pane-id", "0"},
       2,
       "error: one of --tab-id, --tab-index or --tab-relative is required"},
      {{"rename-workspace", "--workspace", "default", ""}, 1, "a workspace name cannot be empty"},
      {{"split-pane", "--pane-id", "0", "--percent", "-5"},
       2,
       "error: --percent: invalid value '-5': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--percent", "0"},
       2,
       "error: --percent: invalid value '0': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--percent", "101"},
       2,
       "error: --percent: invalid value '101': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--cells", "0"},
       2,
       "error: --cells: invalid value '0': expected a whole number from 1 to "
       "18446744073709551615"},
      {{"kill-pane", "--pane-id", "x1"},
       2,
       "error: --pane-id: invalid value 'x1': expected a whole number from 0 to "
       "18446744073709551615"},
      {{"get-text", "--start-line", "1e3"},
       2,
       "error: --start-line: invalid value '1e3': expected a whole number from -2147483648 to "
       "2147483647"},
  };
  const std::string before = server_.cli({"list"}).out;
  for (const Case& c : cases) {
    auto out = server_.cli(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(out.exit_status, c.status) << shown << out.err;
    EXPECT_EQ(out.out, "") << shown;
    EXPECT_NE(out.err.find(c.message), std::string::npos) << shown << out.err;
    for (const char* noise : {"unexpected response", "Error: ", "invalid digit"}) {
      EXPECT_EQ(out.err.find(noise), std::string::npos) << shown << out.err;
    }
  }
  EXPECT_EQ(server_.cli({"list"}).out, before) << "a refused request changed the server";
}

// More text than one request may carry is refused before it is sent, in
// both forms, and the server goes on.
TEST_F(CliRefusalsTest, TextBeyondWhatARequestCarriesIsRefusedBeforeItIsSent) {
  for (const char* form : {"", "--no-paste"}) {
    SCOPED_TRACE(form);
    test_support::RunOptions options;
    options.argv = {
        "sh", "-c",
        "head -c 17000000 /dev/zero | tr '\\0' a | \"$0\" -n cli --prefer-mux send-text "
        "--pane-id 0 $1",
        TONDREL_TTY_PROGRAM, form};
    options.environment = server_.environment({});
    options.error = test_support::ErrorStream::Pipe;
    auto out = test_support::run_child(options);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_status, 1) << out->err;
    EXPECT_NE(out->err.find("the text is 17000000 bytes, more than the 16777184 one request to the "
                            "server may carry"),
              std::string::npos)
        << out->err;
  }
  EXPECT_EQ(server_.cli({"list"}).exit_status, 0) << server_.log();
}

}  // namespace
}  // namespace cli::testing
