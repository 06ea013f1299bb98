/*
 * Turns one line of tmux control mode into a typed event. The line is first made valid UTF-8 and
 * run through the grammar, and the rule of the first resulting token picks the event to build. Its
 * inner tokens are then read strictly in order through a cursor, each step either giving a value
 * or ending the parse with an error. Pane output is the exception to working on the repaired text:
 * its data is taken from the original bytes.
 */
#include "escape-parser/tmux-cc/control-line.h"

#include <fmt/format.h>

#include "escape-parser/tmux-cc/grammar.h"
#include "escape-parser/tmux-cc/unescape.h"
#include "utf8/validate.h"

namespace escape_parser::tmux_cc {
namespace {

// Shared by the three public id parsers. The number is looked up as a token inside the id token,
// so the leading sigil never reaches parse_u64.
ParseResult<std::uint64_t> parse_id(const Token& token, Rule rule, std::string_view kind) {
  if (token.rule != rule) {
    return fail_string(
        fmt::format("parse_{} can only parse Rule::{}, got {}", kind, kind, token.debug_text()));
  }
  const Token* digits = token.find(Rule::number);
  if (digits == nullptr) {
    // "missing pane id", "missing window id", "missing session id"
    std::string what(kind.substr(0, kind.find('_')));
    return fail_string(fmt::format("missing {} id", what));
  }
  // The grammar has already matched a number, so the likely failure is one too large for 64 bits.
  // The cause is kept as the source of the context error.
  auto value = parse_u64(digits->text);
  if (!value) {
    return std::unexpected(EscapeParserError::context(fmt::format("{} is somehow not digits", kind),
                                                      std::move(value.error())));
  }
  return *value;
}

// The inner tokens of a line token, taken one at a time in order.
class Fields {
 public:
  // Only a reference to the token's children is kept, so the line token must outlive this object.
  explicit Fields(const Token& line) : tokens_(line.inner) {}

  // The next token, or a StringErr with `missing` when there is none.
  ParseResult<const Token*> next(std::string_view missing) {
    if (index_ >= tokens_.size()) return fail_string(std::string(missing));
    return &tokens_[index_++];
  }
  // For trailing fields that may be absent: running out is not an error and leaves the cursor
  // where it is.
  const Token* next_or_null() { return index_ < tokens_.size() ? &tokens_[index_++] : nullptr; }

 private:
  const std::vector<Token>& tokens_;
  // Moves forward only, so callers must read fields in the order in which the grammar yields them.
  std::size_t index_ = 0;
};

// Unwraps a result inside a function that returns ParseResult<TmuxEvent>.
#define TMUX_CC_TRY(var, expr)                                                \
  auto var##_result = (expr);                                                 \
  if (!var##_result) return std::unexpected(std::move(var##_result.error())); \
  auto&& var = *var##_result

using IdReader = ParseResult<std::uint64_t> (*)(const Token&);

// The cursor moves past the token even when the reader then rejects it; callers give up on the
// first error, so nothing is read after that.
ParseResult<std::uint64_t> read_id(Fields& fields, IdReader reader, std::string_view missing) {
  auto token = fields.next(missing);
  if (!token) return std::unexpected(std::move(token.error()));
  return reader(**token);
}

// For text fields in which tmux may have escaped characters. A failed unescape is passed on as the
// error of the whole line.
ParseResult<std::string> read_unescaped(Fields& fields, std::string_view missing) {
  auto token = fields.next(missing);
  if (!token) return std::unexpected(std::move(token.error()));
  return unescape_to_string((*token)->text);
}

template <class Marker>
ParseResult<TmuxEvent> marker(Fields& fields) {
  // Each TMUX_CC_TRY declares two names in the current scope, the result and a reference to its
  // value, and may return. That is why the switch cases using it have their own braces. All three
  // tokens are fetched before any is parsed, so a missing field is reported ahead of a malformed
  // one.
  TMUX_CC_TRY(timestamp_token, fields.next("missing timestamp"));
  TMUX_CC_TRY(number_token, fields.next("missing number"));
  TMUX_CC_TRY(flags_token, fields.next("missing flags"));
  TMUX_CC_TRY(timestamp, parse_i64(timestamp_token->text));
  TMUX_CC_TRY(number, parse_u64(number_token->text));
  TMUX_CC_TRY(flags, parse_i64(flags_token->text));
  // Positional initialisation: Begin, End and Error must keep their members in this order.
  return Marker{timestamp, number, flags};
}

template <class Event>
ParseResult<TmuxEvent> window_only(Fields& fields) {
  TMUX_CC_TRY(window, read_id(fields, parse_window_id, "missing window id"));
  return Event{window};
}

template <class Event>
ParseResult<TmuxEvent> pane_only(Fields& fields) {
  TMUX_CC_TRY(pane, read_id(fields, parse_pane_id, "missing pane id"));
  return Event{pane};
}

// %output and %extended-output: the data is unescaped from the line's own
// bytes, so bytes that are not UTF-8 survive.
template <class Event>
ParseResult<TmuxEvent> output(Fields& fields, std::span<const std::uint8_t> raw) {
  TMUX_CC_TRY(pane, read_id(fields, parse_pane_id, "missing pane id"));
  TMUX_CC_TRY(data, fields.next("missing text"));
  // The start offset was measured in the repaired text but is applied to the raw bytes. The two
  // agree as long as nothing before the data changed length in the repair; bad bytes inside the
  // data do no harm, since the slice runs to the end of the line.
  TMUX_CC_TRY(text, unescape_to_bytes(as_chars(raw.subspan(data->start))));
  return Event{pane, std::move(text)};
}

ParseResult<TmuxEvent> build_event(const Token& line, std::span<const std::uint8_t> raw) {
  Fields fields(line);
  // The texts passed as "missing" become the error message when the line has too few fields.
  switch (line.rule) {
    case Rule::begin:
      return marker<Begin>(fields);
    case Rule::end:
      return marker<End>(fields);
    case Rule::error:
      return marker<Error>(fields);
    case Rule::client_detached: {
      TMUX_CC_TRY(name, read_unescaped(fields, "missing name"));
      return ClientDetached{std::move(name)};
    }
    // The session id stands between the two names, so the reads cannot be reordered.
    case Rule::client_session_changed: {
      TMUX_CC_TRY(name, read_unescaped(fields, "missing name"));
      TMUX_CC_TRY(session, read_id(fields, parse_session_id, "missing session id"));
      TMUX_CC_TRY(session_name, read_unescaped(fields, "missing session name"));
      return ClientSessionChanged{std::move(name), session, std::move(session_name)};
    }
    case Rule::config_error: {
      TMUX_CC_TRY(error, read_unescaped(fields, "missing name"));
      return ConfigError{std::move(error)};
    }
    case Rule::continue_:
      return pane_only<Continue>(fields);
    case Rule::exit: {
      // A bare exit line gives an Exit with no reason, which differs from an empty one. The reason
      // is copied as it stands, without unescaping.
      const Token* reason = fields.next_or_null();
      if (reason == nullptr) return Exit{};
      return Exit{std::string(reason->text)};
    }
    case Rule::extended_output:
      return output<ExtendedOutput>(fields, raw);
    case Rule::layout_change: {
      TMUX_CC_TRY(window, read_id(fields, parse_window_id, "missing window id"));
      TMUX_CC_TRY(layout, read_unescaped(fields, "missing layout"));
      LayoutChange event{window, std::move(layout), std::nullopt, std::nullopt};
      // The two optional fields are told apart by position alone: a single extra field is the
      // visible layout, and flags can only follow it. Unlike the layout, both are copied without
      // unescaping.
      if (const Token* visible = fields.next_or_null())
        event.visible_layout = std::string(visible->text);
      if (const Token* flags = fields.next_or_null()) event.raw_flags = std::string(flags->text);
      return event;
    }
    case Rule::message: {
      TMUX_CC_TRY(message, read_unescaped(fields, "missing text"));
      return Message{std::move(message)};
    }
    case Rule::output:
      return output<Output>(fields, raw);
    case Rule::pane_mode_changed:
      return pane_only<PaneModeChanged>(fields);
    case Rule::paste_buffer_changed: {
      TMUX_CC_TRY(buffer, read_unescaped(fields, "missing text"));
      return PasteBufferChanged{std::move(buffer)};
    }
    case Rule::paste_buffer_deleted: {
      TMUX_CC_TRY(buffer, read_unescaped(fields, "missing text"));
      return PasteBufferDeleted{std::move(buffer)};
    }
    case Rule::pause:
      return pane_only<Pause>(fields);
    case Rule::session_changed: {
      TMUX_CC_TRY(session, read_id(fields, parse_session_id, "missing session id"));
      TMUX_CC_TRY(name, read_unescaped(fields, "missing name"));
      return SessionChanged{session, std::move(name)};
    }
    case Rule::session_renamed: {
      TMUX_CC_TRY(name, read_unescaped(fields, "missing name"));
      return SessionRenamed{std::move(name)};
    }
    case Rule::session_window_changed: {
      TMUX_CC_TRY(session, read_id(fields, parse_session_id, "missing session id"));
      TMUX_CC_TRY(window, read_id(fields, parse_window_id, "missing window id"));
      return SessionWindowChanged{session, window};
    }
    // This event and subscription_changed carry no data, so whatever tokens the line has are not
    // looked at.
    case Rule::sessions_changed:
      return SessionsChanged{};
    case Rule::subscription_changed:
      return SubscriptionChanged{};
    case Rule::unlinked_window_add:
      return window_only<UnlinkedWindowAdd>(fields);
    case Rule::unlinked_window_close:
      return window_only<UnlinkedWindowClose>(fields);
    // Only the window id is read; the event has no place for a name.
    case Rule::unlinked_window_renamed:
      return window_only<UnlinkedWindowRenamed>(fields);
    case Rule::window_add:
      return window_only<WindowAdd>(fields);
    case Rule::window_close:
      return window_only<WindowClose>(fields);
    case Rule::window_pane_changed: {
      TMUX_CC_TRY(window, read_id(fields, parse_window_id, "missing window id"));
      TMUX_CC_TRY(pane, read_id(fields, parse_pane_id, "missing pane id"));
      return WindowPaneChanged{window, pane};
    }
    case Rule::window_renamed: {
      TMUX_CC_TRY(window, read_id(fields, parse_window_id, "missing window id"));
      TMUX_CC_TRY(name, read_unescaped(fields, "missing name"));
      return WindowRenamed{window, std::move(name)};
    }
    // Reached by rules that are not a whole notification, such as number or pane_id, and by a new
    // line rule that has no case here yet.
    default:
      return fail_string("Should not reach here");
  }
}

#undef TMUX_CC_TRY

}  // namespace

ParseResult<TmuxEvent> parse_control_line(std::span<const std::uint8_t> line) {
  // The grammar gets valid UTF-8 whatever the input. The copy is declared before the tokens and so
  // outlives them, and the original line is still handed to build_event for output data.
  const std::string text = utf8::replace_invalid(as_chars(line));
  auto tokens = run_grammar(Rule::line_entire, text);
  if (!tokens) return std::unexpected(grammar_error(tokens.error()));
  if (tokens->empty()) return fail_string("no pairs!?");
  // Only the first token is used; it stands for the whole notification.
  return build_event(tokens->front(), line);
}

ParseResult<TmuxEvent> parse_control_line(std::string_view line) {
  return parse_control_line(
      std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

// The name passed along with the rule appears only in error messages, so the two must be kept in
// step by hand.
ParseResult<std::uint64_t> parse_pane_id(const Token& token) {
  return parse_id(token, Rule::pane_id, "pane_id");
}
ParseResult<std::uint64_t> parse_window_id(const Token& token) {
  return parse_id(token, Rule::window_id, "window_id");
}
ParseResult<std::uint64_t> parse_session_id(const Token& token) {
  return parse_id(token, Rule::session_id, "session_id");
}

}  // namespace escape_parser::tmux_cc
