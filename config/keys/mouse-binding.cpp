/*
 * Converts mouse bindings between flat configuration tables and nested structs, and writes their
 * debug and log texts. Reading a Mouse takes the event and the action by name, while the
 * conditions are parsed by MouseEventTriggerMods from the same table. The event is itself a tagged
 * value: its variant name selects the kind, and the payload is read through the TriggerFields
 * schema. Writing reverses this by starting from the table of the conditions and inserting event
 * and action. Errors from reading a Mouse and its log text are redacted.
 */
#include "config/keys/mouse-binding.h"

#include "config/actions/redaction.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"
#include "input-types/dynamic-conversions.h"

namespace config {
namespace {

using dynamic_value::ConversionOptions;
using dynamic_value::Error;
using dynamic_value::RecordReader;
using dynamic_value::Value;

// The order must follow MouseEventTrigger::Kind: from_dynamic casts an index into this table to a
// Kind, and to_dynamic and debug index it by kind.
constexpr std::string_view kTriggerNames[] = {"Down", "Drag", "Up"};
// Runs parallel to kTriggerNames. MouseEventTrigger::from_dynamic dereferences the payload without
// a check and so relies on these entries being true.
constexpr bool kTriggerHasData[] = {true, true, true};

// The named fields of every trigger variant.
struct TriggerFields {
  std::uint64_t streak = 1;
  MouseButton button;
  static constexpr auto schema() {
    using dynamic_value::field;
    // Both fields are required, so the initial streak of 1 does not stand in for a missing one:
    // {Down = {button = "Left"}} is an error. The kind has no field because it is the key around
    // this table.
    return dynamic_value::record("MouseEventTrigger",
                                 field("streak", &TriggerFields::streak).required(),
                                 field("button", &TriggerFields::button).required());
  }
};

std::expected<AltScreenCondition, Error> alt_screen_from_dynamic(const Value& value) {
  if (const bool* b = value.as_bool()) {
    return *b ? AltScreenCondition::True : AltScreenCondition::False;
  }
  // The comparison is exact, so "any" in lower case ends in the error below.
  if (const std::string* text = value.as_string(); text && *text == "Any") {
    return AltScreenCondition::Any;
  }
  return std::unexpected(Error::message("must be either true, false or 'Any'"));
}

// Produces the forms that alt_screen_from_dynamic accepts, so a written condition reads back as
// the same value.
Value alt_screen_to_dynamic(AltScreenCondition condition) {
  switch (condition) {
    case AltScreenCondition::True:
      return Value(true);
    case AltScreenCondition::False:
      return Value(false);
    case AltScreenCondition::Any:
      break;
  }
  return Value("Any");
}

}  // namespace

std::expected<MouseEventTrigger, Error> MouseEventTrigger::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  auto variant =
      dynamic_value::read_enum_variant(value, "MouseEventTrigger", kTriggerNames, kTriggerHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  // The variant name is passed along with the payload's schema. For {Up = {streak = 1, button =
  // "Right"}} the index is 2, which the cast below turns into Kind::Up.
  auto fields = dynamic_value::read_variant_fields(dynamic_value::schema_of<TriggerFields>(),
                                                   *variant->payload, variant->name, options);
  if (!fields) return std::unexpected(std::move(fields.error()));
  return MouseEventTrigger{static_cast<Kind>(variant->index), fields->streak, fields->button};
}

Value MouseEventTrigger::to_dynamic() const {
  TriggerFields fields{streak, button};
  return dynamic_value::enum_variant_to_dynamic(
      kTriggerNames[static_cast<std::size_t>(kind)],
      dynamic_value::write_record(dynamic_value::schema_of<TriggerFields>(), fields));
}

void MouseEventTrigger::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record(kTriggerNames[static_cast<std::size_t>(kind)]);
  writer.field("streak", streak);
  writer.field("button", button);
  writer.close();
}

std::expected<MouseEventTriggerMods, Error> MouseEventTriggerMods::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  // When a Mouse is read, the table also holds `event` and `action`, which are missing from this
  // list; Mouse::from_dynamic passes a policy that ignores them. Other callers' options apply as
  // given.
  static constexpr std::string_view kFields[] = {"mods", "mouse_reporting", "alt_screen"};
  RecordReader reader(value, "MouseEventTriggerMods", kFields, options);
  MouseEventTriggerMods out;
  // Fields left out keep the values `out` was created with: no modifiers, mouse reporting false
  // and either screen.
  reader.with_default("mods", out.mods);
  reader.with_default("mouse_reporting", out.mouse_reporting);
  // A custom step is needed because the condition is written as a boolean or a text, not as an
  // enum name.
  reader.custom("alt_screen", RecordReader::Presence::Defaulted,
                [&](const Value& v, const ConversionOptions&) -> std::expected<void, Error> {
                  auto condition = alt_screen_from_dynamic(v);
                  if (!condition) return std::unexpected(std::move(condition.error()));
                  out.alt_screen = *condition;
                  return {};
                });
  return reader.finish(std::move(out));
}

Value MouseEventTriggerMods::to_dynamic() const {
  dynamic_value::Object table;
  table.insert(Value("mods"), dynamic_value::to_dynamic(mods));
  table.insert(Value("mouse_reporting"), Value(mouse_reporting));
  table.insert(Value("alt_screen"), alt_screen_to_dynamic(alt_screen));
  return Value(std::move(table));
}

void MouseEventTriggerMods::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record("MouseEventTriggerMods");
  writer.field("mods", mods);
  writer.field("mouse_reporting", mouse_reporting);
  writer.field("alt_screen", alt_screen);
  writer.close();
}

std::expected<Mouse, Error> Mouse::from_dynamic(const Value& value,
                                                const ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"event", "action"};
  // Unknown keys are never reported inside a binding.
  const ConversionOptions inner{dynamic_value::FieldPolicy::Ignore,
                                options.deprecated_field_policy};
  RecordReader reader(value, "Mouse", kFields, inner);
  Mouse out;
  reader.required("event", out.event);
  // The callback parses the whole binding table and ignores its own argument, since
  // `mouse_reporting` and `alt_screen` lie beside `mods`. A failure is reported under the field
  // `mods`.
  reader.custom("mods", RecordReader::Presence::Required,
                [&](const Value&, const ConversionOptions& o) -> std::expected<void, Error> {
                  auto mods = MouseEventTriggerMods::from_dynamic(value, o);
                  if (!mods) return std::unexpected(std::move(mods.error()));
                  out.mods = *mods;
                  return {};
                });
  reader.required("action", out.action);
  auto mouse = reader.finish(std::move(out));
  // The action may carry a spawn environment, so the message is redacted against the source table
  // before it is returned.
  if (!mouse) return std::unexpected(redact_environment_in_error(mouse.error(), value));
  return mouse;
}

Value Mouse::to_dynamic() const {
  // MouseEventTriggerMods::to_dynamic returns an object, which makes the unchecked as_object below
  // valid. The result has five keys on one level.
  Value table = mods.to_dynamic();
  table.as_object()->insert(Value("event"), event.to_dynamic());
  table.as_object()->insert(Value("action"), action.to_dynamic());
  return table;
}

void Mouse::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record("Mouse");
  writer.field("event", event);
  // Unlike the configuration table, the debug text keeps the conditions nested in a record of
  // their own.
  writer.field("mods", mods);
  writer.field("action", action);
  writer.close();
}

}  // namespace config

void dynamic_value::DebugText<config::AltScreenCondition>::write(
    DebugWriter& writer, config::AltScreenCondition condition) {
  switch (condition) {
    case config::AltScreenCondition::True:
      writer.text("True");
      return;
    case config::AltScreenCondition::False:
      writer.text("False");
      return;
    case config::AltScreenCondition::Any:
      writer.text("Any");
      return;
  }
}

auto fmt::formatter<config::Mouse>::format(const config::Mouse& mouse,
                                           fmt::format_context& ctx) const
    -> fmt::format_context::iterator {
  return fmt::formatter<std::string_view>::format(config::redacted_debug_text(mouse), ctx);
}
