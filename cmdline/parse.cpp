// The parse: one level per command, the subcommand's words handed down.

#include "cmdline/parse.h"

#include <fmt/format.h>

#include <memory>

#include "cmdline/help.h"
#include "utf8/validate.h"

namespace cmdline {
namespace {

class LevelParser {
 public:
  LevelParser(CommandPath path, const std::vector<std::string>& args, std::size_t start)
      : path_(std::move(path)), command_(*path_.back()), args_(args), index_(start) {
    for (const auto& arg : command_.args) {
      matches_.define(arg.id);
      if (arg.kind == ArgKind::Positional) positionals_.push_back(&arg);
    }
  }

  ParseResult<Matches> run() {
    while (index_ < args_.size()) {
      const std::string& word = args_[index_++];
      ParseResult<bool> step = trailing_ ? take_positional(word) : take_word(word);
      if (!step) return std::unexpected(step.error());
      if (!*step) break;  // a subcommand took the rest
    }
    if (auto checked = check_rules(); !checked) return std::unexpected(checked.error());
    return std::move(matches_);
  }

 private:
  std::unexpected<ParseError> failure(ErrorKind kind, std::string message) const {
    return parse_failure(kind, std::move(message), usage_line(path_));
  }

  // Whether parsing goes on at this level.
  ParseResult<bool> take_word(const std::string& word) {
    if (!options_ended_) {
      if (word == "--") {
        options_ended_ = true;
        return true;
      }
      if (word.starts_with("--")) return take_long(word);
      if (word.size() > 1 && word[0] == '-') {
        if (const Command* aliased = aliased_subcommand(word)) return enter(*aliased);
        return take_short(word);
      }
      if (!command_.subcommands.empty()) {
        if (word == "help") return show_help_of_words();
        if (const Command* sub = command_.find_subcommand(word)) return enter(*sub);
        if (next_positional() == nullptr) {
          return failure(ErrorKind::InvalidSubcommand,
                         fmt::format("unrecognized subcommand '{}'", word));
        }
      }
    }
    return take_positional(word);
  }

  const Command* aliased_subcommand(const std::string& word) const {
    if (word.size() != 2) return nullptr;
    for (const auto& sub : command_.subcommands) {
      if (sub.short_alias != 0 && sub.short_alias == word[1]) return &sub;
    }
    return nullptr;
  }

  ParseResult<bool> enter(const Command& sub) {
    CommandPath path = path_;
    path.push_back(&sub);
    auto sub_matches = LevelParser(std::move(path), args_, index_).run();
    if (!sub_matches) return std::unexpected(sub_matches.error());
    matches_.set_subcommand(sub.name, std::make_shared<const Matches>(std::move(*sub_matches)));
    return false;
  }

  ParseResult<bool> show_help_of_words() {
    CommandPath path = path_;
    for (; index_ < args_.size(); ++index_) {
      const Command* sub = path.back()->find_subcommand(args_[index_]);
      if (sub == nullptr) {
        return failure(ErrorKind::InvalidSubcommand,
                       fmt::format("unrecognized subcommand '{}'", args_[index_]));
      }
      path.push_back(sub);
    }
    return parse_failure(ErrorKind::DisplayHelp, help_page(path, true));
  }

  ParseResult<bool> take_long(const std::string& word) {
    const std::string_view body = std::string_view(word).substr(2);
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string_view::npos) attached = std::string(body.substr(equals + 1));

    if (name == "help") return parse_failure(ErrorKind::DisplayHelp, help_page(path_, true));
    if (name == "version" && command_.version) return show_version();
    const Arg* arg = nullptr;
    for (const auto& candidate : command_.args) {
      if (candidate.kind != ArgKind::Positional && candidate.long_name == name) arg = &candidate;
    }
    if (arg == nullptr) {
      return failure(ErrorKind::UnknownArgument,
                     fmt::format("unexpected argument '--{}' found", name));
    }
    if (arg->kind == ArgKind::Flag) {
      if (attached) {
        return failure(ErrorKind::UnknownArgument,
                       fmt::format("unexpected value '{}' for '{}' found; no more were expected",
                                   *attached, arg->display_name()));
      }
      return record(*arg, {});
    }
    if (attached) return record(*arg, std::move(*attached));
    return take_separate_value(*arg);
  }

  ParseResult<bool> take_short(const std::string& word) {
    for (std::size_t at = 1; at < word.size(); ++at) {
      const char letter = word[at];
      if (letter == 'h') return parse_failure(ErrorKind::DisplayHelp, help_page(path_, false));
      if (letter == 'V' && command_.version) return show_version();
      const Arg* arg = nullptr;
      for (const auto& candidate : command_.args) {
        if (candidate.kind != ArgKind::Positional && candidate.short_name == letter) arg = &candidate;
      }
      if (arg == nullptr) {
        return failure(ErrorKind::UnknownArgument,
                       fmt::format("unexpected argument '-{}' found", letter));
      }
      if (arg->kind == ArgKind::Flag) {
        if (auto recorded = record(*arg, {}); !recorded) return recorded;
        continue;
      }
      std::string rest = word.substr(at + 1);
      if (rest.starts_with('=')) rest.erase(0, 1);
      if (!rest.empty()) return record(*arg, std::move(rest));
      return take_separate_value(*arg);
    }
    return true;
  }

  ParseResult<bool> take_separate_value(const Arg& arg) {
    if (index_ >= args_.size() || (args_[index_].size() > 1 && args_[index_][0] == '-')) {
      return failure(ErrorKind::NoValue, fmt::format("a value is required for '{}' but none was supplied",
                                                     arg.display_name()));
    }
    return record(arg, args_[index_++]);
  }

  const Arg* next_positional() const {
    return next_positional_ < positionals_.size() ? positionals_[next_positional_] : nullptr;
  }

  ParseResult<bool> take_positional(const std::string& word) {
    const Arg* arg = next_positional();
    if (arg == nullptr) {
      return failure(ErrorKind::UnknownArgument, fmt::format("unexpected argument '{}' found", word));
    }
    if (arg->multiple && arg->options_may_follow) {
      matches_.add(arg->id, word);
      return true;
    }
    if (arg->multiple) {
      trailing_ = true;
      options_ended_ = true;
      matches_.add(arg->id, word);
      return true;
    }
    ++next_positional_;
    return record(*arg, word);
  }

  ParseResult<bool> record(const Arg& arg, std::string value) {
    if (!arg.multiple && matches_.present(arg.id)) {
      return failure(ErrorKind::UsedTwice, fmt::format("the argument '{}' cannot be used multiple times",
                                                       arg.display_name()));
    }
    if (arg.kind != ArgKind::Flag) {
      if (arg.text && !utf8::is_valid(value)) {
        return failure(ErrorKind::InvalidUtf8, "invalid UTF-8 was detected in one or more arguments");
      }
      if (arg.check) {
        if (auto reason = arg.check(value)) {
          return failure(ErrorKind::InvalidValue, fmt::format("invalid value '{}' for '{}': {}", value,
                                                              arg.display_name(), *reason));
        }
      }
    }
    matches_.add(arg.id, std::move(value));
    return true;
  }

  ParseResult<bool> show_version() const {
    return parse_failure(ErrorKind::DisplayVersion,
                         fmt::format("{} {}\n", command_.name, *command_.version));
  }

  // A conflict named on either side holds both ways; the message names the
  // side that declares it first.
  ParseResult<void> check_rules() const {
    for (const auto& arg : command_.args) {
      if (!matches_.present(arg.id)) continue;
      for (const auto& other_id : arg.conflicts_with) {
        const Arg* other = command_.find_arg(other_id);
        if (other != nullptr && matches_.present(other_id)) {
          return failure(ErrorKind::ArgumentConflict,
                         fmt::format("the argument '{}' cannot be used with '{}'", arg.display_name(),
                                     other->display_name()));
        }
      }
    }
    std::vector<std::string> missing;
    for (const auto& arg : command_.args) {
      if (arg.required && !matches_.present(arg.id)) missing.push_back(arg.display_name());
    }
    for (const auto& arg : command_.args) {
      if (!matches_.present(arg.id)) continue;
      for (const auto& needed_id : arg.requires_ids) {
        const Arg* needed = command_.find_arg(needed_id);
        if (needed != nullptr && !matches_.present(needed_id)) missing.push_back(needed->display_name());
      }
    }
    if (!missing.empty()) {
      std::string message = "the following required arguments were not provided:";
      for (const auto& name : missing) message += fmt::format("\n  {}", name);
      return failure(ErrorKind::MissingRequiredArgument, std::move(message));
    }
    return {};
  }

  CommandPath path_;
  const Command& command_;
  const std::vector<std::string>& args_;
  std::size_t index_;
  Matches matches_;
  std::vector<const Arg*> positionals_;
  std::size_t next_positional_ = 0;
  bool options_ended_ = false;
  bool trailing_ = false;
};

}  // namespace

ParseResult<Matches> parse(const Command& command, const std::vector<std::string>& args) {
  return LevelParser({&command}, args, 0).run();
}

}  // namespace cmdline
