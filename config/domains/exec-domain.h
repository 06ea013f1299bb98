#pragma once

// Exec domains (`exec_domains`): local domains whose spawn commands a
// script function rewrites first, with a fixed or computed label; and WSL
// domains (`wsl_domains`), local domains running inside a distribution of
// the Windows Subsystem for Linux.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/domains/domain-name.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/record-schema.h"
#include "dynamic-value/value.h"

namespace config {

// A label: any value as given ({Value = ...}), or the event name of the
// script function that computes it ({Func = "name"}). Only the one-key
// object forms are read; both variants carry data.
class ValueOrFunc {
 public:
  static ValueOrFunc value(dynamic_value::Value value);
  static ValueOrFunc func(std::string event_name);

  // The value of Value, else nullptr.
  const dynamic_value::Value* as_value() const { return is_func_ ? nullptr : &value_; }
  // The event name of Func, else nullptr.
  const std::string* as_func() const { return is_func_ ? &func_ : nullptr; }

  static std::expected<ValueOrFunc, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Value(...) or Func("name")
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const ValueOrFunc& a, const ValueOrFunc& b);

 private:
  ValueOrFunc() = default;
  bool is_func_ = false;
  dynamic_value::Value value_;
  std::string func_;
};

struct ExecDomain {
  std::string name;
  // Event name of the script function that rewrites each spawn command.
  std::string fixup_command;
  std::optional<ValueOrFunc> label;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = ExecDomain;
    return dynamic_value::record(
        "ExecDomain", field("name", &D::name).required().check(&validate_domain_name),
        field("fixup_command", &D::fixup_command).required(), field("label", &D::label));
  }

  friend bool operator==(const ExecDomain&, const ExecDomain&) = default;
};

struct WslDomain {
  std::string name;
  // Absent: the distribution named like the domain.
  std::optional<std::string> distribution;
  std::optional<std::string> username;
  std::optional<std::filesystem::path> default_cwd;
  std::optional<std::vector<std::string>> default_prog;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = WslDomain;
    return dynamic_value::record(
        "WslDomain", field("name", &D::name).required().check(&validate_domain_name),
        field("distribution", &D::distribution), field("username", &D::username),
        field("default_cwd", &D::default_cwd), field("default_prog", &D::default_prog));
  }

  friend bool operator==(const WslDomain&, const WslDomain&) = default;
};

}  // namespace config
