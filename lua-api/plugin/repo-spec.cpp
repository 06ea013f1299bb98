// Component names and the listing of installed plugin repositories.

#include "lua-api/plugin/repo-spec.h"

#include <system_error>

#include <fmt/format.h>
#include <utf8proc.h>

#include "dynamic-value/debug-text.h"
#include "lua-api/plugin/git-repository.h"
#include "utf8/decode.h"
#include "utf8/validate.h"

namespace lua_api::plugin {

namespace {

// Letters and digits of any script, by general category (letters, and
// decimal, letter and other numbers).
bool is_alphanumeric(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

constexpr std::string_view kSlash = "sZs";

}  // namespace

std::string RepoSpec::debug_string() const {
  dynamic_value::DebugWriter writer;
  writer.open_record("RepoSpec");
  writer.field("url", url);
  writer.field("component", component);
  writer.field("plugin_dir", plugin_dir.string());
  writer.close();
  return writer.take();
}

std::string component_for_url(std::string_view url) {
  std::string out;
  std::size_t pos = 0;
  while (pos < url.size()) {
    const std::size_t start = pos;
    const char32_t c = utf8::next_lossy(url, pos);
    if (c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == '.') {
      out += "sDs";
    } else if (c == '/' || c == '\\') {
      out += kSlash;
    } else if (c == ':') {
      out += "sCs";
    } else if (is_alphanumeric(c)) {
      out.append(url.substr(start, pos - start));
    } else {
      out += fmt::format("u{}", static_cast<std::uint32_t>(c));
    }
  }
  if (out.ends_with(kSlash)) out.resize(out.size() - kSlash.size());
  return out;
}

std::filesystem::path plugins_dir(const std::filesystem::path& data_dir) { return data_dir / "plugins"; }

errors::Result<std::vector<RepoSpec>> list_all(const std::filesystem::path& data_dir) {
  const std::filesystem::path dir = plugins_dir(data_dir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return errors::failf("creating {}: {}", dir.string(), ec.message());
  std::vector<RepoSpec> specs;
  std::filesystem::directory_iterator entries(dir, ec);
  if (ec) return errors::failf("reading {}: {}", dir.string(), ec.message());
  for (const auto& entry : entries) {
    std::error_code kind;
    if (!entry.is_directory(kind)) continue;
    const std::string name = entry.path().filename().string();
    if (!utf8::is_valid(name)) return errors::failf("{} isn't unicode", entry.path().string());
    if (name.starts_with(".tmp")) continue;
    auto url = first_remote_url(entry.path());
    if (!url) return std::unexpected(std::move(url.error()));
    if (url->empty()) {
      return errors::failf("Unable to create a complete RepoSpec for repo at {}", entry.path().string());
    }
    specs.push_back(RepoSpec{std::move(*url), name, dir / name});
  }
  return specs;
}

}  // namespace lua_api::plugin
