#include "escape-parser/parser/parser.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "escape-parser/log-targets.h"
#include "logging/log.h"
#include "utf8/encode.h"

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
class CollectingParserActor final : public ParserActor {
 public:
  CollectingParserActor(ParseState& state, CollectingActor& collector)
      : ParserActor(state), collector_(collector) {}

  void print(char32_t c) override { collector_.push(Action::print(c)); }
  void print_run(std::string_view text) override { collector_.push_text(text); }

 protected:
  void deliver(Action&& action) override { collector_.push(std::move(action)); }

 private:
  CollectingActor& collector_;
};

// Hands text runs and actions straight to an ActionStream.
class StreamingParserActor final : public ParserActor, private PlainCsiDecoder {
 public:
  StreamingParserActor(ParseState& state, ActionStream& stream)
      : ParserActor(state), stream_(stream) {}

  // A character the machine decoded on its own (one split across pieces,
  // or next to a byte that may start a device-control string) joins the
  // text around it, as text is the same as one Print per character.
  void print(char32_t c) override {
    char encoded[4];
    stream_.text(std::string_view(encoded, utf8::encode(c, encoded)));
  }
  void print_run(std::string_view text) override { stream_.text(text); }
  // The stream sees a plain list first, so that what it applies directly
  // takes one call from the byte parser.
  void csi_dispatch_plain(std::span<const CsiParam> params, std::uint8_t final_byte) override {
    stream_.plain_csi(params, final_byte, *this);
  }

 protected:
  void deliver(Action&& action) override { stream_.action(std::move(action)); }
  void deliver_csi(csi::CSI&& value) override { stream_.csi(std::move(value)); }
  void deliver_sgr(const csi::Sgr& value) override { stream_.sgr(value); }
  void deliver_cursor(const csi::Cursor& value) override { stream_.cursor(value); }
  void deliver_edit(const csi::Edit& value) override { stream_.edit(value); }
  void deliver_control(ControlCode code) override { stream_.control(code); }

 private:
  void decode_plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte) override {
    ParserActor::csi_dispatch_plain(params, final_byte);
  }

  ActionStream& stream_;
};

// Keeps the first action and drops the rest.
class FirstActionActor final : public ParserActor {
 public:
  using ParserActor::ParserActor;

  void print(char32_t c) override { deliver(Action::print(c)); }
  void print_run(std::string_view text) override {
    for (std::size_t pos = 0; pos < text.size();) deliver(Action::print(utf8::next_lossy(text, pos)));
  }

  std::optional<Action> first;

 protected:
  void deliver(Action&& action) override {
    if (!first) first.emplace(std::move(action));
  }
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
  CallGuard guard(*this);
  CollectingParserActor actor(state_, collector);
  feed(bytes, actor);
}

void Parser::parse(std::string_view bytes, ActionStream& stream) {
  CallGuard guard(*this);
  StreamingParserActor actor(state_, stream);
  feed(bytes, actor);
}

void Parser::parse_into(std::string_view bytes, std::vector<Action>& list) {
  parse(bytes, [&list](Action action) { list.push_back(std::move(action)); });
}

std::optional<Parser::FirstAction> Parser::parse_first(std::string_view bytes) {
  CallGuard guard(*this);
  FirstActionActor actor(state_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state_machine_.parse_byte(static_cast<std::uint8_t>(bytes[i]), actor);
    if (actor.first) return FirstAction{std::move(*actor.first), i + 1};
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
  // The C1 string terminator leaves every DCS state for the ground state.
  if (inside_device_control(state_machine_.state())) state_machine_.parse_byte(0x9C, actor);
}

}  // namespace escape_parser
