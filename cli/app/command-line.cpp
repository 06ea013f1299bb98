// The definition of the command line and reading a parse.

#include "cli/app/command-line.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>

#include "cli/app/cli11-values.h"
#include "cmdline/command.h"
#include "cmdline/help.h"
#include "cmdline/parse.h"
#include "config/frontend/version-info.h"
#include "gui-subcommands/config-options.h"
#include "gui-subcommands/name-value.h"
#include "gui-subcommands/subcommand.h"
#include "utf8/validate.h"

namespace cli {
namespace {

// The order must match CompletionShell, because parse_command_line casts the index of the matching
// word to that enum: "zsh" is at 4, which is CompletionShell::Zsh.
constexpr std::array<std::string_view, 6> kShellWords{"bash", "elvish", "fish", "power-shell", "zsh", "fig"};

// Runs the GUI's definition over the complete argument list, global options included, and keeps
// only the failure. Nothing returned means the words were accepted.
std::optional<EarlyExit> validate_gui_words(const std::vector<std::string>& args) {
  const cmdline::Command definition = gui_definition();
  auto matches = cmdline::parse(definition, args);
  if (!matches) {
    // is_request() ends up in `to_stdout`, so a page the user asked for goes to standard output
    // and an error doesn't.
    return EarlyExit{matches.error().exit_status(), cmdline::render(matches.error()),
                     matches.error().is_request()};
  }
  if (matches->subcommand() != nullptr) {
    // Words that parse can still fail when they are turned into a subcommand record, so this
    // second stage is checked too and is reported as an error.
    if (auto sub = gui_subcommands::SubCommand::from_matches(*matches); !sub) {
      return EarlyExit{sub.error().exit_status(), cmdline::render(sub.error()), false};
    }
  }
  return std::nullopt;
}

// The first word after the global options, if any.
std::optional<std::size_t> subcommand_word(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An option with its value attached by "=" is one word; the separate form below skips two. For
    // "--config-file x cli" the result is index 2.
    if (word == "-n" || word == "--skip-config" || word.starts_with("--config-file=") ||
        word.starts_with("--config=")) {
      continue;
    }
    if (word == "--config-file" || word == "--config") {
      ++i;
      continue;
    }
    // Options not listed above end the search too, so the result may be "-e" or "--help"; callers
    // compare the word before they rely on it.
    return i;
  }
  return std::nullopt;
}

// The first word after `cli` and its own options, if any.
std::optional<std::string_view> cli_word(const std::vector<std::string>& args, std::size_t from) {
  // `from` may equal args.size(), as for a bare `cli`; the loop is then skipped and the result is
  // empty.
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--no-auto-start" || word == "--prefer-mux" || word.starts_with("--class=")) {
      continue;
    }
    if (word == "--class") {
      ++i;
      continue;
    }
    return word;
  }
  return std::nullopt;
}

// The cli subcommand a line names after `cli` and its own options, when it
// is one of them; nothing when the words are anything else.
std::optional<std::string_view> cli_subcommand_name(const std::vector<std::string>& args,
                                                    std::size_t from) {
  auto word = cli_word(args, from);
  // The view points into `args`, which must outlive it.
  if (word && is_cli_subcommand_name(*word)) return word;
  return std::nullopt;
}

}  // namespace

// It validates the words of a GUI subcommand and writes their help pages.
cmdline::Command gui_definition() {
  cmdline::Command command{std::string(kProgramName)};
  command.version = std::string(config::program_version());
  gui_subcommands::add_config_options(command);
  gui_subcommands::add_gui_subcommands(command);
  return command;
}

// Here, where the parser's classes are whole.
Definition::Definition() = default;
Definition::~Definition() = default;

bool Definition::got_subcommand(const std::string& name) const { return app_->got_subcommand(name); }

std::unique_ptr<Definition> Definition::build() {
  std::unique_ptr<Definition> definition = build_global();
  CLI::App& app = *definition->app_;
  // The GUI's subcommands: listed here, their words checked by the GUI's
  // own definition.
  const cmdline::Command gui = gui_definition();
  // The parser gets just the name and description of these subcommands. It stops reading at the
  // name and keeps the following words as extras.
  for (const cmdline::Command& sub : gui.subcommands) {
    CLI::App* added = app.add_subcommand(sub.name, sub.about);
    added->prefix_command();
    added->allow_extras();
    // Called without a name, this removes the subcommand's own help flag, so the parser doesn't
    // answer --help here and the GUI's definition can.
    added->set_help_flag();
    // An empty group name keeps the subcommand out of the help listing, though it still parses.
    if (sub.hidden) added->group("");
    // The App objects belong to `app_`; the lists and pointers in Definition merely refer to them.
    definition->gui_.push_back(added);
  }

  definition->add_cli(app);
  definition->tools_ = add_tool_subcommands(app);
  definition->add_set_working_directory(app);
  definition->add_shell_completion(app);
  return definition;
}

// For "cli list" this builds the global options and the cli branch; for "start" or an empty line
// it builds everything.
std::unique_ptr<Definition> Definition::build_for(const std::vector<std::string>& args) {
  const auto at = subcommand_word(args);
  // `at` is tested first because an empty line, or one with global options alone, has no
  // subcommand word.
  const bool cli_line = at && args[*at] == "cli";
  // Help and version pages describe the whole program.
  const bool asks_for_page = std::any_of(args.begin(), args.end(), [](const std::string& word) {
    return word == "-h" || word == "--help" || word == "--help-all" || word == "-V" ||
           word == "--version";
  });
  // The page test looks at each word, even one that is an option's value. A false match merely
  // costs the time of the full build.
  if (!cli_line || asks_for_page) return build();
  std::unique_ptr<Definition> definition = build_global();
  // When the word after `cli` isn't a known subcommand, the name is empty and add_cli gets no
  // restriction.
  definition->add_cli(*definition->app_, cli_subcommand_name(args, *at + 1));
  return definition;
}

std::unique_ptr<Definition> Definition::build_global() {
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<Definition> definition(new Definition());
  definition->app_ = std::make_unique<CLI::App>(
      "Tondrel TTY: a GPU-accelerated terminal emulator with a built-in multiplexer",
      std::string(kProgramName));
  CLI::App& app = *definition->app_;
  app.set_version_flag("-V,--version",
                       fmt::format("{} {}", kProgramName, config::program_version()));
  // Zero is allowed, since a line without a subcommand is valid and leaves Opt::sub empty.
  app.require_subcommand(0, 1);

  // Options and callbacks write through this address, so the Definition has to stay where it was
  // allocated. Its deleted copy operations help keep that true.
  GlobalOptions* global = &definition->global_;
  auto* skip = app.add_flag("-n,--skip-config", global->skip_config, "Skip loading tondrel-tty.lua");
  auto* file = add_text(&app, "--config-file", global->config_file, "CONFIG_FILE",
                        "Specify the configuration file to use, overrides the normal "
                        "configuration file resolution",
                        false);
  // Giving both is a parse error, so a result never has a file together with skip_config.
  file->excludes(skip);
  // The callback receives the values of all --config options together, in order. Each option takes
  // exactly one value, so in "--config a=b cli" the word `cli` remains the subcommand.
  app.add_option_function<std::vector<std::string>>(
         "--config",
         [global](const std::vector<std::string>& values) {
           for (const auto& value : values) {
             if (!utf8::is_valid(value)) {
               throw CLI::ValidationError("--config", "invalid UTF-8 was detected in one or more arguments");
             }
             auto pair = gui_subcommands::parse_name_value_pair(value);
             if (!pair) throw CLI::ValidationError("--config", pair.error());
             // Pairs are appended and nothing here clears them, so a second parse of the same
             // Definition would add to the first one's.
             global->config_overrides.push_back(std::move(*pair));
           }
         },
         "Override specific configuration values")
      ->type_name("name=value")
      ->take_all()
      ->allow_extra_args(false)
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  return definition;
}

void Definition::add_cli(CLI::App& app, std::optional<std::string_view> only) {
  cli_ = app.add_subcommand("cli", "Interact with experimental mux server");
  // This makes a bare `cli` a parse error, which parse_command_line answers with the cli help
  // page.
  cli_->require_subcommand(1);
  cli_->add_flag("--no-auto-start", cli_command_.no_auto_start, "Don't automatically start the server");
  cli_->add_flag("--prefer-mux", cli_command_.prefer_mux,
                 "Prefer connecting to a background mux server. The default is to prefer "
                 "connecting to a running tondrel-tty-gui instance");
  add_text(cli_, "--class", cli_command_.class_name, "CLASS",
           "When connecting to a gui instance, if you started the gui with `--class SOMETHING`, "
           "you should also pass that same value here in order for the client to find the "
           "correct gui instance");
  // Each entry pairs a subcommand's App with a take() that yields its record once the parse is
  // done.
  cli_subcommands_ = add_cli_subcommands(*cli_, only);
}

void Definition::add_set_working_directory(CLI::App& app) {
  set_cwd_ = app.add_subcommand(
      "set-working-directory",
      "Advise the terminal of the current working directory by emitting an OSC 7 escape sequence");
  // A name without dashes is a positional. Positionals fill in the order they are added, so CWD
  // has to come before HOST below.
  add_text(set_cwd_, "CWD", set_cwd_command_.cwd, "CWD",
           "The directory to specify. If omitted, will use the current directory of the process "
           "itself",
           false);
  // Kept as a word in the Definition and turned into a mode after the parse, when one_of has
  // already limited it to three spellings.
  add_text(set_cwd_, "--tmux-passthru", tmux_passthru_word_, "TMUX_PASSTHRU",
           "How to manage passing the escape through to tmux")
      ->check(one_of({"disable", "enable", "detect"}));
  add_text(set_cwd_, "HOST", set_cwd_command_.host, "HOST",
           "The hostname to use in the constructed file:// URL. If omitted, the system hostname "
           "will be used",
           false);
}

void Definition::add_shell_completion(CLI::App& app) {
  completion_ = app.add_subcommand("shell-completion", "Generate shell completion information");
  // The accepted words come from kShellWords, so the lookup after the parse finds a match for
  // whatever passed the check.
  completion_->add_option("--shell", shell_word_, "Which shell to generate for")
      ->type_name("SHELL")
      ->required()
      ->check(one_of({kShellWords.begin(), kShellWords.end()}));
}

std::expected<Opt, EarlyExit> parse_command_line(Definition& definition,
                                                 const std::vector<std::string>& args) {
  // A GUI subcommand's words are the GUI's to read ("start -- prog args"
  // included), and "-e" in the place of the subcommand word is its
  // blocking-start: the GUI's definition checks them all.
  if (auto at = subcommand_word(args); at && args[*at] != "cli") {
    // opt.global keeps its defaults on this path, since the parser of `definition` never runs; the
    // result carries just the subcommand's name.
    const std::string& word = args[*at];
    const cmdline::Command gui = gui_definition();
    const cmdline::Command* sub = gui.find_subcommand(word);
    if (word == "-e" || sub != nullptr) {
      if (auto early = validate_gui_words(args)) return std::unexpected(*early);
      Opt opt;
      opt.sub = GuiSubCommand{word == "-e" ? std::string("blocking-start") : sub->name};
      return opt;
    }
  }

  CLI::App& app = definition.app();
  // The parser's vector overload takes the words from the back, so they have to be handed over
  // last word first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // The help and version exceptions derive from ParseError in this library, so their handlers
    // must stand before the general one or they would be reported as errors.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // help() passes on to the chosen subcommand, so "cli --help" gives the page of `cli`.
    return std::unexpected(EarlyExit{0, app.help(), true});
  } catch (const CLI::CallForAllHelp&) {
    return std::unexpected(EarlyExit{0, app.help("", CLI::AppFormatMode::All), true});
  } catch (const CLI::CallForVersion&) {
    return std::unexpected(
        EarlyExit{0, fmt::format("{} {}\n", kProgramName, config::program_version()), true});
  } catch (const CLI::ParseError& error) {
    // `cli` alone shows its help, as an error.
    if (auto at = subcommand_word(args); at && args[*at] == "cli" && *at + 1 == args.size()) {
      return std::unexpected(EarlyExit{2, definition.cli_->help(), false});
    }
    // A word that names no subcommand is not a missing one.
    if (auto at = subcommand_word(args); at && args[*at] == "cli") {
      auto word = cli_word(args, *at + 1);
      // A word starting with "-" is left to the parser's own message further down.
      if (word && !word->starts_with("-") && !is_cli_subcommand_name(*word)) {
        return std::unexpected(EarlyExit{
            2,
            fmt::format("error: unknown subcommand '{}'\n\nFor more information, try '{} cli "
                        "--help'.\n",
                        *word, kProgramName),
            false});
      }
    }
    // Follows the chosen subcommands down to the deepest one reached, so that the hint names the
    // help page closest to the mistake. If none was chosen, it stays at the program itself.
    CLI::App* failed = &app;
    for (CLI::App* sub = &app;;) {
      auto chosen = sub->get_subcommands();
      if (chosen.empty()) break;
      sub = chosen.front();
      failed = sub;
    }
    std::string path = std::string(kProgramName);
    for (CLI::App* at = failed; at != &app && at != nullptr; at = at->get_parent()) {
      // The climb goes from the innermost name outwards, and each name is inserted right after the
      // program name. For a subcommand x of cli the path grows from "tondrel-tty x" to
      // "tondrel-tty cli x".
      path.insert(std::string(kProgramName).size(), " " + at->get_name());
    }
    return std::unexpected(EarlyExit{
        2, fmt::format("error: {}\n\nFor more information, try '{} --help'.\n", error.what(), path),
        false});
  }

  Opt opt;
  // The records are copied out of the Definition, so the Opt doesn't depend on its lifetime.
  opt.global = definition.global_;
  auto chosen = app.get_subcommands();
  if (chosen.empty()) return opt;
  CLI::App* sub = chosen.front();
  if (std::find(definition.gui_.begin(), definition.gui_.end(), sub) != definition.gui_.end()) {
    if (auto early = validate_gui_words(args)) return std::unexpected(*early);
    opt.sub = GuiSubCommand{sub->get_name()};
  } else if (sub == definition.cli_) {
    CliCommand command = definition.cli_command_;
    for (const auto& entry : definition.cli_subcommands_) {
      // The branch requires one subcommand, so after a successful parse the parsed entry supplies
      // the record.
      if (entry.app->parsed()) command.sub = entry.take();
    }
    opt.sub = std::move(command);
  } else if (sub == definition.set_cwd_) {
    SetCwdCommand command = definition.set_cwd_command_;
    if (definition.tmux_passthru_word_) {
      // Left unset when the option wasn't given, which keeps "not specified" apart from an
      // explicit choice.
      command.tmux_passthru = TmuxPassthru::from_word(*definition.tmux_passthru_word_);
    }
    opt.sub = std::move(command);
  } else if (sub == definition.completion_) {
    ShellCompletion completion;
    for (std::size_t i = 0; i < kShellWords.size(); ++i) {
      if (definition.shell_word_ == kShellWords[i]) completion.shell = static_cast<CompletionShell>(i);
    }
    opt.sub = completion;
  }
  // A tool subcommand such as imgcat matches none of the branches above and arrives here with
  // `sub` empty; got_subcommand() tells it apart from a line without a subcommand.
  return opt;
}

}  // namespace cli
