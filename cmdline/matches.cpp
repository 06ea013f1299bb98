// Reading matches, and rendering parse errors.

#include "cmdline/matches.h"

#include <fmt/format.h>

namespace cmdline {

std::size_t Matches::occurrences(std::string_view id) const {
  auto found = values_.find(id);
  return found == values_.end() ? 0 : found->second.size();
}

ParseResult<void> Matches::known(std::string_view id) const {
  if (defines(id)) return {};
  return parse_failure(ErrorKind::MissingRequiredArgument,
                       fmt::format("the following required argument was not provided: {}", id));
}

ParseResult<bool> Matches::flag(std::string_view id) const {
  if (auto ok = known(id); !ok) return std::unexpected(ok.error());
  return present(id);
}

ParseResult<std::optional<std::string>> Matches::value(std::string_view id) const {
  if (auto ok = known(id); !ok) return std::unexpected(ok.error());
  auto found = values_.find(id);
  if (found == values_.end() || found->second.empty()) return std::optional<std::string>{};
  return std::optional<std::string>(found->second.front());
}

ParseResult<std::vector<std::string>> Matches::list(std::string_view id) const {
  if (auto ok = known(id); !ok) return std::unexpected(ok.error());
  auto found = values_.find(id);
  if (found == values_.end()) return std::vector<std::string>{};
  return found->second;
}

std::string render(const ParseError& error) {
  if (error.is_request()) return error.message;
  std::string text = fmt::format("error: {}\n\n", error.message);
  if (!error.usage.empty()) text += fmt::format("{}\n\n", error.usage);
  text += "For more information, try '--help'.\n";
  return text;
}

}  // namespace cmdline
