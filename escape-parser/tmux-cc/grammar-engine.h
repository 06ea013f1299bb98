#pragma once

// The machinery shared by the line and the layout grammar: a cursor over the
// input, token building, ordered-choice backtracking and the furthest-failure
// bookkeeping that becomes a GrammarReport. Internal to the tmux_cc grammar.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "escape-parser/tmux-cc/grammar.h"
#include "escape-parser/tmux-cc/rule.h"
#include "escape-parser/tmux-cc/token.h"

namespace escape_parser::tmux_cc::detail {

class Matcher {
 public:
  explicit Matcher(std::string_view text) : text_(text), sink_(&top_) {}

  std::string_view text() const { return text_; }
  std::size_t pos() const { return pos_; }
  bool at_end() const { return pos_ == text_.size(); }
  bool aborted() const { return !abort_note_.empty(); }

  // A named rule: on success appends one token holding what `body` produced;
  // on failure restores the position. A rule that got no further than where
  // it started is reported as expected by its name instead of by its parts.
  template <class Body>
  bool rule(Rule which, Body&& body) {
    if (aborted()) return false;
    const std::size_t start = pos_;
    const Failure saved = failure_mark();
    std::vector<Token> inner;
    std::vector<Token>* outer = std::exchange(sink_, &inner);
    const bool ok = body();
    sink_ = outer;
    if (ok && !aborted()) {
      sink_->push_back(
          Token{which, start, pos_, text_.substr(start, pos_ - start), std::move(inner)});
      return true;
    }
    pos_ = start;
    if (!aborted() && furthest_ <= start) {
      restore_failure(saved, start);
      expect({rule_name(which), false});
    }
    return false;
  }

  // A silent rule or a group: on failure undoes the position and the tokens.
  template <class Body>
  bool group(Body&& body) {
    if (aborted()) return false;
    const std::size_t start = pos_;
    const std::size_t tokens = sink_->size();
    if (body() && !aborted()) return true;
    pos_ = start;
    sink_->resize(tokens);
    return false;
  }

  // Zero or more greedy repetitions of `body`; never fails.
  template <class Body>
  void repeat(Body&& body) {
    while (!aborted()) {
      const std::size_t before = pos_;
      if (!group(body) || pos_ == before) return;
    }
  }

  // The exact characters of `literal`, which must be static text; `label`
  // names it in reports.
  bool literal(std::string_view literal, std::string_view label);
  bool literal(std::string_view literal);  // labelled as the quoted literal
  bool space() { return literal(" ", "SP"); }
  // One byte for which `accept` holds; `label` (static text) names the class
  // in reports.
  template <class Pred>
  bool byte_if(Pred&& accept, std::string_view label) {
    if (aborted()) return false;
    if (pos_ < text_.size() && accept(static_cast<unsigned char>(text_[pos_]))) {
      ++pos_;
      return true;
    }
    expect({label, false});
    return false;
  }
  // One or more bytes for which `accept` holds.
  template <class Pred>
  bool bytes_while(Pred&& accept, std::string_view label) {
    if (!byte_if(accept, label)) return false;
    while (pos_ < text_.size() && accept(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return true;
  }
  // The rest of the input.
  void rest() { pos_ = text_.size(); }
  // The end of the input, as an EOI token.
  bool end_of_input();

  // Stops the whole run; every later match fails and the report carries `note`.
  void abort(std::string note);

  std::vector<Token> take_tokens() { return std::move(top_); }
  GrammarReport report() const;

 private:
  struct Failure {
    std::size_t furthest;
    std::size_t count;
  };
  Failure failure_mark() const { return {furthest_, expected_.size()}; }
  void restore_failure(Failure saved, std::size_t at);
  // What a failed match wanted. Labels view static text (rule names and the
  // grammar's literals); quoting waits until a report is made, since most
  // failures are only alternatives that did not apply.
  struct Label {
    std::string_view text;
    bool quoted;
    friend bool operator==(const Label&, const Label&) = default;
  };
  void expect(Label label);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Token> top_;
  std::vector<Token>* sink_;
  std::size_t furthest_ = 0;
  std::vector<Label> expected_;
  std::size_t abort_pos_ = 0;
  std::string abort_note_;
};

// Token rules used by both grammars.
bool match_number(Matcher& m);
bool match_token_rule(Matcher& m, Rule rule);   // any_text ... window_layout
bool match_line_rule(Matcher& m, Rule rule);    // begin ... line_entire
bool match_layout_rule(Matcher& m, Rule rule);  // layout_pane ... layout_window

}  // namespace escape_parser::tmux_cc::detail
