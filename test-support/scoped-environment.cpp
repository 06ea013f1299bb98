#include "test-support/scoped-environment.h"

#include "startup-env/environment.h"

namespace test_support {

namespace {

void put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    startup_env::env_set(name, *value);
  } else {
    startup_env::env_unset(name);
  }
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment() {
  for (const auto& [name, value] : saved_) put(name, value);
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
  // Only the first call for a name sees the value from before the test.
  saved_.try_emplace(name, startup_env::env_get(name));
  put(name, value);
}

}  // namespace test_support
