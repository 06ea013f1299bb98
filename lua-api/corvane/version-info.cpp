// The recorded version texts.

#include "lua-api/corvane/version-info.h"

#include <mutex>
#include <optional>

namespace lua_api {

namespace {

constexpr std::string_view kUnassigned = "someone forgot to call assign_version_info";

struct VersionInfo {
  std::mutex mutex;
  std::optional<std::string> version;
  std::optional<std::string> triple;
};

VersionInfo& info() {
  static VersionInfo* value = new VersionInfo();  // lives until exit
  return *value;
}

}  // namespace

void assign_version_info(std::string_view version, std::string_view target_triple) {
  std::lock_guard lock(info().mutex);
  info().version = std::string(version);
  info().triple = std::string(target_triple);
}

std::string version_text() {
  std::lock_guard lock(info().mutex);
  return info().version.value_or(std::string(kUnassigned));
}

std::string target_triple_text() {
  std::lock_guard lock(info().mutex);
  return info().triple.value_or(std::string(kUnassigned));
}

}  // namespace lua_api
