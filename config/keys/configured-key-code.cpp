/*
 * Turns configured key text into key codes and back. A prefix picks one reading; text without one
 * is tried both as a mapped and as a physical key, and when both succeed both are kept with the
 * original text. The choice between them waits for resolve_config_key_code(), so parsing needs no
 * preference.
 */
#include "config/keys/configured-key-code.h"

#include <charconv>

#include "config/keys/input-debug.h"

namespace config {
namespace {

constexpr std::string_view kMapped = "mapped:";
constexpr std::string_view kPhys = "phys:";
constexpr std::string_view kRaw = "raw:";

// An unsigned 32-bit decimal number with an optional leading "+" and
// nothing else.
std::optional<std::uint32_t> parse_raw_code(std::string_view digits) {
  // from_chars accepts no "+", so one is taken off here: "+7" gives 7, while "++7" fails.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t code = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, code);
  // The error code covers text without leading digits and numbers beyond 32 bits, such as
  // 4294967296; the pointer check covers trailing text, as in "12a".
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return code;
}

}  // namespace

errors::Result<input_types::KeyCode> parse_prefixed_key_code(std::string_view text) {
  if (text.starts_with(kPhys)) {
    auto phys = input_types::PhysKeyCode::from_str(text.substr(kPhys.size()));
    if (!phys) return errors::failf("expected phys:CODE physical keycode string, got: {}", text);
    return input_types::KeyCode::Physical(*phys);
  }
  if (text.starts_with(kRaw)) {
    auto code = parse_raw_code(text.substr(kRaw.size()));
    if (!code) return errors::failf("expected raw:<NUMBER> raw keycode string, got: {}", text);
    return input_types::KeyCode::RawCode(*code);
  }
  // The prefix is optional at this point, so bare text is read as a mapped key.
  if (text.starts_with(kMapped)) text.remove_prefix(kMapped.size());
  return input_types::KeyCode::from_str(text);
}

errors::Result<ConfiguredKeyCode> ConfiguredKeyCode::from_config_str(std::string_view text) {
  // An explicit prefix is final: if its reading fails, the error is returned and the other
  // readings are not tried.
  if (text.starts_with(kMapped) || text.starts_with(kPhys) || text.starts_with(kRaw)) {
    auto key = parse_prefixed_key_code(text);
    if (!key) return std::unexpected(std::move(key.error()));
    return ConfiguredKeyCode(std::move(*key));
  }
  // "A" is tried as "mapped:A" and as "phys:A", through the same parser that handles written
  // prefixes.
  auto mapped = parse_prefixed_key_code(std::string(kMapped) + std::string(text));
  auto physical = parse_prefixed_key_code(std::string(kPhys) + std::string(text));
  if (mapped && physical) {
    return ConfiguredKeyCode(Either{std::move(*physical), std::move(*mapped), std::string(text)});
  }
  if (mapped) return ConfiguredKeyCode(std::move(*mapped));
  if (physical) return ConfiguredKeyCode(std::move(*physical));
  // Neither reading is known to be the intended one, so the message carries both errors.
  return errors::failf("invalid keycode {}: {}, {}", text, mapped.error().to_string(),
                       physical.error().to_string());
}

errors::Result<ConfiguredKeyCode> ConfiguredKeyCode::from_config_str(std::string&& text) {
  const std::string owned = std::move(text);
  // The explicit view selects the other overload, and the local string keeps the text alive while
  // it is parsed.
  return from_config_str(std::string_view(owned));
}

std::expected<ConfiguredKeyCode, dynamic_value::Error> ConfiguredKeyCode::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto text = dynamic_value::from_dynamic<std::string>(value, options);
  if (!text) return std::unexpected(std::move(text.error()));
  auto key = from_config_str(std::string_view(*text));
  if (!key) return std::unexpected(dynamic_value::Error::message(key.error().to_string()));
  return std::move(*key);
}

dynamic_value::Value ConfiguredKeyCode::to_dynamic() const {
  // The original text parses into both readings again, whereas the text of one reading could lose
  // the other.
  if (const Either* e = either()) return dynamic_value::Value(e->original);
  return dynamic_value::Value(key_code()->to_string());
}

void ConfiguredKeyCode::debug(dynamic_value::DebugWriter& writer) const {
  if (const Either* e = either()) {
    writer.open_record("Either");
    writer.field("physical", e->physical);
    writer.field("mapped", e->mapped);
    writer.field("original", e->original);
    writer.close();
    return;
  }
  writer.tuple("KeyCode", *key_code());
}

input_types::KeyCode resolve_config_key_code(const ConfiguredKeyCode& key,
                                             KeyMapPreference preference) {
  if (const auto* e = key.either()) {
    return preference == KeyMapPreference::Physical ? e->physical : e->mapped;
  }
  // Not null here, since a key that is no Either holds a single code.
  const input_types::KeyCode& code = *key.key_code();
  if (preference == KeyMapPreference::Physical) {
    // A code without a physical equivalent falls through unchanged, so Physical is a preference
    // and not a guarantee. Under the mapped preference a "phys:" key likewise stays physical.
    if (auto phys = code.to_phys()) return input_types::KeyCode::Physical(*phys);
  }
  return code;
}

}  // namespace config
