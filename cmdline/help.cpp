// Usage lines and help pages.

#include "cmdline/help.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace cmdline {
namespace {

// One row of a section: the name column and its help text, which may be empty.
struct Entry {
  std::string left;
  std::string help;
};

std::string option_column(const Arg& arg) {
  std::string left;
  if (arg.short_name != 0 && !arg.long_name.empty()) {
    left = fmt::format("-{}, --{}", arg.short_name, arg.long_name);
  } else if (arg.short_name != 0) {
    left = fmt::format("-{}", arg.short_name);
  } else {
    // Four blanks take the place of "-x, ", so long names line up whether or not there is a short
    // one.
    left = fmt::format("    --{}", arg.long_name);
  }
  if (arg.kind == ArgKind::Option) left += fmt::format(" <{}>", arg.value_name);
  return left;
}

// Continuation lines of a help text start at the help column.
std::string indent_lines(const std::string& text, std::size_t column) {
  // Works in two passes: first each newline gets the indent, then lines made only of blanks are
  // emptied. With column 4, "a\n\nb" becomes "a\n\n    b".
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out.append(column, ' ');
  }
  // Blank lines keep no trailing blanks.
  std::string cleaned;
  std::size_t line_start = 0;
  // Equality is allowed so that an empty last line is visited too; substr accepts a start equal to
  // the size.
  while (line_start <= out.size()) {
    auto end = out.find('\n', line_start);
    std::string line = out.substr(line_start, end == std::string::npos ? std::string::npos : end - line_start);
    if (line.find_first_not_of(' ') == std::string::npos) line.clear();
    cleaned += line;
    if (end == std::string::npos) break;
    cleaned += '\n';
    line_start = end + 1;
  }
  return cleaned;
}

void section(std::string& page, std::string_view title, const std::vector<Entry>& entries,
             bool long_form) {
  if (entries.empty()) return;
  // Long entries end with a blank line of their own, so one is added only where it is missing.
  if (!page.ends_with("\n\n")) page += "\n";
  page += fmt::format("{}:\n", title);
  if (long_form) {
    for (const auto& entry : entries) {
      page += fmt::format("  {}\n", entry.left);
      if (!entry.help.empty()) page += fmt::format("          {}\n", indent_lines(entry.help, 10));
      page += "\n";
    }
    return;
  }
  // The widest left column sets the help column for the whole section: 2 blanks, the width and 2
  // more. With a widest entry of 10, help and its continuation lines start at column 14.
  std::size_t width = 0;
  for (const auto& entry : entries) width = std::max(width, entry.left.size());
  for (const auto& entry : entries) {
    if (entry.help.empty()) {
      page += fmt::format("  {}\n", entry.left);
    } else {
      page += fmt::format("  {:<{}}  {}\n", entry.left, width, indent_lines(entry.help, width + 4));
    }
  }
}

const std::string& chosen_help(const Arg& arg, bool long_form) {
  return long_form && !arg.long_help.empty() ? arg.long_help : arg.help;
}

}  // namespace

// The path runs from the program down to the command described, so it must hold at least one.
std::string usage_line(const CommandPath& path) {
  std::string line = "Usage:";
  for (const Command* command : path) line += " " + command->name;
  const Command& command = *path.back();
  bool has_options = false;
  for (const auto& arg : command.args) {
    if (arg.kind != ArgKind::Positional && !arg.hidden) has_options = true;
  }
  if (has_options) line += " [OPTIONS]";
  for (const auto& arg : command.args) {
    if (arg.kind != ArgKind::Positional) continue;
    // Tested before `required`, so a trailing list is shown in brackets even when it is mandatory.
    if (arg.multiple) {
      line += fmt::format(" [{}]...", arg.value_name);
    } else if (arg.required) {
      line += fmt::format(" <{}>", arg.value_name);
    } else {
      line += fmt::format(" [{}]", arg.value_name);
    }
  }
  if (!command.subcommands.empty()) line += " [COMMAND]";
  return line;
}

std::string help_page(const CommandPath& path, bool long_form) {
  const Command& command = *path.back();
  std::string page;
  const std::string& about = long_form && !command.long_about.empty() ? command.long_about : command.about;
  if (!about.empty()) page += about + "\n\n";
  page += usage_line(path) + "\n";

  // Decides whether the short page hints at --help: some visible argument must have a long text
  // that differs from its short one.
  bool any_long_help = false;
  for (const auto& arg : command.args) {
    if (!arg.hidden && !arg.long_help.empty() && arg.long_help != arg.help) any_long_help = true;
  }

  std::vector<Entry> commands;
  for (const auto& sub : command.subcommands) {
    if (!sub.hidden) commands.push_back({sub.name, sub.about});
  }
  // "help" is listed as soon as there is a subcommand, even if all of them are hidden.
  if (!command.subcommands.empty()) {
    commands.push_back({"help", "Print this message or the help of the given subcommand(s)"});
  }
  // Commands keep the compact layout on the long page too.
  section(page, "Commands", commands, false);

  std::vector<Entry> positionals;
  std::vector<Entry> options;
  for (const auto& arg : command.args) {
    if (arg.hidden) continue;
    if (arg.kind == ArgKind::Positional) {
      positionals.push_back({arg.display_name(), chosen_help(arg, long_form)});
    } else {
      options.push_back({option_column(arg), chosen_help(arg, long_form)});
    }
  }
  // Added after the command's own options, so the Options section is never empty.
  options.push_back({"-h, --help", long_form || !any_long_help
                                       ? "Print help"
                                       : "Print help (see more with '--help')"});
  if (command.version) options.push_back({"-V, --version", "Print version"});
  section(page, "Arguments", positionals, long_form);
  // The long layout leaves a blank line after its last entry; the loop below trims the page to a
  // single final newline.
  section(page, "Options", options, long_form);
  while (page.ends_with("\n\n")) page.pop_back();
  return page;
}

}  // namespace cmdline
