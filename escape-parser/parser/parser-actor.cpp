/*
 * Decodes each callback of the state machine and passes the result to the sink at once, except for
 * device-control strings, which span several calls. For those, the hook picks a receiver in the
 * shared parse state, the put calls feed it, and the unhook turns what was gathered into one
 * action. A string with no receiver of its own is passed on piecemeal as enter, data and exit
 * actions, or feeds the control-mode reader. That reader outlives the unhook, since only a failure
 * clears it here.
 */
#include "escape-parser/parser/parser-actor.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "escape-parser/limits.h"
#include "escape-parser/log-targets.h"
#include "escape-parser/parser/char-debug.h"
#include "escape-parser/parser/parser.h"
#include "logging/log.h"
#include "utf8/encode.h"
#include "utf8/validate.h"

namespace escape_parser {
namespace {

// An APC body in a trace record is cut to this many bytes: it may hold a
// whole image.
constexpr std::size_t kMaxLoggedApcBytes = 256;

// Out of line, so that the path of real controls needs no room for it.
[[gnu::noinline, gnu::cold]] void log_impossible_control(std::uint8_t control) {
  logging::error(kParserLogTarget, "impossible C0/C1 control code {} 0x{:x} was dropped",
                 quoted_char_debug(control), control);
}

}  // namespace

void ParserActor::print(char32_t c) {
  // Four bytes hold the longest UTF-8 encoding. The view handed to the sink points into this local
  // array, so it is valid only during the call.
  char encoded[4];
  sink_.text(std::string_view(encoded, utf8::encode(c, encoded)));
}

void ParserActor::execute_c0_or_c1(std::uint8_t control) {
  // Every byte below 0x20 is a control code of its own value.
  if (control < 0x20) {
    sink_.control(static_cast<ControlCode>(control));
    return;
  }
  // Bytes such as 0x81 or 0x99 have no code; they are logged and produce no action.
  if (const auto code = control_code_from_byte(control)) {
    sink_.control(*code);
    return;
  }
  log_impossible_control(control);
}

void ParserActor::esc_dispatch(std::span<const std::int64_t>,
                               std::span<const std::uint8_t> intermediates, bool,
                               std::uint8_t final_byte) {
  // A sequence with two intermediates is decoded as if it had none.
  const std::optional<std::uint8_t> intermediate =
      intermediates.size() == 1 ? std::optional(intermediates[0]) : std::nullopt;
  emit(Action(Esc::parse(intermediate, final_byte)));
}

void ParserActor::csi_dispatch(std::span<const CsiParam> params, bool parameters_truncated,
                               std::uint8_t final_byte) {
  // SGR, by far the most frequent, is decoded without a CSI per value.
  if (final_byte == 'm' && csi::is_sgr_sequence(params)) {
    // One sequence can set several attributes, as "1;4" does for bold and underline, so results
    // come through callbacks: SGR values by the first, anything else by the second.
    csi::decode_sgr_sequence(
        params, parameters_truncated, [this](const csi::Sgr& value) { sink_.sgr(value); },
        [this](csi::CSI&& rest) { sink_.csi(std::move(rest)); });
    return;
  }
  auto values = csi::CSI::parse(params, parameters_truncated, static_cast<char>(final_byte));
  while (auto value = values.next()) sink_.csi(std::move(*value));
}

void ParserActor::decode_plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte) {
  // A list of numbers and ';' starts with no '<' or '>': always SGR.
  if (final_byte == 'm') {
    csi::decode_plain_sgr_sequence(
        params, [this](const csi::Sgr& value) { sink_.sgr(value); },
        [this](csi::CSI&& rest) { sink_.csi(std::move(rest)); });
    return;
  }
  // Cursor motion and editing, the most frequent sequences after SGR, go out
  // without a CSI around them. A list the rule refuses goes the general way,
  // which makes it the Unspecified value it always was.
  const char control = static_cast<char>(final_byte);
  if (auto cursor = csi::decode_cursor(params, control)) {
    sink_.cursor(*cursor);
    return;
  }
  if (auto edit = csi::decode_edit(params, control)) {
    sink_.edit(*edit);
    return;
  }
  // A plain list comes without a truncation flag, so the general path is told that no parameters
  // were cut off.
  csi_dispatch(params, false, final_byte);
}

void ParserActor::osc_dispatch(std::span<const std::string_view> params) {
  emit(Action(osc::OperatingSystemCommand::parse(params)));
}

void ParserActor::apc_dispatch(std::string data) {
  if (auto image = KittyImage::parse_apc(data)) {
    emit(Action(std::move(*image)));
    return;
  }
  // The level is tested first so that the cleaned copy of the body is built only when it will be
  // logged.
  if (logging::enabled(logging::Level::Trace, kParserLogTarget)) {
    // The cut counts bytes and may split a character, which the replacement of invalid UTF-8 then
    // covers. A 300-byte body shows its first 256 bytes followed by "... (300 bytes)".
    const std::string_view shown = std::string_view(data).substr(0, kMaxLoggedApcBytes);
    logging::trace(kParserLogTarget, "Ignoring APC data: {}{}", utf8::replace_invalid(shown),
                   data.size() > shown.size() ? fmt::format("... ({} bytes)", data.size()) : "");
  }
}

void ParserActor::dcs_hook(std::uint8_t final_byte, std::span<const std::int64_t> params,
                           std::span<const std::uint8_t> intermediates,
                           bool ignored_extra_intermediates) {
  // The put and unhook calls choose their path by which of these is set, so one left from an
  // earlier string would capture this string's bytes. Clearing all three also ensures that at most
  // one is set afterwards.
  state_.sixel.reset();
  state_.get_tcap.reset();
  state_.dcs.reset();

  const auto only = [&](std::uint8_t b) { return intermediates.size() == 1 && intermediates[0] == b; };
  // With final byte "q", no intermediate selects sixel, "+" a capability request and "$" a short
  // request. These return without emitting anything, because their action is made at the unhook;
  // other combinations fall through to the enter action.
  if (final_byte == 'q') {
    if (intermediates.empty() && !ignored_extra_intermediates) {
      state_.sixel.emplace(params);
      return;
    }
    if (only('+')) {
      state_.get_tcap.emplace();
      return;
    }
    if (only('$') && !ignored_extra_intermediates) {
      state_.dcs.emplace(ShortDeviceControl{std::vector<std::int64_t>(params.begin(), params.end()),
                                            {'$'},
                                            'q',
                                            {}});
      return;
    }
  }
  if (final_byte == 'p' && params.size() == 1 && params[0] == 1000) {
    // The enter action below is still emitted, so the consumer sees the header before any
    // control-mode event.
    state_.tmux_state = std::make_unique<tmux_cc::Parser>();
  }
  emit(Action::device_control(DeviceControlMode::enter(EnterDeviceControlMode{
      std::vector<std::int64_t>(params.begin(), params.end()),
      std::vector<std::uint8_t>(intermediates.begin(), intermediates.end()), final_byte,
      ignored_extra_intermediates})));
}

void ParserActor::dcs_put(std::uint8_t byte) {
  if (state_.dcs) {
    // Bytes past the limit are dropped, but the request is still delivered with what was kept.
    if (state_.dcs->data.size() < limits::kMaxShortDeviceControlBytes) state_.dcs->data.push_back(byte);
  } else if (state_.sixel) {
    state_.sixel->push(byte);
  } else if (state_.get_tcap) {
    state_.get_tcap->push(byte);
  } else {
    put_control_mode_byte(byte);
  }
}

void ParserActor::dcs_put_run(std::string_view bytes) {
  if (state_.dcs) {
    auto& data = state_.dcs->data;
    // The inner minimum keeps the unsigned subtraction from wrapping if the data is already at or
    // over the limit. With room for 3 bytes, a run of 5 adds its first 3, the same result as
    // putting them singly.
    const std::size_t room = limits::kMaxShortDeviceControlBytes - std::min(data.size(), limits::kMaxShortDeviceControlBytes);
    const std::string_view kept = bytes.substr(0, room);
    data.insert(data.end(), kept.begin(), kept.end());
  } else if (state_.sixel) {
    state_.sixel->push(bytes);
  } else if (state_.get_tcap) {
    state_.get_tcap->push(bytes);
  } else {
    // The reader is checked again for each byte, since one byte may end control mode and the bytes
    // after it then go out as data actions.
    for (char c : bytes) put_control_mode_byte(static_cast<std::uint8_t>(c));
  }
}

void ParserActor::put_control_mode_byte(std::uint8_t byte) {
  if (!state_.tmux_state) {
    emit(Action::device_control(DeviceControlMode::data(byte)));
    return;
  }
  // The result has two layers: an empty outer one means the reader failed, while an empty inner
  // one means that this byte completed no event and more are needed.
  auto event = state_.tmux_state->advance_byte(byte);
  if (!event) {
    // The reader failed: control mode ends here.
    state_.tmux_state.reset();
    return;
  }
  if (*event) {
    DeviceControlMode::TmuxEventList events;
    events.push_back(std::move(**event));
    emit(Action::device_control(DeviceControlMode::tmux_events(std::move(events))));
  }
}

void ParserActor::dcs_unhook() {
  if (state_.dcs) {
    // The request is moved out and its slot cleared before the action goes out, so the state no
    // longer holds this string while the sink runs. The other branches keep the same order.
    ShortDeviceControl request = std::move(*state_.dcs);
    state_.dcs.reset();
    emit(Action::device_control(DeviceControlMode::short_device_control(std::move(request))));
  } else if (state_.sixel) {
    Sixel sixel = state_.sixel->finish();
    state_.sixel.reset();
    emit(Action(std::move(sixel)));
  } else if (state_.get_tcap) {
    std::vector<std::string> names = state_.get_tcap->finish();
    state_.get_tcap.reset();
    emit(Action(Action::XtGetTcap{std::move(names)}));
  } else {
    // Closes the enter action sent by the hook.
    emit(Action::device_control(DeviceControlMode::exit()));
  }
}

}  // namespace escape_parser
