/*
 * Hides environment values in two ways. RedactSecrets objects raise a per-thread counter that
 * redacting_secrets reports, so a renderer can ask whether to hide values. For conversion
 * failures, redact_environment_in_error collects the text values from the input that failed, then
 * replaces their quoted forms in the error's text. Errors of other kinds, and inputs without such
 * values, come back unchanged.
 */
#include "config/actions/redaction.h"

#include <algorithm>
#include <vector>

#include "dynamic-value/number-text.h"

namespace config {
namespace {

// A count instead of a flag, so scopes can nest: with two alive it is 2, and ending the inner one
// leaves 1, which still redacts. Being thread_local, it must be lowered on the thread that raised
// it.
thread_local int redaction_depth = 0;

constexpr std::string_view kEnvironmentKey = "set_environment_variables";

// The text values under every environment key of `input`, walked without
// recursion.
std::vector<std::string> environment_values(const dynamic_value::Value& input) {
  // Values are copied out, while the work list holds pointers into input, which must stay
  // unchanged during the walk. A scalar input matches neither branch and gives an empty list.
  std::vector<std::string> found;
  std::vector<const dynamic_value::Value*> work{&input};
  while (!work.empty()) {
    const dynamic_value::Value* value = work.back();
    work.pop_back();
    if (const auto* array = value->as_array()) {
      for (const auto& element : array->inner) {
        if (element.is_container()) work.push_back(&element);
      }
    } else if (const auto* object = value->as_object()) {
      for (const auto& [key, entry] : *object) {
        const std::string* name = key.as_string();
        const auto* env = entry.as_object();
        if (name && *name == kEnvironmentKey && env) {
          for (const auto& [env_key, env_value] : *env) {
            if (const std::string* text = env_value.as_string()) found.push_back(*text);
          }
        }
        // An environment object is walked as well, so a matching key nested inside it is also
        // found.
        if (entry.is_container()) work.push_back(&entry);
      }
    }
  }
  return found;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text. A value that is itself <redacted> makes from equal
  // to to, and searching again at the same place would never end.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

RedactSecrets::RedactSecrets() { ++redaction_depth; }
RedactSecrets::~RedactSecrets() { --redaction_depth; }
bool redacting_secrets() { return redaction_depth > 0; }

dynamic_value::Error redact_environment_in_error(dynamic_value::Error error,
                                                 const dynamic_value::Value& input) {
  using dynamic_value::Error;
  const bool has_dump =
      error.kind() == Error::Kind::ErrorInField || error.kind() == Error::Kind::ErrorInNestedField;
  if (!has_dump) return error;
  std::vector<std::string> values = environment_values(input);
  if (values.empty()) return error;
  // Longer values first, so that a value inside another one cannot leave
  // part of the longer one visible.
  std::sort(values.begin(), values.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string redacted;
  dynamic_value::append_quoted(redacted, kRedacted);
  auto scrub = [&](std::string& text) {
    for (const std::string& value : values) {
      // The value is quoted by the same function as the replacement, so only whole quoted strings
      // match: the value a turns "a" into "<redacted>" but leaves the letter a in other words
      // alone.
      std::string quoted;
      dynamic_value::append_quoted(quoted, value);
      replace_all(text, quoted, redacted);
    }
  };
  if (const auto* field = error.get<Error::ErrorInField>()) {
    Error::ErrorInField copy = *field;
    scrub(copy.error);
    return Error(std::move(copy));
  }
  // has_dump admitted two kinds and the first was handled above, so this one must be present.
  Error::ErrorInNestedField copy = *error.get<Error::ErrorInNestedField>();
  scrub(copy.error);
  return Error(std::move(copy));
}

}  // namespace config
