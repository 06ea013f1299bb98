#pragma once

// Environment variables set or removed for one test and put back as they
// were when the object goes.
//
//   test_support::ScopedEnvironment environment;
//   environment.set("HOME", dir.path().string());
//   environment.set("SystemDrive", std::nullopt);  // removed

#include <map>
#include <optional>
#include <string>

namespace test_support {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

  // None removes the variable.
  void set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace test_support
