/*
 * Reads and writes key bindings and the leader key as flat tables, although the structs nest the
 * key and its modifiers one level deeper. On reading, read_key parses that nested part from the
 * whole table while the record reader takes the remaining field by name. On writing, the key's own
 * table is built first and the other field is inserted into it. Errors from reading a Key and its
 * log text pass through redaction.
 */
#include "config/keys/key-binding.h"

#include "config/actions/redaction.h"
#include "dynamic-value/record.h"

namespace config {
namespace {

using dynamic_value::ConversionOptions;
using dynamic_value::Error;
using dynamic_value::RecordReader;
using dynamic_value::Value;

// A binding never reports unknown keys, neither its own nor those of the
// records it holds; deprecated keys are still reported as the caller asks.
ConversionOptions binding_options(const ConversionOptions& options) {
  // The flat layout depends on Ignore: KeyNoAction is parsed from the whole binding table, where
  // `action` or `timeout_milliseconds` is a field it does not know.
  return {dynamic_value::FieldPolicy::Ignore, options.deprecated_field_policy};
}

// The flattened key and modifiers, read from the binding's own table and
// reported as its field `key`.
void read_key(RecordReader& reader, const Value& value, KeyNoAction& out) {
  // The callback leaves its value argument unnamed and parses the captured table instead, since
  // `mods` sits beside `key` and not below it.
  reader.custom("key", RecordReader::Presence::Required,
                [&](const Value&, const ConversionOptions& options) -> std::expected<void, Error> {
                  auto key = dynamic_value::from_dynamic<KeyNoAction>(value, options);
                  if (!key) return std::unexpected(std::move(key.error()));
                  out = std::move(*key);
                  return {};
                });
}

Value key_table(const KeyNoAction& key) { return dynamic_value::to_dynamic(key); }

}  // namespace

std::expected<Key, Error> Key::from_dynamic(const Value& value, const ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"action"};
  RecordReader reader(value, "Key", kFields, binding_options(options));
  Key out;
  read_key(reader, value, out.key);
  reader.required("action", out.action);
  auto key = reader.finish(std::move(out));
  // The source table goes along so that environment values from it can be redacted in the message.
  // LeaderKey holds no action and returns its result directly.
  if (!key) return std::unexpected(redact_environment_in_error(key.error(), value));
  return key;
}

Value Key::to_dynamic() const {
  Value table = key_table(key);
  // as_object is dereferenced unchecked because KeyNoAction has a record schema and is written as
  // a table.
  table.as_object()->insert(Value("action"), action.to_dynamic());
  return table;
}

void Key::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record("Key");
  writer.field("key", key);
  writer.field("action", action);
  writer.close();
}

std::expected<LeaderKey, Error> LeaderKey::from_dynamic(const Value& value,
                                                        const ConversionOptions& options) {
  static constexpr std::string_view kFields[] = {"timeout_milliseconds"};
  RecordReader reader(value, "LeaderKey", kFields, binding_options(options));
  LeaderKey out;
  read_key(reader, value, out.key);
  // An omitted timeout keeps the member's initial value, so {key = "b", mods = "CTRL"} gives a
  // leader of 1000 milliseconds.
  reader.with_default("timeout_milliseconds", out.timeout_milliseconds);
  return reader.finish(std::move(out));
}

Value LeaderKey::to_dynamic() const {
  Value table = key_table(key);
  table.as_object()->insert(Value("timeout_milliseconds"), Value(timeout_milliseconds));
  return table;
}

void LeaderKey::debug(dynamic_value::DebugWriter& writer) const {
  writer.open_record("LeaderKey");
  writer.field("key", key);
  writer.field("timeout_milliseconds", timeout_milliseconds);
  writer.close();
}

}  // namespace config

auto fmt::formatter<config::Key>::format(const config::Key& key, fmt::format_context& ctx) const
    -> fmt::format_context::iterator {
  // Delegating to the string_view formatter applies a width or fill in the format string to the
  // whole redacted text.
  return fmt::formatter<std::string_view>::format(config::redacted_debug_text(key), ctx);
}
