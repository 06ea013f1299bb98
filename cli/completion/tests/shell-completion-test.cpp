// The completion scripts: each shell accepts its script, and bash and fish
// offer the words the definition has where they belong.

#include <gtest/gtest.h>

#include <fstream>

#include "cli/completion/shell-completion.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace cli {
namespace {

class ShellCompletionTest : public ::testing::Test {
 protected:
  std::string script_file(CompletionShell shell, const std::string& name) {
    auto script = completion_script(shell);
    EXPECT_TRUE(script.has_value());
    const auto path = dir_.path() / name;
    std::ofstream(path) << script.value_or("");
    return path.string();
  }

  test_support::TempDir dir_;
};

TEST_F(ShellCompletionTest, EachShellAcceptsItsScript) {
  struct Case {
    CompletionShell shell;
    std::vector<std::string> check;
  };
  const std::vector<Case> cases{{CompletionShell::Bash, {"bash", "-n"}},
                                {CompletionShell::Zsh, {"zsh", "-n"}},
                                {CompletionShell::Fish, {"fish", "--no-execute"}}};
  for (const auto& c : cases) {
    auto argv = c.check;
    argv.push_back(script_file(c.shell, "script"));
    test_support::RunOptions options;
    options.argv = argv;
    options.error = test_support::ErrorStream::Pipe;
    auto out = test_support::run_child(options);
    ASSERT_TRUE(out.has_value()) << argv[0] << " did not run";
    EXPECT_EQ(out->exit_status, 0) << argv[0] << ": " << out->err;
  }
}

// No PowerShell on the machines: its script is checked for the shape of
// its completer only.
TEST_F(ShellCompletionTest, FigSpecIsAModuleWithTheCommandTreeAndPowerShellRegistersACompleter) {
  const std::string spec = script_file(CompletionShell::Fig, "tondrel-tty.mjs");
  if (test_support::program_available("node")) {
    const std::string program =
        "import('" + spec + "').then(({default: s}) => {"
        " const cli = s.subcommands.find(c => c.name === 'cli');"
        " const list = cli.subcommands.find(c => c.name === 'list');"
        " const format = list.options.find(o => o.name.includes('--format'));"
        " const mux = cli.options.find(o => o.name.includes('--prefer-mux'));"
        " console.log(s.name, cli.subcommands.some(c => c.name === 'list-clients'),"
        " format.args.suggestions.join(','), mux.args === undefined); })";
    auto out = test_support::run_child({"node", "-e", program});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->out, "tondrel-tty true table,json true\n");
  }
  auto power_shell = completion_script(CompletionShell::PowerShell);
  ASSERT_TRUE(power_shell);
  EXPECT_TRUE(power_shell->find("Register-ArgumentCompleter -Native -CommandName 'tondrel-tty'") !=
              std::string::npos);
  EXPECT_NE(power_shell->find("'tondrel-tty cli:list-clients' = 'tondrel-tty cli list-clients'"),
            std::string::npos);
  EXPECT_NE(power_shell->find("'tondrel-tty cli list:--format' = @('table', 'json')"), std::string::npos);
}

TEST_F(ShellCompletionTest, BashOffersTheWordsOfTheCommandTyped) {
  const std::string script = script_file(CompletionShell::Bash, "tondrel-tty.bash");
  auto complete = [&](const std::string& words) {
    const std::string program = "source " + script + "; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _tondrel_tty; "
                                "printf '%s\\n' \"${COMPREPLY[@]}\"";
    auto out = test_support::run_child({"bash", "-c", program});
    return out ? out->out : "";
  };
  EXPECT_EQ(complete("tondrel-tty cli spl"), "split-pane\n");
  EXPECT_EQ(complete("tondrel-tty cli list --format ''"), "table\njson\n");
  EXPECT_EQ(complete("tondrel-tty set-working-directory --tmux-passthru d"), "disable\ndetect\n");
  EXPECT_EQ(complete("tondrel-tty start --cw"), "--cwd\n");
  EXPECT_EQ(complete("tondrel-tty cli get-pane-direction L"), "Left\n");
  EXPECT_EQ(complete("tondrel-tty --skip"), "--skip-config\n");
}

TEST_F(ShellCompletionTest, FishOffersTheWordsOfTheCommandTyped) {
  const std::string script = script_file(CompletionShell::Fish, "tondrel-tty.fish");
  auto complete = [&](const std::string& line) {
    auto out = test_support::run_child(
        {"fish", "--no-config", "-c", "source " + script + "; complete -C '" + line + "'"});
    return out ? out->out : "";
  };
  EXPECT_NE(complete("tondrel-tty cli spl").find("split-pane\tsplit the current pane."), std::string::npos);
  EXPECT_NE(complete("tondrel-tty shell-completion --shell ").find("power-shell"), std::string::npos);
}

}  // namespace
}  // namespace cli
