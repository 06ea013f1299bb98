#pragma once

// The one declarative definition of the command line of tondrel-tty, and
// reading a parse into `Opt`. The definition owns the records its options
// write into, so it can be built afresh at any time (shell completion builds
// a second one). The seven GUI subcommands are listed for help and
// completion, take their words unparsed, and are validated by the GUI
// program's own definition (gui-subcommands/), which also answers their
// --help.
//
//   auto definition = Definition::build_for(args);
//   auto opt = parse_command_line(*definition, args);    // args without argv[0]
//   if (!opt) { write(opt.error()); exit(opt.error().status); }

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/app/cli11-forward.h"
#include "cli/commands/cli-definition.h"
#include "cmdline/command.h"
#include "cli/commands/cli-records.h"
#include "cli/cwd/tmux-passthru.h"
#include "cli/tools/tool-subcommands.h"

namespace cli {

inline constexpr std::string_view kProgramName = "tondrel-tty";

struct GlobalOptions {
  bool skip_config = false;
  std::optional<std::string> config_file;  // byte for byte
  std::vector<std::pair<std::string, std::string>> config_overrides;
};

enum class CompletionShell { Bash, Elvish, Fish, PowerShell, Zsh, Fig };

struct SetCwdCommand {
  std::optional<std::string> cwd;
  std::optional<TmuxPassthru::Mode> tmux_passthru;
  std::optional<std::string> host;
};
struct ShellCompletion {
  CompletionShell shell = CompletionShell::Bash;
};
// One of the GUI program's subcommands: the process becomes that program.
struct GuiSubCommand {
  std::string name;
};

using SubCommand = std::variant<GuiSubCommand, CliCommand, SetCwdCommand, ShellCompletion>;

struct Opt {
  GlobalOptions global;
  // None: no subcommand word (the GUI's `start`), or a subcommand that none
  // of these records describes.
  std::optional<SubCommand> sub;
};

// A parse that ends the program: help or version (status 0, standard
// output) or a command-line error (status 2, standard error).
struct EarlyExit {
  int status = 2;
  std::string text;
  bool to_stdout = false;
};

class Definition {
 public:
  // The whole definition.
  static std::unique_ptr<Definition> build();
  // The definition that reads `args` as the whole one does: for a `cli`
  // line that asks for no help or version, only the global options and the
  // cli branch (with only the cli subcommand the line names, when it names
  // one), which a short cli run would otherwise spend a tenth of its time
  // building.
  static std::unique_ptr<Definition> build_for(const std::vector<std::string>& args);
  ~Definition();
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;

  CLI::App& app() { return *app_; }
  // Whether the parse chose the subcommand `name` of the program.
  bool got_subcommand(const std::string& name) const;
  // The subcommand word's definitions of the GUI subcommands.
  const std::vector<CLI::App*>& gui_subcommands() const { return gui_; }
  // imgcat, record and replay, which run in this process; null in a
  // definition of the cli branch alone.
  ToolSubcommands* tools() { return tools_.get(); }

 private:
  Definition();
  static std::unique_ptr<Definition> build_global();
  friend std::expected<Opt, EarlyExit> parse_command_line(Definition&,
                                                          const std::vector<std::string>&);
  // `only`: that cli subcommand alone.
  void add_cli(CLI::App& app, std::optional<std::string_view> only = {});
  void add_set_working_directory(CLI::App& app);
  void add_shell_completion(CLI::App& app);

  std::unique_ptr<CLI::App> app_;
  GlobalOptions global_;
  std::vector<CLI::App*> gui_;
  std::shared_ptr<ToolSubcommands> tools_;
  CLI::App* cli_ = nullptr;
  CliCommand cli_command_;
  std::vector<CliSubcommandEntry> cli_subcommands_;
  CLI::App* set_cwd_ = nullptr;
  SetCwdCommand set_cwd_command_;
  std::optional<std::string> tmux_passthru_word_;
  CLI::App* completion_ = nullptr;
  std::string shell_word_;
};

std::expected<Opt, EarlyExit> parse_command_line(Definition& definition,
                                                 const std::vector<std::string>& args);

// The GUI program's definition under our name, whose subcommands the
// definition lists.
cmdline::Command gui_definition();

}  // namespace cli
