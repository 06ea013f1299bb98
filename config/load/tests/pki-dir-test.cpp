// The TLS certificate directory follows the runtime-directory rule afresh.

#include "config/load/pki-dir.h"

#include <gtest/gtest.h>

#include "startup-env/environment.h"

namespace config::load {
namespace {

TEST(PkiDir, UnderTheRuntimeDirectory) {
  const struct {
    const char* label;
    std::optional<std::string> runtime;
    std::string expected;
  } cases[] = {
      {"an absolute XDG_RUNTIME_DIR", "/run/user/7", "/run/user/7/tondrel-tty/pki"},
      {"a relative one is ignored", "run", "/h/.local/share/tondrel-tty/pki"},
      {"unset", std::nullopt, "/h/.local/share/tondrel-tty/pki"},
  };
  for (const auto& c : cases) {
    // The lookups answer from the row instead of the process environment. For the relative value
    // "run" the result falls back to the data directory under HOME, /h, just as if the variable
    // were unset.
    const startup_env::DirectorySources sources{
        [&](std::string_view name) -> std::optional<std::string> {
          if (name == "XDG_RUNTIME_DIR") return c.runtime;
          if (name == "HOME") return "/h";
          return std::nullopt;
        },
        [] { return std::nullopt; },
        {}};
    EXPECT_EQ(pki_dir_from(sources), std::filesystem::path(c.expected)) << c.label;
  }
}

// Two calls with different values would expose a directory remembered from the first call.
TEST(PkiDir, ReadsTheEnvironmentOnEveryCall) {
  // This test changes the real environment, so the former state is restored at the end, including
  // the case of an unset variable. The checks are EXPECT and not ASSERT so that a failure still
  // reaches that restoration.
  const std::optional<std::string> saved = startup_env::env_get("XDG_RUNTIME_DIR");
  startup_env::env_set("XDG_RUNTIME_DIR", "/run/first");
  EXPECT_EQ(pki_dir(), "/run/first/tondrel-tty/pki");
  startup_env::env_set("XDG_RUNTIME_DIR", "/run/second");
  EXPECT_EQ(pki_dir(), "/run/second/tondrel-tty/pki");
  if (saved) {
    startup_env::env_set("XDG_RUNTIME_DIR", *saved);
  } else {
    startup_env::env_unset("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace config::load
