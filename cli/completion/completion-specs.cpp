// Elvish, PowerShell and Fig completion from the command tree.

#include "cli/completion/completion-specs.h"

#include <fmt/format.h>

#include <functional>

namespace cli {
namespace {

// What a completer needs of each command, keyed by its path of names
// ("tondrel-tty cli split-pane").
struct Tables {
  // One flat record for each command, so a generated script can look things up by path and need
  // not walk a tree. The offers apply at any ordinary word, the valued lists right after an option
  // that takes a value.
  struct Command {
    std::string path;
    std::vector<std::string> offers;                          // options, subcommands, values
    std::vector<std::pair<std::string, std::string>> subcommands;  // name, path
    std::vector<std::pair<std::string, std::vector<std::string>>> valued;  // option, its values
  };
  std::vector<Command> commands;
};

// Flattens the tree depth first, a command before its subcommands. A root "tondrel-tty" with a
// subcommand "cli" gives the paths "tondrel-tty" and "tondrel-tty cli".
Tables tables_of(const CompletionNode& root) {
  Tables tables;
  // Held in a std::function so that the lambda can call itself by name.
  std::function<void(const CompletionNode&, const std::string&)> add = [&](const CompletionNode& node,
                                                                          const std::string& path) {
    Tables::Command command{path, {}, {}, {}};
    for (const auto& option : node.options) {
      command.offers.insert(command.offers.end(), option.names.begin(), option.names.end());
      if (!option.takes_value) continue;
      // Each spelling of the option gets its own entry, because the scripts look up the word as it
      // was typed. An option without known values is entered with an empty list: after it the
      // scripts then offer nothing, where a missing entry would make them offer the command's
      // options.
      for (const auto& name : option.names) command.valued.emplace_back(name, option.values);
    }
    for (const auto& sub : node.subcommands) {
      command.offers.push_back(sub.name);
      // This path must be built just as in the recursive call below, since it is the key under
      // which the scripts find the subcommand's own offers.
      command.subcommands.emplace_back(sub.name, path + " " + sub.name);
    }
    command.offers.insert(command.offers.end(), node.positional_values.begin(),
                          node.positional_values.end());
    tables.commands.push_back(std::move(command));
    for (const auto& sub : node.subcommands) add(sub, path + " " + sub.name);
  };
  add(root, root.name);
  return tables;
}

// Elvish and PowerShell both double a single quote inside single quotes.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "''";
    else out.push_back(c);
  }
  return out + "'";
}

std::string elvish_list(const std::vector<std::string>& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + quoted(words[i]);
  return out + "]";
}

// A double-quoted JavaScript literal: quotes and backslashes get a backslash before them, and a
// newline becomes the two characters \n, because such a literal cannot run over a line end.
std::string js_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

std::string elvish_script(const CompletionNode& root) {
  const Tables tables = tables_of(root);
  std::string subcommands, offers, valued;
  for (const auto& command : tables.commands) {
    offers += fmt::format("    &{}={}\n", quoted(command.path), elvish_list(command.offers));
    // Commands without subcommands get no entry, which the script tests with has-key. The check
    // also guarantees that the map below ends in a space.
    if (!command.subcommands.empty()) {
      std::string map = "[";
      for (const auto& [name, path] : command.subcommands) map += fmt::format("&{}={} ", quoted(name), quoted(path));
      // Each pair ends in a space, and the last one is overwritten by the closing bracket:
      // "[&'a'='p a' " becomes "[&'a'='p a']".
      map.back() = ']';
      subcommands += fmt::format("    &{}={}\n", quoted(command.path), map);
    }
    for (const auto& [option, values] : command.valued) {
      // Path and option are joined by a colon, so --x of command p is found under 'p:--x'. The
      // script text below builds the same key, and the two must change together.
      valued += fmt::format("    &{}={}\n", quoted(command.path + ":" + option), elvish_list(values));
    }
  }
  std::string out = "# elvish completion for tondrel-tty\n";
  out += "set edit:completion:arg-completer[tondrel-tty] = {|@words|\n";
  out += "  var subcommands = [\n" + subcommands + "  ]\n";
  out += "  var offers = [\n" + offers + "  ]\n";
  out += "  var valued = [\n" + valued + "  ]\n";
  out += fmt::format("  var path = {}\n", quoted(root.name));
  // The slice leaves out the last word, which is still being typed, and each earlier word that
  // names a subcommand moves the path one level down; others leave it alone. With more than two
  // words, the one before the last is an argument and not the program's name, so it may be an
  // option whose values replace the offers.
  out += "  for word $words[1..-1] {\n"
         "    if (and (has-key $subcommands $path) (has-key $subcommands[$path] $word)) {\n"
         "      set path = $subcommands[$path][$word]\n"
         "    }\n"
         "  }\n"
         "  if (> (count $words) 2) {\n"
         "    var key = $path':'$words[-2]\n"
         "    if (has-key $valued $key) {\n"
         "      all $valued[$key]\n"
         "      return\n"
         "    }\n"
         "  }\n"
         "  all $offers[$path]\n"
         "}\n";
  return out;
}

std::string power_shell_script(const CompletionNode& root) {
  const Tables tables = tables_of(root);
  // The @( ) form stays an array for one word and for none, where it gives @().
  auto list = [](const std::vector<std::string>& words) {
    std::string out = "@(";
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? ", " : "") + quoted(words[i]);
    return out + ")";
  };
  std::string subcommands, offers, valued;
  for (const auto& command : tables.commands) {
    offers += fmt::format("    {} = {}\n", quoted(command.path), list(command.offers));
    for (const auto& [name, path] : command.subcommands) {
      // Subcommands lie in one flat table here, 'p:name' to path, where the Elvish script has a
      // map inside a map.
      subcommands += fmt::format("    {} = {}\n", quoted(command.path + ":" + name), quoted(path));
    }
    for (const auto& [option, values] : command.valued) {
      valued += fmt::format("    {} = {}\n", quoted(command.path + ":" + option), list(values));
    }
  }
  std::string out = "# PowerShell completion for tondrel-tty\n";
  out += "Register-ArgumentCompleter -Native -CommandName 'tondrel-tty' -ScriptBlock {\n";
  out += "  param($wordToComplete, $commandAst, $cursorPosition)\n";
  out += "  $subcommands = @{\n" + subcommands + "  }\n";
  out += "  $offers = @{\n" + offers + "  }\n";
  out += "  $valued = @{\n" + valued + "  }\n";
  out += fmt::format("  $path = {}\n", quoted(root.name));
  // An empty $wordToComplete has no element in the command line, so $last is the count of finished
  // words either way. For "tondrel-tty cli " there are two words and $last is 2; for "tondrel-tty
  // cli sp" there are three and $last is again 2. The loop then walks the finished words, and
  // $words[$last - 1] is the one before the cursor. The script filters by prefix itself, as a
  // native completer has to.
  out += "  $words = @($commandAst.CommandElements | ForEach-Object { $_.ToString() })\n"
         "  $last = $words.Count\n"
         "  if ($wordToComplete -ne '') { $last = $words.Count - 1 }\n"
         "  for ($i = 1; $i -lt $last; $i++) {\n"
         "    $key = $path + ':' + $words[$i]\n"
         "    if ($subcommands.ContainsKey($key)) { $path = $subcommands[$key] }\n"
         "  }\n"
         "  $candidates = $offers[$path]\n"
         "  if ($last -ge 2) {\n"
         "    $key = $path + ':' + $words[$last - 1]\n"
         "    if ($valued.ContainsKey($key)) { $candidates = $valued[$key] }\n"
         "  }\n"
         "  $candidates | Where-Object { $_ -like \"$wordToComplete*\" } | ForEach-Object {\n"
         "    [System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_)\n"
         "  }\n"
         "}\n";
  return out;
}

// Writes the tree as nested objects, so unlike the two scripts it needs no tables or paths.
std::string fig_spec(const CompletionNode& root) {
  std::function<std::string(const CompletionNode&, const std::string&)> spec =
      [&](const CompletionNode& node, const std::string& indent) {
        const std::string in = indent + "  ";
        std::string out = "{\n" + in + "name: " + js_string(node.name) + ",\n";
        // Empty descriptions, options, arguments and subcommands are left out altogether, not
        // written as empty fields.
        if (!node.about.empty()) out += in + "description: " + js_string(node.about) + ",\n";
        if (!node.options.empty()) {
          out += in + "options: [\n";
          for (const auto& option : node.options) {
            out += in + "  { name: [";
            for (std::size_t i = 0; i < option.names.size(); ++i) out += (i ? ", " : "") + js_string(option.names[i]);
            out += "]";
            if (!option.help.empty()) out += ", description: " + js_string(option.help);
            // An option that takes a value gets args even when no values are known; only the
            // suggestions are then missing.
            if (option.takes_value) {
              out += ", args: { name: \"value\"";
              if (!option.values.empty()) {
                out += ", suggestions: [";
                for (std::size_t i = 0; i < option.values.size(); ++i) out += (i ? ", " : "") + js_string(option.values[i]);
                out += "]";
              }
              out += " }";
            }
            out += " },\n";
          }
          out += in + "],\n";
        }
        if (!node.positional_values.empty()) {
          out += in + "args: { name: \"value\", suggestions: [";
          for (std::size_t i = 0; i < node.positional_values.size(); ++i) {
            out += (i ? ", " : "") + js_string(node.positional_values[i]);
          }
          out += "] },\n";
        }
        if (!node.subcommands.empty()) {
          out += in + "subcommands: [\n";
          // The nested object starts on this line and closes at the indent passed here, so its
          // brace lines up with the entry. The comma after the last entry is valid in JavaScript.
          for (const auto& sub : node.subcommands) out += in + "  " + spec(sub, in + "  ") + ",\n";
          out += in + "],\n";
        }
        // No newline follows the brace: the caller adds a comma for a nested command, or the
        // semicolon for the root.
        return out + indent + "}";
      };
  return "// Fig completion spec for tondrel-tty\nconst completionSpec = " + spec(root, "") +
         ";\nexport default completionSpec;\n";
}

}  // namespace cli
