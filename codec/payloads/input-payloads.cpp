#include "codec/payloads/input-payloads.h"

#include <chrono>

#include <fmt/format.h>

namespace codec {
namespace {

constexpr std::uint32_t kWireChar = 0;
constexpr std::uint32_t kWireFunction = 59;

// Data a person typed or pasted prints as its byte count.
void write_input_text(TextWriter& out, std::string_view name, mux::PaneId pane_id,
                      std::size_t bytes) {
  auto items = out.record(name);
  text_field(out, items, "pane_id", pane_id);
  items.item([&] { out.raw(fmt::format("data: <{} bytes>", bytes)); });
  items.finish();
}

}  // namespace

std::uint64_t unix_millis_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

std::uint64_t millis_since(std::uint64_t stamp) {
  const std::uint64_t now = unix_millis_now();
  return now > stamp ? now - stamp : 0;
}

PayloadResult<void> Wire<input_types::KeyCode>::encode(PayloadWriter& out,
                                                       const input_types::KeyCode& key) {
  const auto index = key.wire_index();
  if (!index) {
    return payload_fail(PayloadCodecError::message(
        fmt::format("key {} cannot be sent", input_types::kind_name(key.kind()))));
  }
  out.write_variant(*index);
  if (*index == kWireChar) out.write_char(key.as_char().value_or(0));
  if (*index == kWireFunction) out.write_byte(key.as_function().value_or(0));
  return {};
}

PayloadResult<input_types::KeyCode> Wire<input_types::KeyCode>::decode(PayloadReader& in) {
  auto index = in.read_variant(input_types::KeyCode::kWireCount);
  if (!index) return payload_fail(std::move(index.error()));
  std::uint32_t value = 0;
  if (*index == kWireChar) {
    auto c = in.read_char();
    if (!c) return payload_fail(std::move(c.error()));
    value = *c;
  } else if (*index == kWireFunction) {
    auto n = in.read_byte();
    if (!n) return payload_fail(std::move(n.error()));
    value = *n;
  }
  return *input_types::KeyCode::from_wire(*index, value);
}

// Typed characters stay out of logs: Char prints redacted.
void Wire<input_types::KeyCode>::text(TextWriter& out, const input_types::KeyCode& key) {
  const auto index = key.wire_index();
  if (!index) {
    out.raw(input_types::kind_name(key.kind()));
    return;
  }
  if (*index == kWireChar) {
    out.raw("Char(<redacted>)");
  } else if (*index == kWireFunction) {
    out.raw(fmt::format("Function({})", key.as_function().value_or(0)));
  } else {
    out.raw(input_types::KeyCode::wire_name(*index));
  }
}

PayloadResult<void> Wire<term::MouseButton>::encode(PayloadWriter& out,
                                                    const term::MouseButton& button) {
  out.write_variant(static_cast<std::uint32_t>(button.kind));
  if (button.is_wheel()) out.write_u64(button.amount);
  return {};
}

PayloadResult<term::MouseButton> Wire<term::MouseButton>::decode(PayloadReader& in) {
  auto index = in.read_variant(8);
  if (!index) return payload_fail(std::move(index.error()));
  term::MouseButton button{static_cast<term::MouseButton::Kind>(*index), 0};
  if (button.is_wheel()) {
    auto amount = in.read_u64();
    if (!amount) return payload_fail(std::move(amount.error()));
    button.amount = *amount;
  }
  return button;
}

void Wire<term::MouseButton>::text(TextWriter& out, const term::MouseButton& button) {
  static constexpr std::string_view kNames[] = {"Left",      "Middle",    "Right",      "WheelUp",
                                                "WheelDown", "WheelLeft", "WheelRight", "None"};
  const std::string_view name = kNames[static_cast<std::size_t>(button.kind)];
  if (!button.is_wheel()) {
    out.raw(name);
    return;
  }
  auto items = out.tuple(name);
  items.item([&] { out.write_unsigned(button.amount); });
  items.finish();
}

void RecordInfo<WriteToPane>::text(TextWriter& out, const WriteToPane& value) {
  write_input_text(out, name, value.pane_id, value.data.size());
}

void RecordInfo<SendPaste>::text(TextWriter& out, const SendPaste& value) {
  write_input_text(out, name, value.pane_id, value.data.size());
}

}  // namespace codec
