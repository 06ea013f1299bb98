/*
 * Reads, writes and renders spawn commands and the domain they run in. The dynamic-value
 * conversions of SpawnCommand are driven by its field table, while SpawnTabDomain is matched by
 * hand against a name table. A command can also be built from a pty::CommandBuilder. The full and
 * redacted texts come from one helper, spawn_text, so they differ just in the environment values.
 */
#include "config/actions/spawn-command.h"

#include "config/actions/redaction.h"
#include "config/types/dropped-file-quoting.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/number-text.h"
#include "utf8/validate.h"

namespace config {
namespace {

// In the order of SpawnTabDomain::Kind, because the index found when reading is cast to the kind
// and the kind is used as an index when writing.
constexpr std::string_view kDomainNames[] = {"DefaultDomain", "CurrentPaneDomain", "DomainName",
                                             "DomainId"};
constexpr bool kDomainHasData[] = {false, false, true, true};

// Label, args and cwd appear only when set, while the domain is always printed. Position is not
// part of the text.
std::string spawn_text(const SpawnCommand& command, bool redact) {
  std::string out = "SpawnCommand";
  if (command.label) out += fmt::format(" label='{}'", *command.label);
  out += " domain=" + dynamic_value::debug_text(command.domain);
  if (command.args) {
    out += " args=[";
    for (std::size_t i = 0; i < command.args->size(); ++i) {
      if (i > 0) out += ", ";
      dynamic_value::append_quoted(out, (*command.args)[i]);
    }
    out += "]";
  }
  // A native path may hold bytes that are not UTF-8, so these are replaced to keep the text valid.
  if (command.cwd) out += " cwd=" + utf8::replace_invalid(command.cwd->native());
  for (const auto& [name, value] : command.set_environment_variables) {
    // The name stays visible either way: K=v becomes K=<redacted>. Both branches are string views,
    // so the value is not copied before formatting.
    out += fmt::format(" {}={}", name, redact ? kRedacted : std::string_view(value));
  }
  return out;
}

}  // namespace

std::expected<SpawnTabDomain, dynamic_value::Error> SpawnTabDomain::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant =
      dynamic_value::read_enum_variant(value, "SpawnTabDomain", kDomainNames, kDomainHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  switch (static_cast<Kind>(variant->index)) {
    case Kind::DomainName: {
      auto name = variant->payload_as<std::string>(options);
      if (!name) return std::unexpected(std::move(name.error()));
      return domain_name(std::move(*name));
    }
    case Kind::DomainId: {
      // The payload can be dereferenced because kDomainHasData demands one for DomainId, and a
      // bare name has already failed above.
      auto id = dynamic_value::usize_from_dynamic(*variant->payload, options);
      if (!id) return std::unexpected(std::move(id.error()));
      return domain_id(*id);
    }
    // The two variants without data keep an empty name and id 0, so equal kinds compare equal.
    default:
      return SpawnTabDomain{static_cast<Kind>(variant->index), {}, 0};
  }
}

dynamic_value::Value SpawnTabDomain::to_dynamic() const {
  const std::string_view name = kDomainNames[static_cast<std::size_t>(kind)];
  switch (kind) {
    case Kind::DomainName:
      return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::Value(this->name));
    case Kind::DomainId:
      return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::Value(id));
    default:
      return dynamic_value::enum_variant_to_dynamic(name);
  }
}

void SpawnTabDomain::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view variant = kDomainNames[static_cast<std::size_t>(kind)];
  switch (kind) {
    case Kind::DomainName:
      writer.tuple(variant, name);
      return;
    case Kind::DomainId:
      writer.tuple(variant, id);
      return;
    default:
      writer.text(variant);
      return;
  }
}

std::expected<SpawnCommand, dynamic_value::Error> SpawnCommand::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  // Built at compile time, which is possible here because the class is complete.
  static constexpr auto kFields = fields();
  auto command = dynamic_value::read_record(kFields, value, options);
  // The whole input is passed along, since the dump in the error may show environment values even
  // when another field, such as cwd, is the one that failed.
  if (!command) return std::unexpected(redact_environment_in_error(command.error(), value));
  return command;
}

dynamic_value::Value SpawnCommand::to_dynamic() const {
  static constexpr auto kFields = fields();
  return dynamic_value::write_record(kFields, *this);
}

errors::Result<SpawnCommand> SpawnCommand::from_builder(const pty::CommandBuilder& builder) {
  SpawnCommand command;
  // Set explicitly because a fresh SpawnTabDomain starts as CurrentPaneDomain.
  command.domain.kind = SpawnTabDomain::Kind::DefaultDomain;
  // For the default program args stays absent, which is distinct from an empty list: display_label
  // gives no text for the former and "" for the latter.
  if (!builder.is_default_prog()) {
    for (const std::string& arg : builder.get_argv()) {
      // One invalid argument fails the whole conversion, whereas an invalid environment entry
      // below is merely skipped.
      if (!utf8::is_valid(arg)) return errors::fail("command argument is not utf8");
    }
    command.args = builder.get_argv();
  }
  if (const auto& cwd = builder.get_cwd()) command.cwd = std::filesystem::path(*cwd);
  for (const auto& [key, entry] : builder.envs()) {
    if (utf8::is_valid(entry.preferred_key) && utf8::is_valid(entry.value)) {
      // If two entries share a preferred key, the later one wins.
      command.set_environment_variables.insert_or_assign(entry.preferred_key, entry.value);
    }
  }
  return command;
}

std::optional<std::string> SpawnCommand::display_label() const {
  // A label that is set wins even when it is empty.
  if (label) return label;
  if (!args) return std::nullopt;
  std::string line;
  for (const std::string& arg : *args) {
    // The quoting of dropped files: "''" for an empty word, nothing for one
    // that no shell word can hold.
    std::string word = quote_path(DroppedFileQuoting::Posix, arg);
    if (word.empty()) return std::nullopt;
    // Comparing addresses finds the first element, so arguments with equal text still get their
    // space. This relies on arg being a reference into the list.
    if (&arg != &args->front()) line += ' ';
    line += word;
  }
  return line;
}

std::string SpawnCommand::display_text() const { return spawn_text(*this, false); }
std::string SpawnCommand::log_text() const { return spawn_text(*this, true); }

// The choice is made at each call from the current thread's scopes, so a command printed as part
// of a larger value is redacted too.
void SpawnCommand::debug(dynamic_value::DebugWriter& writer) const {
  writer.text(spawn_text(*this, redacting_secrets()));
}

}  // namespace config
