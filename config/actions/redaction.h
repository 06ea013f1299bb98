#pragma once

// Keeping environment values of spawn commands out of logs and error texts.
//
// Debug texts of actions are what key listings show, so they carry the
// values. Code that writes an action or a command into a log record or an
// error context renders it inside a RedactSecrets scope (redacted_debug_text
// does that), and spawn commands then print <redacted> for each value.
//
// Conversion failures dump a short copy of the input they failed on; a
// conversion whose input may hold a spawn command passes its failure through
// redact_environment_in_error before returning it.

#include <string>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

inline constexpr std::string_view kRedacted = "<redacted>";

// While one lives on this thread, spawn commands print redacted.
class RedactSecrets {
 public:
  RedactSecrets();
  ~RedactSecrets();
  RedactSecrets(const RedactSecrets&) = delete;
  RedactSecrets& operator=(const RedactSecrets&) = delete;
};

bool redacting_secrets();

template <class T>
std::string redacted_debug_text(const T& value) {
  RedactSecrets scope;
  return dynamic_value::debug_text(value);
}

// `error` with every text value found under a "set_environment_variables"
// key anywhere in `input` replaced by <redacted> in the error's texts.
dynamic_value::Error redact_environment_in_error(dynamic_value::Error error,
                                                 const dynamic_value::Value& input);

}  // namespace config
