#pragma once

// The result of a parse: for each argument of the command, whether it was
// given and the values given in command-line order, and the chosen
// subcommand with its own matches. The typed getters fail with a
// missing-argument error for an id the definition does not have, so that a
// record read from a parse of another definition reports what it lacks.
//
//   auto config_file = matches.value("config_file");   // Result<optional<string>>
//   if (auto* sub = matches.subcommand()) ... sub->name, sub->matches ...

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/parse-error.h"

namespace cmdline {

class Matches;

struct SubcommandMatch {
  std::string name;
  std::shared_ptr<const Matches> matches;
};

class Matches {
 public:
  // Every id of the definition is known, given or not.
  void define(std::string id) { defined_.insert(std::move(id)); }
  void add(const std::string& id, std::string value) { values_[id].push_back(std::move(value)); }
  void set_subcommand(std::string name, std::shared_ptr<const Matches> matches) {
    subcommand_ = SubcommandMatch{std::move(name), std::move(matches)};
  }

  bool defines(std::string_view id) const { return defined_.contains(std::string(id)); }
  bool present(std::string_view id) const { return values_.contains(std::string(id)); }
  std::size_t occurrences(std::string_view id) const;

  ParseResult<bool> flag(std::string_view id) const;
  ParseResult<std::optional<std::string>> value(std::string_view id) const;
  ParseResult<std::vector<std::string>> list(std::string_view id) const;

  const SubcommandMatch* subcommand() const { return subcommand_ ? &*subcommand_ : nullptr; }

 private:
  ParseResult<void> known(std::string_view id) const;

  std::set<std::string, std::less<>> defined_;
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
  std::optional<SubcommandMatch> subcommand_;
};

}  // namespace cmdline
