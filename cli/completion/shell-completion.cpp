// Completion scripts from the command-line definition.

#include "cli/completion/shell-completion.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <functional>
#include <map>

#include "cli/commands/pane-walk.h"
#include "cli/completion/completion-specs.h"

namespace cli {
namespace {

const std::map<std::string, std::vector<std::string>>& fixed_values() {
  static const std::map<std::string, std::vector<std::string>> values{
      {"--tmux-passthru", {"disable", "enable", "detect"}},
      {"--shell", {"bash", "elvish", "fish", "power-shell", "zsh", "fig"}},
      {"--format", {"table", "json"}},
  };
  return values;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

CompletionNode from_cli11(const CLI::App& app) {
  CompletionNode node;
  node.name = app.get_name();
  node.about = first_line(app.get_description());
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional()) {
      if (option->get_name() == "DIRECTION") {
        node.positional_values = {"Up", "Down", "Left", "Right", "Next", "Prev"};
      }
      continue;
    }
    CompletionNode::Option out;
    for (const auto& name : option->get_lnames()) out.names.push_back("--" + name);
    for (const auto& name : option->get_snames()) out.names.push_back("-" + name);
    out.help = first_line(option->get_description());
    // A flag expects no value at all; its type size still says one.
    out.takes_value = option->get_items_expected_max() != 0;
    for (const auto& name : out.names) {
      if (auto found = fixed_values().find(name); found != fixed_values().end()) out.values = found->second;
    }
    node.options.push_back(std::move(out));
  }
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_group().empty()) continue;  // hidden
    node.subcommands.push_back(from_cli11(*sub));
  }
  return node;
}

void add_cmdline_options(CompletionNode& node, const cmdline::Command& command) {
  for (const cmdline::Arg& arg : command.args) {
    if (arg.hidden || arg.kind == cmdline::ArgKind::Positional) continue;
    CompletionNode::Option out;
    if (!arg.long_name.empty()) out.names.push_back("--" + arg.long_name);
    if (arg.short_name != 0) out.names.push_back(std::string("-") + arg.short_name);
    if (out.names.empty()) continue;
    out.help = first_line(arg.help);
    out.takes_value = arg.kind == cmdline::ArgKind::Option;
    node.options.push_back(std::move(out));
  }
  node.options.push_back({{"--help", "-h"}, "Print help", false, {}});
}

void visit(const CompletionNode& node, const std::string& path,
           const std::function<void(const CompletionNode&, const std::string&)>& f) {
  f(node, path);
  for (const auto& sub : node.subcommands) visit(sub, path + " " + sub.name, f);
}

std::string words_of(const CompletionNode& node) {
  std::vector<std::string> words;
  for (const auto& option : node.options) words.insert(words.end(), option.names.begin(), option.names.end());
  for (const auto& sub : node.subcommands) words.push_back(sub.name);
  for (const auto& value : node.positional_values) words.push_back(value);
  return fmt::format("{}", fmt::join(words, " "));
}

std::string single_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

// Bash and zsh share the walk: the words typed so far choose the command
// whose words are offered; after an option that takes a value, its values.
std::string shell_walk(const CompletionNode& root, std::string_view words_array, int first_index,
                       std::string_view current_index) {
  std::string cases;
  std::string offers;
  std::string values;
  visit(root, root.name, [&](const CompletionNode& node, const std::string& path) {
    for (const auto& sub : node.subcommands) {
      cases += fmt::format("      {}) cmdpath={} ;;\n", single_quoted(path + ":" + sub.name),
                           single_quoted(path + " " + sub.name));
    }
    offers += fmt::format("    {}) offers={} ;;\n", single_quoted(path), single_quoted(words_of(node)));
    for (const auto& option : node.options) {
      if (!option.takes_value) continue;
      for (const auto& name : option.names) {
        values += fmt::format("    {}) offers={}; valued=1 ;;\n", single_quoted(path + ":" + name),
                              single_quoted(fmt::format("{}", fmt::join(option.values, " "))));
      }
    }
  });
  std::string out;
  out += fmt::format("  local cmdpath={} i\n", single_quoted(root.name));
  out += fmt::format("  for ((i = {}; i < {}; i++)); do\n", first_index, current_index);
  out += fmt::format("    case \"$cmdpath:${{{}[i]}}\" in\n", words_array);
  out += cases;
  out += "    esac\n  done\n";
  out += "  local offers='' valued=0\n";
  out += fmt::format("  case \"$cmdpath:${{{}[{}-1]}}\" in\n", words_array, current_index);
  out += values;
  out += "  esac\n";
  out += "  if [ \"$valued\" = 0 ]; then\n    case \"$cmdpath\" in\n";
  out += offers;
  out += "    esac\n  fi\n";
  return out;
}

std::string bash_script(const CompletionNode& root) {
  std::string out = "# bash completion for tondrel-tty\n_tondrel_tty() {\n";
  out += "  local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n";
  out += shell_walk(root, "COMP_WORDS", 1, "COMP_CWORD");
  out += "  COMPREPLY=($(compgen -W \"$offers\" -- \"$cur\"))\n}\n";
  out += "complete -F _tondrel_tty -o bashdefault -o default tondrel-tty\n";
  return out;
}

std::string zsh_script(const CompletionNode& root) {
  std::string out = "#compdef tondrel-tty\n# zsh completion for tondrel-tty\n_tondrel_tty() {\n";
  out += shell_walk(root, "words", 2, "CURRENT");
  out += "  local -a candidates\n  candidates=(${=offers})\n";
  out += "  compadd -- $candidates\n}\n";
  out += "if [ \"$funcstack[1]\" = \"_tondrel_tty\" ]; then\n  _tondrel_tty \"$@\"\nelse\n"
         "  compdef _tondrel_tty tondrel-tty\nfi\n";
  return out;
}

std::string fish_script(const CompletionNode& root) {
  std::string out = "# fish completion for tondrel-tty\ncomplete -c tondrel-tty -f\n";
  // The condition for a command: its path's words seen, and none of its
  // own subcommands yet.
  std::function<void(const CompletionNode&, std::vector<std::string>)> emit =
      [&](const CompletionNode& node, std::vector<std::string> path) {
        std::string condition;
        if (path.empty()) {
          condition = "__fish_use_subcommand";
        } else {
          for (const auto& word : path) {
            if (!condition.empty()) condition += "; and ";
            condition += "__fish_seen_subcommand_from " + word;
          }
        }
        if (!node.subcommands.empty() && !path.empty()) {
          std::vector<std::string> names;
          for (const auto& sub : node.subcommands) names.push_back(sub.name);
          condition += fmt::format("; and not __fish_seen_subcommand_from {}", fmt::join(names, " "));
        }
        for (const auto& option : node.options) {
          std::string line = fmt::format("complete -c tondrel-tty -n {}", single_quoted(condition));
          for (const auto& name : option.names) {
            line += name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1);
          }
          if (option.takes_value) line += " -r";
          if (!option.values.empty()) {
            line += " -a " + single_quoted(fmt::format("{}", fmt::join(option.values, " ")));
          }
          if (!option.help.empty()) line += " -d " + single_quoted(option.help);
          out += line + "\n";
        }
        for (const auto& value : node.positional_values) {
          out += fmt::format("complete -c tondrel-tty -n {} -a {}\n", single_quoted(condition), value);
        }
        for (const auto& sub : node.subcommands) {
          out += fmt::format("complete -c tondrel-tty -n {} -a {} -d {}\n", single_quoted(condition),
                             sub.name, single_quoted(sub.about));
        }
        for (const auto& sub : node.subcommands) {
          auto deeper = path;
          deeper.push_back(sub.name);
          emit(sub, deeper);
        }
      };
  emit(root, {});
  return out;
}

}  // namespace

CompletionNode completion_tree(Definition& definition) {
  CompletionNode root = from_cli11(definition.app());
  root.name = std::string(kProgramName);
  const cmdline::Command gui = gui_definition();
  for (auto& node : root.subcommands) {
    for (const cmdline::Command& sub : gui.subcommands) {
      if (sub.name == node.name) add_cmdline_options(node, sub);
    }
  }
  return root;
}

errors::Result<std::string> completion_script(CompletionShell shell) {
  auto definition = Definition::build();
  const CompletionNode root = completion_tree(*definition);
  switch (shell) {
    case CompletionShell::Bash:
      return bash_script(root);
    case CompletionShell::Zsh:
      return zsh_script(root);
    case CompletionShell::Fish:
      return fish_script(root);
    case CompletionShell::Elvish:
      return elvish_script(root);
    case CompletionShell::PowerShell:
      return power_shell_script(root);
    case CompletionShell::Fig:
      return fig_spec(root);
  }
  return errors::fail("unknown shell");
}

errors::Result<void> run_shell_completion(const ShellCompletion& command) {
  auto script = completion_script(command.shell);
  if (!script) return std::unexpected(std::move(script.error()));
  return write_stdout(*script);
}

}  // namespace cli
