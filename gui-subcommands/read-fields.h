#pragma once

// Reads the fields of a record from a parse in declared order and keeps the
// first failure, so that `from_matches` names the first field the parse
// lacks.

#include <optional>
#include <string>
#include <vector>

#include "cmdline/matches.h"
#include "config/types/gui-position.h"
#include "gui-subcommands/shared-args.h"

namespace gui_subcommands {

class FieldReader {
 public:
  explicit FieldReader(const cmdline::Matches& matches) : matches_(matches) {}

  void flag(std::string_view id, bool& out) { keep(matches_.flag(id), out); }
  void value(std::string_view id, std::optional<std::string>& out) { keep(matches_.value(id), out); }
  void list(std::string_view id, std::vector<std::string>& out) { keep(matches_.list(id), out); }
  void position(std::optional<config::GuiPosition>& out) { keep(read_position(matches_), out); }

  std::optional<cmdline::ParseError> take_error() { return std::move(error_); }

 private:
  template <class T>
  void keep(cmdline::ParseResult<T> result, T& out) {
    if (error_) return;
    if (result) {
      out = std::move(*result);
    } else {
      error_ = std::move(result.error());
    }
  }

  const cmdline::Matches& matches_;
  std::optional<cmdline::ParseError> error_;
};

}  // namespace gui_subcommands
