#include "escape-parser/parser/parser.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "escape-parser/log-targets.h"
#include "logging/log.h"
#include "utf8/decode.h"

namespace escape_parser {
namespace {

bool inside_device_control(VtState state) {
  switch (state) {
    case VtState::DcsEntry:
    case VtState::DcsParam:
    case VtState::DcsIntermediate:
    case VtState::DcsPassthrough:
    case VtState::DcsIgnore:
      return true;
    default:
      return false;
  }
}

// Collects into a CollectingActor, taking text runs whole.
class CollectingStream final : public ActionStream {
 public:
  explicit CollectingStream(CollectingActor& collector) : collector_(collector) {}

  void text(std::string_view utf8) override { collector_.push_text(utf8); }
  void action(Action&& action) override { collector_.push(std::move(action)); }

 private:
  CollectingActor& collector_;
};

// Keeps the first action and drops the rest.
class FirstActionStream final : public ActionStream {
 public:
  void text(std::string_view utf8) override {
    for (std::size_t pos = 0; pos < utf8.size();) action(Action::print(utf8::next_lossy(utf8, pos)));
  }
  void action(Action&& action) override {
    if (!first) first.emplace(std::move(action));
  }

  std::optional<Action> first;
};

void emit_events(ParserActor& actor, DeviceControlMode::TmuxEventList events) {
  actor.emit(Action::device_control(DeviceControlMode::tmux_events(std::move(events))));
}

}  // namespace

namespace parser_detail {

void reentered() {
  std::fputs("escape_parser::Parser used again from inside its own callback\n", stderr);
  std::abort();
}

}  // namespace parser_detail

void Parser::parse(std::string_view bytes, CollectingActor& collector) {
  CollectingStream stream(collector);
  parse(bytes, stream);
}

void Parser::parse(std::string_view bytes, ActionStream& stream) {
  CallGuard guard(*this);
  ParserActor actor(state_, stream);
  feed(bytes, actor);
}

void Parser::parse_into(std::string_view bytes, std::vector<Action>& list) {
  parse(bytes, [&list](Action action) { list.push_back(std::move(action)); });
}

std::optional<Parser::FirstAction> Parser::parse_first(std::string_view bytes) {
  CallGuard guard(*this);
  FirstActionStream stream;
  ParserActor actor(state_, stream);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state_machine_.parse_byte(static_cast<std::uint8_t>(bytes[i]), actor);
    if (stream.first) return FirstAction{std::move(*stream.first), i + 1};
  }
  return std::nullopt;
}

bool Parser::in_control_mode() const { return state_.tmux_state != nullptr; }

void Parser::feed(std::string_view bytes, ParserActor& actor) {
  // The text of a control-mode failure, which is then parsed as output.
  std::string replay;
  // Control mode that was on when the call began takes the whole chunk and
  // answers with one action; control mode that a DCS header in this call
  // started takes the rest line by line, one action per event.
  bool whole_chunk = true;
  while (true) {
    if (state_.tmux_state) {
      std::optional<std::string> failure = feed_control_mode(bytes, actor, whole_chunk);
      if (!failure) return;
      // The reader failed: control mode ends, the DCS that started it ends as
      // if terminated, and the failure text shows as ordinary output.
      state_.tmux_state.reset();
      end_device_control_string(actor);
      replay = std::move(*failure);
      bytes = replay;
    }
    whole_chunk = false;
    if (bytes.empty()) return;
    bytes = run_state_machine(bytes, actor);
    if (bytes.empty() && !state_.tmux_state) return;
  }
}

std::optional<std::string> Parser::feed_control_mode(std::string_view bytes, ParserActor& actor,
                                                     bool whole_chunk) {
  DeviceControlMode::TmuxEventList gathered;
  std::optional<std::string> failure;
  // Line by line, so that a line that cannot belong to control mode is seen
  // at its first byte and the bytes after a failing line follow its text
  // unchanged.
  while (!bytes.empty()) {
    tmux_cc::Parser& reader = *state_.tmux_state;
    if (reader.pending_line_bytes() == 0 && !reader.collecting_reply() && bytes.front() != '%') {
      // Every control-mode line outside a reply starts with "%": this is
      // output after control mode, such as the shell's prompt after the
      // string terminator. Waiting for its line feed would hide it.
      logging::debug(kParserLogTarget,
                     "output that is not a control-mode line ends tmux control mode");
      failure = std::string(bytes);
      break;
    }
    const std::size_t newline = bytes.find('\n');
    const std::string_view line =
        newline == std::string_view::npos ? bytes : bytes.substr(0, newline + 1);
    auto events = reader.advance_bytes(line);
    if (!events) {
      // The reader's text covers this line; the bytes after it follow as they are.
      failure = events.error().to_string();
      failure->append(bytes.substr(line.size()));
      break;
    }
    for (TmuxEvent& event : *events) {
      if (whole_chunk) {
        gathered.push_back(std::move(event));
      } else {
        DeviceControlMode::TmuxEventList one;
        one.push_back(std::move(event));
        emit_events(actor, std::move(one));
      }
    }
    bytes.remove_prefix(line.size());
  }
  // Events decoded before a failure are delivered all the same.
  if (whole_chunk && (!failure || !gathered.empty())) emit_events(actor, std::move(gathered));
  return failure;
}

std::string_view Parser::run_state_machine(std::string_view bytes, ParserActor& actor) {
  const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::size_t done = 0;
  // The machine stops after each DCS header: one may have started control
  // mode, which takes the bytes after it.
  while (done < data.size()) {
    done += state_machine_.parse_to_dcs_hook(data.subspan(done), actor);
    if (state_.tmux_state) return bytes.substr(done);
  }
  return {};
}

void Parser::end_device_control_string(ParserActor& actor) {
  // The string terminator leaves every DCS state for the ground state.
  if (inside_device_control(state_machine_.state())) state_machine_.terminate_string(actor);
}

}  // namespace escape_parser
