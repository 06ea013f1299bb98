#include "ssh-config/config-line.h"

#include <fmt/format.h>

namespace ssh_config {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool takes_command_line(std::string_view keyword) {
  return keyword == "proxycommand" || keyword == "localcommand" || keyword == "remotecommand" ||
         keyword == "knownhostscommand";
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::expected<std::optional<ConfigLine>, std::string> parse_config_line(std::string_view line) {
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
  };
  skip_blanks();
  if (pos == line.size() || line[pos] == '#') return std::optional<ConfigLine>();

  ConfigLine out;
  while (pos < line.size() && !is_blank(line[pos]) && line[pos] != '=') {
    out.keyword.push_back(ascii_lower(line[pos++]));
  }
  skip_blanks();
  if (pos < line.size() && line[pos] == '=') {
    ++pos;
    skip_blanks();
  }
  if (out.keyword.empty()) return std::unexpected(std::string("missing keyword before \"=\""));

  if (takes_command_line(out.keyword)) {
    // A shell reads the command: its quotes, blanks and "#" are its own.
    std::string_view rest = line.substr(pos);
    while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
    if (rest.empty()) return std::unexpected(fmt::format("missing argument to {}", out.keyword));
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    out.args.emplace_back(rest);
    return std::optional<ConfigLine>(std::move(out));
  }

  while (pos < line.size()) {
    // A "#" that starts an argument ends the line, as in the reference client.
    if (line[pos] == '#') break;
    std::string arg;
    if (line[pos] == '"') {
      std::size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos) {
        return std::unexpected(std::string("unterminated quoted argument"));
      }
      arg.assign(line.substr(pos + 1, close - pos - 1));
      pos = close + 1;
      if (pos < line.size() && !is_blank(line[pos])) {
        return std::unexpected(std::string("text directly after a quoted argument"));
      }
    } else {
      while (pos < line.size() && !is_blank(line[pos])) {
        if (line[pos] == '"') return std::unexpected(std::string("quote inside an argument"));
        arg.push_back(line[pos++]);
      }
    }
    out.args.push_back(std::move(arg));
    skip_blanks();
  }
  if (out.args.empty()) return std::unexpected(fmt::format("missing argument to {}", out.keyword));
  return std::optional<ConfigLine>(std::move(out));
}

}  // namespace ssh_config
